"""Quiz pictures: one background per continent, the question cards and the answer cards.

Run: python3 assets/art/scenes/quiz.py. Answer pictures hold two frames per answer: the
answer as offered, then as revealed (green with a tick when it is the right one, red with a
cross otherwise). RIGHT must match the right-answer index the game's quiz table uses.
Each quiz asks about the fact shown just before it (see facts.py).
"""
import math
import os
import sys

from pieces import kit_defs, place, text_lines, fit_lines, fish
from scenekit import C, Defs, shade, mix, outline, path, circle, rect, line, shadowed, write_strip
from nature import cloud
import asia
import na
import sa

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..")))
import chars  # noqa: E402

W, H = 1920, 1080
QW, QH = 1400, 260
AW, AH = 560, 220

# question, answers, index of the right answer. Plain data, so other tools (the spoken
# lines) read the very words the pictures show.
QUIZZES = {
    "asia_4": ("Why does a wildfire stop at a firebreak?",
               ["The wind blows it back", "There is nothing left to burn"], 1),
    "asia_6": ("Of all the kinds of sea animals, how many live on or around coral reefs?",
               ["Almost none", "About one in every four"], 1),
    "asia_8": ("How long can a plastic bottle last in nature?",
               ["Hundreds of years", "About one week"], 0),
    "asia_9": ("How do people help damaged coral reefs grow back?",
               ["They plant corals grown in sea nurseries", "They paint the old corals"], 0),
    "na_5": ("Where should dirty water from a factory go before it reaches a river?",
             ["To a treatment plant to be cleaned", "Straight into the river"], 0),
    "na_7": ("How can you stop a TV on standby from using electricity?",
             ["Turn the sound down", "Make the picture darker", "Switch it off at the plug"], 2),
    "na_8": ("What happened to the air in the United States after the clean-air rules began?",
             ["It became much cleaner", "It became dirtier"], 0),
    "sa_8": ("What helps a sea wall protect a coast from big waves?",
             ["Beaches, dunes and mangroves in front of it",
              "Cutting down the trees along the shore"], 0),
}


# ---------------------------------------------------------------- backgrounds
def background(scene, defs):
    o = [scene, rect(0, 0, W, H, C["ocean_deep"], extra=' opacity="0.35"')]
    # the guide asks the question from the lower left, clear of the cards; the caption stays
    # true after the answer too, when the cards show which one is right
    o.append(place(chars.zevuv(), 14, 690, 1.0))
    o.append(text_lines(["WHICH ANSWER IS RIGHT?"], W / 2, 1012, 48, C["white"], 0, "Dosis", 800, "middle",
                        C["ink"], 10))
    return "".join(o)


# Each quiz is set where its topic is: the game shows frame (mission index mod frames), so
# per continent the frame count is chosen to give every quiz mission its own frame.
# Frames no quiz reaches stay a plain dark fill.
QUIZ_SCENES = {
    "asia": (6, {3: asia.hillside, 5: asia.sea, 7: asia.hall, 8: asia.sea}),
    "na": (3, {4: na.factory_yard, 6: na.living_room, 7: na.factory_yard}),
    "sa": (1, {7: sa.city_coast}),
}


def build_backgrounds():
    for key, (n, scenes) in QUIZ_SCENES.items():
        pick = [None] * n
        for mission, fn in scenes.items():
            assert pick[mission % n] in (None, fn), "two quizzes of %s share a background" % key
            pick[mission % n] = fn
        d = Defs()
        frames = [background(fn(d), d) if fn else rect(0, 0, W, H, C["ocean_deep"]) for fn in pick]
        write_strip("spr_trivia_bg_%s_quiz" % key, W, H, frames, d, kit_defs())


# ---------------------------------------------------------------- question cards
# The game draws the question at x 988.8 with the picture's centre there, while the answers
# sit around x 960: the card is drawn this much left of the picture's centre to line up.
Q_SHIFT = 28.8


def question(text, defs):
    cx = QW / 2 - Q_SHIFT
    half = cx - 12
    o = [shadowed(rect(cx - half, 12, 2 * half, QH - 36, defs.lin(C["white"], C["cream"], 0, 0, 0, 1), 40,
                       C["sand_dark"], 8))]
    bx = cx - half + 118
    o.append(shadowed(circle(bx, QH / 2 - 12, 78, C["teal"], outline(C["teal"]), 5)))
    o.append(text_lines(["?"], bx, QH / 2 + 28, 120, C["white"], 0, "Dosis", 800, "middle"))
    ls, size = fit_lines(text, 62, 2 * half - 300, "Dosis", 800, 2)
    lh = size * 1.12
    top = QH / 2 - 12 - (len(ls) - 1) * lh / 2 + size * 0.35
    o.append(text_lines(ls, bx + 120, top, size, C["ocean_deep"], lh, "Dosis", 800))
    return "".join(o)


