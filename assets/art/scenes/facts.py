"""Fact pictures shown after a first win and in the database.

Run: python3 assets/art/scenes/facts.py. Each fact is a headline and two or three short
sentences; change the words in FACTS below and run again (the SVGs keep the words as text).
The claims and where they come from are listed for teachers in assets/facts.md.
"""
import math
import random

from pieces import (kit_defs, place, centred, hand, move_arrow, fish, drop, sprout, wind,
                    text_lines, fit_lines, tap_rings)
from scenekit import (C, Defs, shade, mix, outline, lit, path, circle, ellipse, rect, line, g,
                      shadowed, smooth, wave_path, write_strip)
from nature import hill, cloud, pine, round_tree, bush, tuft, sun
import asia
import na
import sa

W, H = 1920, 1080
# the card and its parts
PX, PY, PW, PH = 140, 100, 1640, 840
VX, VY, VW, VH = 200, 270, 620, 600        # illustration window
TX, TW = 880, 840                          # text column
HEAD_SIZE, BODY_SIZE, BODY_LH = 78, 50, 68


# ---------------------------------------------------------------- the card
def card(idx, bg, vignette, headline, body, defs):
    o = [bg, rect(0, 0, W, H, C["sky_light"], extra=' opacity="0.25"')]
    o.append(shadowed(rect(PX, PY, PW, PH, defs.lin(C["white"], C["cream"], 0, 0, 0, 1), 40,
                           C["sand_dark"], 8)))
    # "did you know" tag sitting on the card's top edge
    o.append(shadowed(rect(W / 2 - 260, PY - 44, 520, 88, C["teal"], 44, outline(C["teal"]), 5)))
    o.append(text_lines(["DID YOU KNOW?"], W / 2, PY + 16, 52, C["white"], 0, "Dosis", 800, "middle"))
    # headline across the card
    hl, hs = fit_lines(headline, HEAD_SIZE, PW - 160, "Dosis", 800, 1)
    o.append(text_lines(hl, W / 2, PY + 130, hs, C["ocean_deep"], 0, "Dosis", 800, "middle"))
    o.append(rect(W / 2 - 120, PY + 162, 240, 8, C["orange_light"], 4))
    # illustration in a rounded window
    cid = "fw%d" % idx
    o.append('<clipPath id="%s"><rect x="%d" y="%d" width="%d" height="%d" rx="32"/></clipPath>'
             % (cid, VX, VY, VW, VH))
    o.append('<g clip-path="url(#%s)">%s</g>' % (cid, place(vignette, VX, VY)))
    o.append(rect(VX, VY, VW, VH, "none", 32, C["sand_dark"], 6))
    # the sentences
    bl, bs = fit_lines(body, BODY_SIZE, TW, "Lato", 700, 9)
    top = VY + 40 + max(0, (VH - 60 - len(bl) * BODY_LH) / 2)
    o.append(text_lines(bl, TX, top + bs * 0.75, bs, C["ink"], BODY_LH))
    o.append(text_lines(["TAP TO GO ON"], W / 2, 1022, 44, C["white"], 0, "Dosis", 800, "middle",
                        C["ink"], 10))
    return "".join(o)


def window_sky(defs, top=None, bottom=None):
    return rect(0, 0, VW, VH, defs.lin(top or C["sky"], bottom or C["sky_light"], 0, 0, 0, 1))


def scene_part(body, s, dx, dy):
    """A piece of a full mission scene, scaled by s and moved by (dx, dy)."""
    return place(body, dx, dy, s)


# ---------------------------------------------------------------- small props
def campfire(x, y, s, defs, lit_=True):
    o = [ellipse(0, 8, 90, 18, C["ink"], extra=' opacity="0.18"')]
    for a in (-18, 18):
        o.append(place(rect(-80, -12, 160, 26, lit("", C["wood"], defs), 13, outline(C["wood"]), 4), 0, 0,
                       1, a))
    # ring of stones, the back ones first
    for k in sorted(range(8), key=lambda k: -abs(((k * 45 + 90) % 360) - 180)):
        a = math.radians(k * 45)
        st = mix(C["locked"], C["sand_dark"], 0.4)
        o.append(ellipse(96 * math.cos(a), 6 + 26 * math.sin(a), 22, 15, st, outline(st), 3))
    if lit_:
        o.append(place(asia.fire_picture(defs), -80, -186, 1.0))
    else:
        for k, dx in enumerate((-24, 6, 30)):
            o.append(path("M%d,-20 q-18,-40 6,-70 q16,-20 0,-52" % dx, "none", C["smog"], 12,
                          extra=' opacity="%.2f"' % (0.55 - 0.12 * k)))
    return place("".join(o), x, y, s)