# ---------------------------------------------------------------- answer cards
LETTERS = "ABCD"


# Revealed cards carry white words, so their fills are dark enough for 4.5 : 1 all the way down.
RIGHT_TOP, RIGHT_BOTTOM = "#1F8236", "#176A2C"
WRONG_TOP, WRONG_BOTTOM = "#C0282E", "#9E1F24"


def arrow(cx, cy, angle, col):
    """A fat arrow pointing at angle (degrees, screen y down), centred on (cx, cy)."""
    d = "M-36,-11 H6 V-29 L38,0 L6,29 V11 H-36 Z"
    return ('<path d="%s" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round" '
            'transform="translate(%g %g) rotate(%g)"/>' % (d, col, shade(col, 0.7), cx, cy, angle))


def answer(k, text, state, defs, right=None):
    """state: None offered, True revealed right, False revealed wrong; right: the right answer's
    index, which a wrong card points to (the game lays answers out two to a row)."""
    x, y, w, h, r = 10, 8, AW - 20, AH - 26, 56
    if state is None:
        body, rim, ink = defs.lin(C["white"], C["cream"], 0, 0, 0, 1), C["orange"], C["ink"]
    elif state:
        body, rim, ink = defs.lin(RIGHT_TOP, RIGHT_BOTTOM, 0, 0, 0, 1), shade(RIGHT_BOTTOM, 0.6), C["white"]
    else:
        body, rim, ink = defs.lin(WRONG_TOP, WRONG_BOTTOM, 0, 0, 0, 1), shade(WRONG_BOTTOM, 0.6), C["white"]
    o = [rect(x, y, w, h, body, r, rim, 6)]
    # the shine stays a thin band along the top, above even a three-line answer
    o.append(rect(x + 48, y + 9, w - 96, 12, C["white"], 6, extra=' opacity="%s"' % (0.5 if state is None else 0.3)))
    cx, cy = 92, y + h / 2
    if state is None:
        o.append(circle(cx, cy, 54, C["orange"], C["orange_dark"], 5))
        o.append(text_lines([LETTERS[k]], cx, cy + 22, 64, C["cream"], 0, "Dosis", 800, "middle"))
    elif state:
        # the tick says it, and in words too
        o.append(rect(cx - 66, y + 18, 132, h - 36, C["white"], 30, shade(RIGHT_BOTTOM, 0.6), 4))
        o.append(path("M%g,%g L%g,%g L%g,%g" % (cx - 30, cy - 22, cx - 9, cy, cx + 31, cy - 46), "none",
                      RIGHT_TOP, 15))
        o.append(text_lines(["RIGHT!"], cx, cy + 58, 31, RIGHT_BOTTOM, 0, "Dosis", 800, "middle"))
    else:
        # a cross, and an arrow to the card that is right
        o.append(rect(cx - 66, y + 18, 132, h - 36, C["white"], 30, shade(WRONG_BOTTOM, 0.6), 4))
        o.append(path("M%g,%g L%g,%g M%g,%g L%g,%g" % (cx - 21, cy - 57, cx + 21, cy - 15, cx + 21, cy - 57,
                                                       cx - 21, cy - 15), "none", WRONG_TOP, 14))
        if right is not None:
            dx, dy = (right % 2) - (k % 2), (right // 2) - (k // 2)
            o.append(arrow(cx, cy + 42, math.degrees(math.atan2(dy, dx)), RIGHT_TOP))
    # widths come from the font without kerning: leave a good margin to the rim
    ls, size = fit_lines(text, 46, w - 215, "Dosis", 800, 3)
    lh = size * 1.1
    top = cy - (len(ls) - 1) * lh / 2 + size * 0.35
    o.append(text_lines(ls, 172, top, size, ink, lh, "Dosis", 800))
    return shadowed("".join(o))


def build_quizzes():
    for key, (q, answers, right) in QUIZZES.items():
        d = Defs()
        write_strip("spr_quiz_%s" % key, QW, QH, [question(q, d)], d, kit_defs())
        d = Defs()
        frames = []
        for k, a in enumerate(answers):
            frames.append(answer(k, a, None, d))
            frames.append(answer(k, a, k == right, d, right))
        write_strip("spr_quiz_%s_answer_%s" % tuple(key.split("_")), AW, AH, frames, d, kit_defs())


if __name__ == "__main__":
    build_backgrounds()
    build_quizzes()
    print("wrote quiz pictures")