def bucket(x, y, s, rot, defs):
    b = C["ocean"]
    o = path("M-46,-50 L46,-50 L36,50 Q34,58 26,58 L-26,58 Q-34,58 -36,50 Z", lit("", b, defs), outline(b), 5)
    o += ellipse(0, -50, 46, 12, shade(b, 0.7), outline(b), 5)
    o += path("M-44,-52 Q0,-110 44,-52", "none", C["locked_dark"], 6)
    o += path("M-30,-36 L-24,44", "none", shade(b, 1.35), 8, extra=' opacity="0.6"')
    return place(o, x, y, s, rot)


def water_pour(x0, y0, x1, y1, w):
    return ('<path d="M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f" fill="none" stroke="%s" stroke-width="%d" '
            'stroke-linecap="round" opacity="0.85"/>' % (x0, y0, (x0 + x1) / 2 + 40, y0 - 10, x1, y1,
                                                         C["sky"], w))


def ground(y, col, defs, amp=14):
    return path(wave_path(y, amp, 500, -10, VW + 10, bottom=VH + 10),
                defs.lin(shade(col, 1.08), shade(col, 0.92), 0, 0, 0, 1))


def leafy_tree(x, y, h):
    return round_tree(x, y, h)


# ---------------------------------------------------------------- Asia: fires
def v_asia_campfire(defs):
    o = [scene_part(asia.hillside(defs), 0.8, -330, -260)]
    o.append(campfire(330, 470, 1.15, defs, lit_=False))
    o.append(bucket(190, 250, 1.0, 120, defs))
    o.append(water_pour(150, 220, 300, 430, 26))
    for x, y in ((290, 300), (340, 360), (260, 380), (370, 420)):
        o.append(drop(x, y, 0.8))
    o.append(place(tick_badge(), 500, 120, 1.0))
    return "".join(o)


def tick_badge(col=None):
    col = col or C["success"]
    return shadowed(circle(0, 0, 56, col, outline(col), 5) +
                    path("M-26,2 L-8,22 L28,-18", "none", C["white"], 14))


def v_asia_firebreak(defs):
    rnd = random.Random(4)
    o = [window_sky(defs), hill([(0, 200), (200, 170), (420, 190), (620, 165)], mix(C["sky"], C["leaf"], 0.35), VH)]
    o.append(ground(250, mix(C["grass_light"], C["sand"], 0.35), defs, 8))
    # the cleared strip: nothing left to burn
    o.append(path("M250,250 L370,250 L430,%d L190,%d Z" % (VH, VH), defs.lin(C["sand"], C["sand_dark"], 0, 0, 0, 1)))
    o.append(path("M300,260 L290,%d M320,260 L330,%d" % (VH, VH), "none", shade(C["sand_dark"], 0.9), 4,
                  extra=' opacity="0.5"'))
    # burnt side on the left, green forest on the right
    o.append(path("M0,255 L250,250 L190,%d L0,%d Z" % (VH, VH), mix(C["pollution"], C["sand_dark"], 0.35),
                  extra=' opacity="0.75"'))
    for x, y, h in ((60, 330, 130), (150, 300, 110), (40, 470, 150), (130, 430, 120)):
        o.append(line(x, y, x, y - h * 0.7, shade(C["wood_dark"], 0.8), 10))
        o.append(line(x, y - h * 0.4, x + 20, y - h * 0.6, shade(C["wood_dark"], 0.8), 6))
    for x, y, s in ((120, 560, 0.75), (40, 360, 0.55), (190, 440, 0.5)):
        o.append(place(asia.fire_picture(defs), x - 80 * s, y - 194 * s, s))
    for x, y, h in ((440, 290, 150), (540, 280, 170), (500, 400, 170), (590, 420, 190), (430, 520, 180),
                    (560, 560, 200)):
        o.append(pine(x, y, h))
    o.append(wind(30, 120, 0.7, C["white"], 0.6))
    return "".join(o)


def v_asia_peat(defs):
    o = [window_sky(defs)]
    o.append(cloud(150, 110, 0.9, opacity=0.95) + cloud(440, 80, 0.7, opacity=0.9))
    for x in range(60, 600, 70):
        for k in range(3):
            o.append(line(x + k * 22, 140 + k * 30, x + k * 22 - 8, 170 + k * 30, C["ocean"], 5,
                          extra=' opacity="0.55"'))
    o.append(ground(300, mix(C["leaf"], C["wood"], 0.3), defs, 10))
    # dark wet peat soil in layers
    o.append(path(wave_path(380, 8, 400, -10, VW + 10, bottom=VH + 10), defs.lin(shade(C["wood_dark"], 1.1),
                                                                              shade(C["wood_dark"], 0.75), 0, 0, 0, 1)))
    for y in (440, 500, 560):
        o.append(path(wave_path(y, 6, 300, -10, VW + 10), "none", shade(C["wood_dark"], 0.65), 4,
                      extra=' opacity="0.6"'))
    # a ditch filled back up with water behind a little wooden dam
    o.append(path("M0,330 Q200,318 330,340 L330,392 Q200,372 0,388 Z", defs.lin(C["sky"], C["ocean"], 0, 0, 0, 1)))
    o.append(path("M20,344 q30,-6 60,0 M140,336 q30,-6 60,0", "none", C["sky_light"], 4, extra=' opacity="0.8"'))
    for k in range(5):
        o.append(rect(326 + k * 16, 316, 16, 86, lit("", C["wood"], defs), 5, outline(C["wood"]), 3))
    # swamp forest
    for x, h in ((470, 260), (560, 230), (90, 220), (200, 190)):
        o.append(round_tree(x, 320, h, C["leaf"]))
    for k in range(6):
        o.append(tuft(20 + k * 100, 320, 1.6, C["leaf_dark"], 0.7))
    o.append(place(tick_badge(), 520, 470, 0.8))
    return "".join(o)


# ---------------------------------------------------------------- Asia: waste
def bins_floor(defs):
    return (window_sky(defs, mix(C["cream"], C["teal"], 0.18), mix(C["cream"], C["teal"], 0.32)) +
            rect(0, 420, VW, VH - 420, defs.lin(mix(C["sand"], C["locked"], 0.35),
                                                 mix(C["sand_dark"], C["locked"], 0.4), 0, 0, 0, 1)) +
            rect(0, 416, VW, 8, shade(mix(C["sand_dark"], C["locked"], 0.4), 0.85)))


def v_asia_paper(defs):
    o = [bins_floor(defs)]
    o.append(round_tree(480, 470, 360, C["leaf"]))
    o.append(place(asia.bin_picture(0, defs), 40, 200, 1.0))
    o.append(centred(asia.trash_piece(0, defs), 120, 120, 110, 90, 1.2, -12))
    o.append(move_arrow([(190, 80), (290, 60), (250, 200)], sw=16, head=36))
    # a stack of new paper next to the tree that stays standing
    for k in range(4):
        o.append(place(rect(0, 0, 130, 22, C["white"], 4, C["locked"], 3), 300, 470 - k * 20, 1.0, -2 + k * 2))
    o.append(place(asia.recycle_arrows(0, 0, 34, C["leaf"], 10), 365, 380))
    o.append(place(tick_badge(), 530, 120, 0.8))
    return "".join(o)


def v_asia_compost(defs):
    o = [bins_floor(defs)]
    o.append(place(asia.bin_picture(2, defs), 40, 180, 1.0))
    o.append(centred(asia.trash_piece(2, defs), 120, 120, 100, 90, 1.3, -10))
    o.append(centred(asia.trash_piece(5, defs), 120, 120, 240, 90, 1.3, 14))
    o.append(move_arrow([(300, 330), (380, 250), (400, 380)], sw=16, head=36))
    # rich soil with a seedling
    o.append(ellipse(470, 500, 130, 46, defs.lin(shade(C["wood_dark"], 1.2), shade(C["wood_dark"], 0.85), 0, 0, 0, 1)))
    o.append(ellipse(470, 486, 120, 32, shade(C["wood_dark"], 1.25)))
    o.append(sprout(470, 488, 1.7))
    return "".join(o)


def new_shirt(x, y, s, col):
    d = "M-40,-60 L-16,-70 Q0,-56 16,-70 L40,-60 L66,-30 L46,-14 L36,-24 L36,60 L-36,60 L-36,-24 L-46,-14 L-66,-30 Z"
    return place(path(d, col, outline(col), 5) + path("M-22,-40 L-20,40", "none", shade(col, 1.3), 7,
                                                      extra=' opacity="0.6"'), x, y, s)


def v_asia_plastic(defs):
    o = [bins_floor(defs)]
    o.append(place(asia.bin_picture(1, defs), 40, 190, 1.0))
    o.append(centred(asia.trash_piece(1, defs), 120, 120, 160, 100, 1.15, -20))
    o.append(move_arrow([(300, 330), (380, 240), (420, 340)], sw=16, head=36))
    o.append(new_shirt(500, 440, 1.1, C["teal"]))
    o.append(centred(asia.trash_piece(1, defs), 120, 120, 430, 470, 0.9))
    o.append(place(asia.recycle_arrows(0, 0, 34, C["leaf"], 10), 540, 110))
    return "".join(o)


# ---------------------------------------------------------------- Asia: reefs
def reef_water(defs):
    o = [rect(0, 0, VW, VH, defs.lin(C["teal"], C["ocean_deep"], 0, 0, 0, 1))]
    for x in (80, 300, 500):
        o.append(path("M%d,0 L%d,0 L%d,%d L%d,%d Z" % (x, x + 70, x - 40, VH, x - 160, VH), C["sky_light"],
                      extra=' opacity="0.08"'))
    o.append(path(wave_path(520, 10, 300, -10, VW + 10, bottom=VH + 10), defs.lin(C["sand"], C["sand_dark"], 0, 0, 0, 1)))
    for x, y, r in ((70, 200, 8), (86, 160, 5), (540, 260, 7), (552, 220, 4)):
        o.append(circle(x, y, r, "none", C["sky_light"], 3, extra=' opacity="0.6"'))
    return "".join(o)


def polyp(x, y, r, col):
    o = []
    for k in range(8):
        a = k * 45
        o.append(place(ellipse(r * 0.95, 0, r * 0.55, r * 0.16, shade(col, 1.15), outline(col), 3), 0, 0, 1, a))
    o.append(circle(0, 0, r * 0.5, col, outline(col), 3))
    o.append(circle(0, 0, r * 0.16, shade(col, 0.7)))
    return place("".join(o), x, y)


def v_asia_polyps(defs):
    col = asia.ALIVE[0]
    o = [reef_water(defs)]
    o.append(centred(asia.coral_frame(0, False, defs), 220, 220, 160, 430, 1.5))
    o.append(fish(430, 520, 0.8, C["flame_yellow"], -1))
    # a magnifying glass shows the tiny animals
    o.append(line(250, 330, 320, 280, C["locked_dark"], 14))
    o.append(circle(420, 200, 150, mix(C["teal"], C["sky_light"], 0.5), C["locked_dark"], 12))
    o.append('<clipPath id="mag"><circle cx="420" cy="200" r="144"/></clipPath>')
    inner = rect(270, 50, 300, 300, mix(col, C["cream"], 0.2))
    for x, y in ((360, 130), (470, 120), (420, 220), (330, 250), (520, 230), (420, 320), (310, 50), (540, 320)):
        inner += polyp(x, y, 40, col)
    o.append('<g clip-path="url(#mag)">%s</g>' % inner)
    o.append(path("M320,120 Q360,70 420,64", "none", C["white"], 10, extra=' opacity="0.5"'))
    return "".join(o)


def v_asia_reef_life(defs):
    o = [reef_water(defs)]
    for k, (x, y, s) in enumerate(((110, 560, 1.0), (300, 580, 1.15), (480, 560, 0.95), (560, 600, 0.8))):
        o.append(centred(asia.coral_frame(k, False, defs), 220, 220, x, y - 110 * s, s))
    cols = [C["flame_yellow"], C["orange_light"], C["sky"], C["grass_light"], C["white"], C["fire"]]
    rnd = random.Random(7)
    for k in range(9):
        x, y = rnd.randint(60, 560), rnd.randint(60, 230)
        o.append(fish(x, y, rnd.uniform(0.8, 1.2), cols[k % len(cols)], rnd.choice((1, -1))))
    # a turtle gliding by
    t = C["leaf"]
    o.append(place(ellipse(0, 0, 70, 46, mix(t, C["wood"], 0.4), outline(t), 5) +
                   ellipse(-10, -6, 46, 28, mix(t, C["wood"], 0.25), extra=' opacity="0.6"') +
                   circle(82, -8, 20, C["grass_light"], outline(t), 4) + circle(90, -12, 4, C["ink"]) +
                   ellipse(30, 44, 30, 12, C["grass_light"], outline(t), 4) +
                   ellipse(30, -44, 30, 12, C["grass_light"], outline(t), 4), 420, 320, 0.9, -8))
    return "".join(o)


def v_asia_nursery(defs):
    o = [reef_water(defs)]
    pipe = C["white"]
    # a coral "tree": a frame of poles with pieces of coral hanging on lines
    o.append(line(310, 520, 310, 90, pipe, 14) + line(160, 150, 460, 150, pipe, 12) +
             line(180, 290, 440, 290, pipe, 12) + line(200, 420, 420, 420, pipe, 12))
    o.append(line(310, 90, 310, 50, C["locked"], 4) + circle(310, 40, 14, C["orange_light"], outline(C["orange"]), 3))
    rnd = random.Random(3)
    for y, xs in ((150, (190, 250, 370, 430)), (290, (210, 270, 350, 410)), (420, (230, 390))):
        for x in xs:
            o.append(line(x, y, x, y + 40, C["locked"], 3))
            k = rnd.randint(0, 3)
            o.append(centred(asia.coral_frame(k, False, defs), 220, 220, x, y + 66, 0.3))
    # a young coral planted on the reef
    o.append(centred(asia.coral_frame(0, False, defs), 220, 220, 520, 470, 0.55))
    o.append(sprout(555, 520, 0.0001))
    o.append(fish(110, 380, 0.7, C["flame_yellow"]))
    o.append(fish(520, 250, 0.6, C["orange_light"], -1))
    return "".join(o)


# ---------------------------------------------------------------- the facts, in frame order
ASIA = [
    (v_asia_campfire, "People can stop most wildfires",
     "Most wildfires are started by people, often by a campfire or rubbish fire that was left "
     "burning. So people can prevent them too! Put a campfire out with water and stir until the "
     "ashes are cold."),
    (v_asia_paper, "Recycled paper saves trees",
     "Paper can be recycled several times to make new paper. Every sheet we recycle means fewer "
     "trees are cut down. Keep paper clean and dry and put it in the paper bin."),
    (v_asia_polyps, "Corals are animals",
     "A coral can look like a rock or a plant, but it is made of tiny animals called polyps. "
     "Thousands of them live together and slowly build the reef."),
    (v_asia_firebreak, "Firebreaks stop fires",
     "A firebreak is a strip of land with nothing on it that can burn, like a road or a cleared "
     "path. When a fire reaches it, the fire runs out of fuel and slows down or stops."),
    (v_asia_compost, "Food scraps feed the soil",
     "Fruit peels and vegetable scraps can be turned into compost, a rich soil that helps plants "
     "grow. Composting also keeps food waste out of landfills."),
    (v_asia_reef_life, "Reefs are busy homes",
     "Coral reefs cover less than one percent of the ocean floor. Yet about one in every four "
     "kinds of sea animal lives on or around a reef."),
    (v_asia_peat, "Wet swamps protect forests",
     "In Southeast Asia, many forests grow on deep, wet soil called peat. Dry peat burns easily, "
     "so people block drainage ditches to keep it wet, and that helps prevent fires."),
    (v_asia_plastic, "Plastic lasts a very long time",
     "A plastic bottle left in nature can take hundreds of years to break down. In the plastic "
     "bin it can be recycled into new bottles or even warm clothes."),
    (v_asia_nursery, "Corals can be replanted",
     "Scientists grow small pieces of coral in underwater nurseries, like a garden in the sea. "
     "When they are big enough, divers plant them on damaged reefs to help them grow back."),
]

ASIA_BG = {0: "hillside", 1: "hall", 2: "sea"}


def build(name, facts, backgrounds):
    d = Defs()
    frames = []
    for k, (fn, head, body) in enumerate(facts):
        bg = backgrounds[k](d)
        frames.append(card(k, bg, fn(d), head, body, d))
    write_strip(name, W, H, frames, d, kit_defs())


def build_trivia_bg_asia_fact():
    bgs = [asia.hillside, asia.hall, asia.sea] * 3
    build("spr_trivia_bg_asia_fact", ASIA, bgs)


BUILDERS = {"spr_trivia_bg_asia_fact": build_trivia_bg_asia_fact}

if __name__ == "__main__":
    import sys
    for n in sys.argv[1:] or sorted(BUILDERS):
        BUILDERS[n]()
        print("wrote", n)
