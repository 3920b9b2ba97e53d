"""Menu, character and mission-chrome pictures."""
import sys
import kit
from kit import P, strip, write, text, rrect, circle, path, group, shadowed

DRAW = {}


def pic(fn):
    DRAW["spr_" + fn.__name__] = fn
    return fn


# ------------------------------------------------------------------ buttons
def round_btn(size, icon):
    return strip(size, size, [kit.button_circle(size, icon)])


@pic
def btn_exit():
    return round_btn(150, kit.icon_cross)


@pic
def btn_settings():
    return round_btn(150, kit.icon_gear)


@pic
def btn_back():
    return round_btn(150, lambda x, y, s: kit.icon_arrow(x, y, s, -1))


@pic
def btn_back_large():
    # the name screen's back button, the same size as the tick button opposite it
    return round_btn(180, lambda x, y, s: kit.icon_arrow(x, y, s, -1))


@pic
def btn_next():
    return round_btn(150, lambda x, y, s: kit.icon_arrow(x, y, s, 1))


@pic
def btn_home():
    return round_btn(150, kit.icon_home)


@pic
def btn_pause():
    return round_btn(150, kit.icon_pause)


@pic
def btn_hamburger():
    return round_btn(150, kit.icon_hamburger)


@pic
def btn_globe():
    return round_btn(180, kit.icon_globe)


@pic
def btn_exclamation():
    return round_btn(180, kit.icon_exclamation)


@pic
def btn_correct():
    return round_btn(180, kit.icon_tick)


@pic
def btn_replay():
    return round_btn(180, kit.icon_replay)


@pic
def btn_further():
    return round_btn(180, lambda x, y, s: kit.icon_arrow(x, y, s, 1))


@pic
def btn_saved():
    return round_btn(110, kit.icon_tick)


@pic
def btn_audio_sfx():
    return round_btn(140, kit.icon_speaker)


@pic
def btn_audio_music():
    return round_btn(140, kit.icon_note)


def labelled(w, h, label, icon=None, size=54, light=False):
    def ic(cx, cy, s):
        out = ""
        tx = cx
        if icon:
            out += icon(cx - w * 0.3, cy, s * 0.62)
            tx = cx + w * 0.1
        col = P["orange"] if light else P["cream"]
        sh = P["orange_dark"]
        out += text(tx, cy + 2, label, size, col, stroke=None if light else sh,
                    sw=0 if light else 6)
        return out
    return strip(w, h, [kit.button_rect(w, h, ic, light=light)])


@pic
def btn_play():
    return labelled(220, 130, "PLAY", kit.icon_play, 54)


@pic
def btn_play2():
    return labelled(220, 120, "PLAY", kit.icon_play, 50)


@pic
def btn_ready():
    return labelled(260, 120, "READY!", None, 58)


@pic
def btn_cool():
    return labelled(260, 120, "COOL!", None, 58)


@pic
def btn_empty_long():
    # cream body: the game writes the orange label on top
    return strip(420, 120, [kit.button_rect(420, 120, None, light=True)])


@pic
def btn_next_selection():
    w, h = 140, 200
    return strip(w, h, [kit.button_rect(w, h, lambda x, y, s: kit.icon_chevron(x, y, s * 1.5, 1))])


def main(names):
    for n, fn in DRAW.items():
        if names and n not in names:
            continue
        write(n, fn())



# ------------------------------------------------------------------ scenery
import math
import random


def sky(w=1920, h=1080, top=None, bottom=None):
    top = top or P["sky"]
    bottom = bottom or P["sky_light"]
    return ('<linearGradient id="skyG" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient><rect width="%d" height="%d" fill="url(#skyG)"/>'
            % (top, bottom, w, h))


def cloud(x, y, s, op=0.95):
    c = "#FFFFFF"
    body = "".join(circle(x + dx * s, y + dy * s, r * s, c) for dx, dy, r in
                   ((0, 0, 40), (45, -18, 50), (95, -5, 42), (130, 10, 30), (60, 12, 40)))
    body += rrect(x - 30 * s, y, 190 * s, 40 * s, 20 * s, c)
    return '<g opacity="%g">%s</g>' % (op, body)


def sun(x, y, r):
    rays = "".join('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s" opacity="0.5" '
                   'transform="rotate(%d %g %g)"/>' % (x - r * 0.08, y - r * 1.55, r * 0.16, r * 0.35,
                                                      r * 0.08, P["flame_yellow"], a, x, y)
                   for a in range(0, 360, 30))
    return (circle(x, y, r * 1.25, "#FFF3B0", extra='opacity="0.5"') + rays
            + circle(x, y, r, P["flame_yellow"]))


def waves(y, w, amp, period, col, h=1200, phase=0):
    d = "M0 %g " % y
    n = int(w / period) + 2
    for i in range(n):
        x0 = i * period - phase
        d += "Q%g %g %g %g T%g %g " % (x0 + period / 4, y - amp, x0 + period / 2, y,
                                      x0 + period, y)
    d += "V%g H0 Z" % h
    return path(d, col)


def sea(y, w=1920, h=1080):
    return (rrect(0, y, w, h - y, 0, "url(#gSea)")
            + waves(y, w, 10, 160, lighter_(P["teal"], 0.25))
            + waves(y + 14, w, 8, 200, P["teal"], phase=60))


def lighter_(c, f):
    return kit.lighter(c, f)


def palm(x, y, h, lean=8):
    tx, ty = x + lean, y - h
    trunk = path("M%g %g Q%g %g %g %g" % (x, y, x + lean * 0.2, y - h * 0.5, tx, ty),
                 "none", P["wood"], h * 0.09)
    leaves = ""
    for a, ln in ((-160, 1.0), (-120, 0.85), (-60, 0.85), (-20, 1.0), (-90, 0.7), (200, 0.7)):
        r = math.radians(a)
        ex, ey = tx + math.cos(r) * h * 0.5 * ln, ty + math.sin(r) * h * 0.5 * ln + h * 0.12
        mx, my = tx + math.cos(r) * h * 0.3 * ln, ty + math.sin(r) * h * 0.3 * ln - h * 0.08
        leaves += path("M%g %g Q%g %g %g %g" % (tx, ty, mx, my, ex, ey), "none",
                       P["leaf"], h * 0.1)
    return trunk + leaves + circle(tx, ty + 4, h * 0.05, P["wood_dark"])


def island(cx, y, w, h, grass=True):
    d = "M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (cx - w / 2, y, cx - w / 4, y - h, cx, y - h,
                                                cx + w / 4, y - h, cx + w / 2, y)
    body = path(d, P["sand"])
    if grass:
        d2 = "M%g %g Q%g %g %g %g Q%g %g %g %g Z" % (
            cx - w * 0.38, y - h * 0.35, cx - w * 0.2, y - h * 1.35, cx, y - h * 1.3,
            cx + w * 0.22, y - h * 1.25, cx + w * 0.36, y - h * 0.4)
        body += path(d2, P["leaf"])
    return body


def hills(y, w, col, amp, period, seed=1):
    rnd = random.Random(seed)
    d = "M0 1080 V%g " % y
    x = 0
    while x < w:
        nx = x + period * rnd.uniform(0.7, 1.3)
        d += "Q%g %g %g %g " % ((x + nx) / 2, y - amp * rnd.uniform(0.5, 1.2), nx, y)
        x = nx
    d += "V1080 Z"
    return path(d, col)


def ship_far(x, y, s):
    hull = path("M%g %g H%g L%g %g H%g Z" % (x, y, x + 160 * s, x + 135 * s, y + 34 * s,
                                             x + 22 * s), "#FFFFFF")
    cab = rrect(x + 45 * s, y - 30 * s, 60 * s, 30 * s, 6 * s, P["cream"])
    chim = rrect(x + 85 * s, y - 52 * s, 16 * s, 24 * s, 4 * s, P["orange"])
    stripe = rrect(x + 10 * s, y + 8 * s, 142 * s, 7 * s, 3 * s, P["ocean"])
    return '<g opacity="0.85">%s</g>' % (hull + cab + chim + stripe)


def wave_marks(seed, y0, y1, n=26, x0=0, x1=1920):
    rnd = random.Random(seed)
    out = ""
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        s = 0.6 + (y - y0) / (y1 - y0 + 1)
        out += path("M%g %g q%g %g %g 0 q%g %g %g 0" % (x, y, 14 * s, -9 * s, 28 * s, 14 * s,
                                                        -9 * s, 28 * s),
                    "none", "#FFFFFF", 4 * s, 'opacity="0.45"')
    return out


@pic
def bg_title():
    b = sky()
    b += sun(250, 200, 90)
    b += cloud(1450, 140, 1.3) + cloud(1650, 300, 0.9, 0.8) + cloud(120, 430, 0.8, 0.7)
    b += cloud(1300, 420, 0.6, 0.6)
    b += hills(640, 1920, "#BFE6D0", 60, 380, 3)  # far coast, hazy
    b += sea(640)
    b += ship_far(1500, 610, 1.0)
    # islands left and right frame the centre, which stays calm for the logo
    b += island(230, 900, 620, 120) + palm(150, 840, 300, -20) + palm(290, 830, 240, 18)
    b += island(1760, 880, 560, 100) + palm(1720, 830, 260, 14)
    b += wave_marks(7, 660, 990)
    b += waves(1000, 1920, 9, 240, kit.lighter(P["ocean"], 0.15), phase=30)
    b += rrect(0, 1010, 1920, 70, 0, P["ocean"], extra='opacity="0.35"')
    return strip(1920, 1080, [b])


@pic
def title_logo():
    w, h = 1200, 440
    b = ""
    # leaf-and-wave badge behind the words
    b += shadowed(rrect(60, 80, 1080, 280, 140, "url(#gCream)", P["sand_dark"], 8))
    b += circle(190, 220, 118, "url(#gSea)", kit.darker(P["teal"], 0.3), 6)
    b += path("M110 250 Q150 215 190 250 T270 250 V300 Q190 340 110 300 Z", P["ocean_deep"],
              extra='opacity="0.5"')
    # leaf
    b += path("M190 120 C265 140 270 230 195 280 C120 240 125 150 190 120 Z", "url(#gLeaf)",
              P["leaf_dark"], 6)
    b += path("M192 140 Q200 210 195 272", "none", P["leaf_dark"], 6)
    b += path("M196 200 L225 180 M195 235 L168 214", "none", P["leaf_dark"], 5)
    big = 150
    b += text(735, 205, "Eco<tspan fill='%s'>Captain</tspan>" % P["orange"], big, P["leaf"],
              stroke="#FFFFFF", sw=18)
    b += text(735, 205, "Eco<tspan fill='%s' stroke='%s'>Captain</tspan>" % (P["orange"], P["orange_dark"]),
              big, P["leaf"], stroke=P["leaf_dark"], sw=6)
    b += text(735, 310, "SAVE OUR BLUE PLANET", 46, P["ocean"], weight=800)
    return strip(w, h, [b])


@pic
def taptoplay():
    w, h = 520, 110
    b = shadowed(rrect(14, 10, w - 28, h - 26, 42, "url(#gCream)", P["orange"], 5))
    b += kit.icon_play(80, 52, 22).replace(P["cream"], P["orange"])
    b += text(285, 52, "TAP TO PLAY", 56, P["orange"])
    return strip(w, h, [b])


# ------------------------------------------------------------------ characters
import chars


@pic
def avatar_player():
    return strip(440, 440, [chars.avatar(c) for c in chars.CAPTAINS])


@pic
def character_main():
    return strip(380, 600, [chars.figure(c) for c in chars.CAPTAINS])


@pic
def character_tovaki():
    return strip(420, 560, [chars.tovaki()])


@pic
def tutorial_drsunny():
    return strip(260, 380, [chars.zevuv()])


# ------------------------------------------------------------------ lobby and creation
@pic
def bg_lobby():
    b = sky()
    b += sun(1780, 120, 60)
    b += cloud(200, 170, 1.0, 0.9) + cloud(1250, 110, 0.8, 0.8) + cloud(700, 330, 0.6, 0.6)
    b += hills(560, 1920, "#BFE6D0", 40, 420, 8)
    b += island(1500, 565, 360, 40)
    b += sea(560)
    b += wave_marks(3, 585, 690, 18)
    # mast and rope on the left frame the scene
    b += rrect(70, -20, 54, 760, 20, "url(#gWood)")
    b += rrect(40, 160, 400, 26, 12, P["wood"])
    b += path("M97 0 L430 700", "none", P["sand_dark"], 6)
    b += path("M97 0 L260 700", "none", P["sand_dark"], 6)
    # railing
    b += rrect(0, 680, 1920, 30, 14, "#FFFFFF")
    b += rrect(0, 704, 1920, 8, 0, "#DCE8EE")
    for x in range(30, 1920, 150):
        b += rrect(x, 700, 24, 110, 8, "#F2F7FA")
    b += rrect(0, 760, 1920, 18, 9, "#FFFFFF")
    # life ring on the rail
    b += circle(1360, 746, 58, "#FFFFFF") + circle(1360, 746, 30, P["teal"])
    for a in (45, 135, 225, 315):
        b += ('<path d="M1360 688 A58 58 0 0 1 1401 705 L1381 725 A30 30 0 0 0 1360 716 Z" fill="%s" '
              'transform="rotate(%d 1360 746)"/>' % (P["fire"], a - 22))
    # deck planks in perspective
    b += path("M0 800 H1920 V1080 H0 Z", "url(#gSand)")
    b += rrect(0, 800, 1920, 20, 0, P["sand_dark"], extra='opacity="0.6"')
    for k in range(-12, 13):
        x0 = 960 + k * 110
        x1 = 960 + k * 230
        b += path("M%g 820 L%g 1080" % (x0, x1), "none", P["sand_dark"], 4)
    for y in (880, 960, 1050):
        b += path("M0 %g H1920" % y, "none", P["sand_dark"], 2, 'opacity="0.5"')
    # The guide hovers beside the greeting box the game draws at (1228.8, 378), scale 0.8, with
    # a tail pointing at him, so the child sees who speaks. He stays inside the area the
    # introduction's own box covers when this picture is shown behind it, so he never appears twice.
    gx, gy, gs = 705, 342, 0.6
    b += group(chars.zevuv(), "translate(%g %g) scale(%g)" % (gx - 130 * gs, gy, gs))
    tail = "M802 404 L770 446 L802 468 Z"
    b += path(tail, P["ocean_deep"], kit.darker(P["ocean_deep"], 0.3), 6)
    # a coil of rope and a crate as props, out of the buttons' way
    b += rrect(1130, 740, 150, 110, 10, "url(#gWood)")
    b += path("M1130 795 H1280 M1205 740 V850", "none", P["wood_dark"], 6)
    for r in (60, 44, 28):
        b += '<ellipse cx="1720" cy="820" rx="%d" ry="%d" fill="none" stroke="%s" stroke-width="12"/>' % (
            r + 20, r * 0.45 + 6, P["sand_dark"])
    return strip(1920, 1080, [b])


@pic
def bg_creation():
    b = sky(top=P["ocean"], bottom=P["ocean_deep"])
    # light from the surface, a soft glow behind the avatar row
    for x, wd in ((300, 160), (620, 110), (1040, 190), (1420, 120), (1700, 150)):
        b += path("M%g 0 L%g 0 L%g 1080 L%g 1080 Z" % (x, x + wd, x + wd * 2.2 - 200, x - 200),
                  "#FFFFFF", extra='opacity="0.05"')
    b += ('<radialGradient id="glow"><stop offset="0" stop-color="%s" stop-opacity="0.55"/>'
          '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>'
          % (P["sky"], P["sky"]))
    b += '<ellipse cx="960" cy="460" rx="760" ry="380" fill="url(#glow)"/>'
    rnd = random.Random(5)
    for _ in range(40):
        x, y, r = rnd.uniform(0, 1920), rnd.uniform(0, 1000), rnd.uniform(5, 16)
        if 500 < x < 1420 and 250 < y < 950:
            continue
        b += circle(x, y, r, "none", "#FFFFFF", 3, 'opacity="0.35"')
    # sea floor and plants in the corners
    b += hills(1010, 1920, kit.darker(P["ocean_deep"], 0.2), 30, 300, 4)
    for x, h, col in ((80, 300, P["teal"]), (150, 220, P["leaf"]), (1790, 320, P["teal"]),
                      (1700, 200, P["leaf"]), (260, 160, P["leaf_dark"]), (1600, 150, P["leaf_dark"])):
        b += path("M%g 1080 C%g %g %g %g %g %g" % (x, x - 40, 1080 - h * 0.4, x + 40,
                                                  1080 - h * 0.7, x, 1080 - h),
                  "none", col, 26, 'opacity="0.85"')
    for x, col in ((380, P["fire"]), (1520, P["flame"])):
        for a in (-40, -15, 15, 40):
            b += ('<rect x="%g" y="960" width="22" height="110" rx="11" fill="%s" '
                  'transform="rotate(%d %g 1070)" opacity="0.85"/>' % (x - 11, col, a, x))
    # The name screen draws its field as a dark 1000 x 150 slab centred on (960, 885.6): a rounded
    # glass plate around it gives the slab the rounded frame of every other card. The avatar
    # screen shares this picture, and its OK button stands on the same plate.
    fx0, fy0, fw, fh = 460, 810.6, 1000, 150
    b += rrect(fx0 - 28, fy0 - 28, fw + 56, fh + 56, 54, "#FFFFFF", P["sky"], 5,
               'fill-opacity="0.08" stroke-opacity="0.5"')
    return strip(1920, 1080, [b])


@pic
def tutorial_bg():
    w, h = 1100, 420
    bd = kit.darker(P["ocean_deep"], 0.3)
    body = rrect(10, 8, w - 20, h - 30, 40, P["ocean_deep"], bd, 8)
    body += path("M56 22 H%g" % (w - 56), "none", "#FFFFFF", 6, 'opacity="0.12"')
    return strip(w, h, [shadowed(body)])


# The game draws the hand at fixed points beside what the guide talks about (the lobby's
# globe, the continent card's play sign, the first fire and coral of the lessons), so the
# fingertip sits well left of the origin; tests/test_tutorial.cpp checks every use.
HAND_FRAME = (280, 220)
HAND_TIP = (30, 48)        # fingertip in the picture
HAND_ORIGIN = (262, 53)    # manifest xorig, yorig


@pic
def hand_point():
    # the hand comes from the lower right and points up-left
    sk, d = "#F6CFAE", kit.darker("#F6CFAE", 0.3)
    g = ""
    g += rrect(-16, 0, 32, 80, 16, sk, d, 4)                      # index finger
    g += rrect(-28, 60, 96, 90, 34, sk, d, 4)                      # palm
    for i, x in enumerate((14, 36, 58)):
        g += rrect(x - 12, 56 + i * 3, 24, 44, 12, sk, d, 4)       # curled fingers
    g += path("M-28 110 Q-52 90 -46 70 Q-30 66 -16 96", sk, d, 4)   # thumb
    g += rrect(-30, 130, 100, 40, 16, P["orange"], P["orange_dark"], 4)  # sleeve
    g += e_(-4, 16, 8, 10, "#FFFFFF", 'opacity="0.5"')
    w, h = HAND_FRAME
    return strip(w, h, [shadowed(group(g, "translate(%g %g) rotate(-35)" % HAND_TIP))])


def e_(cx, cy, rx, ry, fill, extra=""):
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" %s/>' % (cx, cy, rx, ry, fill, extra)


# ------------------------------------------------------------------ mission chrome
def heart_path(cx, cy, s):
    return ("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g C%g %g %g %g %g %g "
            "C%g %g %g %g %g %g Z" % (
                cx, cy + s * 0.9,
                cx - s * 0.5, cy + s * 0.55, cx - s, cy + s * 0.15, cx - s, cy - s * 0.3,
                cx - s, cy - s * 0.85, cx - s * 0.25, cy - s * 0.95, cx, cy - s * 0.45,
                cx + s * 0.25, cy - s * 0.95, cx + s, cy - s * 0.85, cx + s, cy - s * 0.3,
                cx + s, cy + s * 0.15, cx + s * 0.5, cy + s * 0.55, cx, cy + s * 0.9))


@pic
def heart():
    full = shadowed(path(heart_path(80, 72, 64), "url(#gRed)", kit.darker(P["wrong"], 0.3), 6)
                    + '<ellipse cx="52" cy="44" rx="18" ry="11" fill="#FFFFFF" opacity="0.5" '
                      'transform="rotate(-35 52 44)"/>')
    lost = shadowed(path(heart_path(80, 72, 64), "#D5D9DC", P["locked_dark"], 6)
                    + path("M80 30 L70 58 L90 78 L76 110", "none", P["locked_dark"], 6))
    return strip(160, 150, [full, lost])


@pic
def header():
    w, h = 1920, 172
    band = kit.darker(P["ocean_deep"], 0.1)
    b = path("M0 0 H1920 V130 Q1440 150 960 140 Q480 130 0 150 Z", band,
             extra='opacity="0.88"')
    b += path("M0 150 Q480 130 960 140 Q1440 150 1920 130 V138 Q1440 158 960 148 Q480 138 0 158 Z",
              P["teal"])
    # plate behind the score text
    b += rrect(560, 40, 750, 94, 47, kit.darker(P["ocean_deep"], 0.35), P["ocean"], 5)
    return strip(w, h, [b])


@pic
def timer_bg():
    b = rrect(8, 22, 300, 100, 50, kit.darker(P["ocean_deep"], 0.25), P["ocean"], 5)
    b += circle(323, 84, 52, P["cream"], P["orange_dark"], 5)
    return strip(384, 142, [shadowed(b)])


@pic
def clock():
    b = circle(40, 40, 32, P["cream"], P["orange_dark"], 5)
    b += path("M40 40 V20 M40 40 L54 48", "none", P["orange"], 6)
    b += rrect(33, 2, 14, 8, 3, P["orange_dark"])
    b += circle(40, 40, 4, P["orange_dark"])
    return strip(80, 80, [shadowed(b, True)])


def flame(cx, cy, s):
    outer = ("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g C%g %g %g %g %g %g "
             "C%g %g %g %g %g %g Z" % (
                 cx, cy + s,
                 cx - s * 0.75, cy + s, cx - s * 0.8, cy + s * 0.2, cx - s * 0.55, cy - s * 0.2,
                 cx - s * 0.4, cy + s * 0.1, cx - s * 0.2, cy + s * 0.05, cx - s * 0.15, cy - s * 0.35,
                 cx, cy - s * 0.8, cx + s * 0.1, cy - s, cx + s * 0.2, cy - s,
                 cx + s * 0.9, cy - s * 0.3, cx + s * 0.85, cy + s, cx, cy + s))
    inner = ("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g Z" % (
        cx, cy + s * 0.85, cx - s * 0.4, cy + s * 0.85, cx - s * 0.35, cy + s * 0.2,
        cx + s * 0.05, cy - s * 0.2, cx + s * 0.45, cy + s * 0.3, cx + s * 0.4, cy + s * 0.85,
        cx, cy + s * 0.85))
    return (path(outer, P["flame"], kit.darker(P["fire"], 0.25), 4)
            + path(inner, P["flame_yellow"]))


@pic
def icon_fire():
    return strip(96, 96, [shadowed(flame(48, 46, 40), True)])


@pic
def levelbar():
    w, h = 800, 96
    # frame 0 base, frame 1 healthy forest inside, frame 2 the fire that grows from the left
    base = shadowed(rrect(8, 8, w - 16, h - 22, 37, P["wood_dark"], kit.darker(P["wood_dark"], 0.3), 5))
    inner = lambda fill, extra="": rrect(40, 20, w - 80, h - 46, 25, fill) + extra
    trees = "".join(path("M%g 58 L%g 30 L%g 58 Z" % (x - 12, x, x + 12), P["leaf_dark"],
                         extra='opacity="0.5"') for x in range(70, 740, 48))
    healthy = inner("url(#gLeaf)", trees + rrect(56, 24, w - 112, 10, 5, "#FFFFFF", extra='opacity="0.35"'))
    fire = inner("url(#gFire)", rrect(56, 24, w - 112, 10, 5, "#FFFFFF", extra='opacity="0.35"'))
    return strip(w, h, [base, healthy, fire])


def corner_bar(icon, fill_top, fill_bottom, gid):
    w, h = 660, 170
    grad = ('<linearGradient id="%s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="%s"/>'
            '<stop offset="1" stop-color="%s"/></linearGradient>' % (gid, fill_top, fill_bottom))
    trough = lambda fill: path("M178 50 H586 A35 35 0 0 1 586 120 H178 Z", fill)
    base = shadowed(rrect(24, 38, 620, 94, 47, P["cream"], P["sand_dark"], 8)
                    + circle(100, 85, 74, P["cream"], P["sand_dark"], 8))
    base += circle(100, 85, 60, P["ocean_deep"]) + icon(100, 85)
    empty = trough("#D9CDB0") + path("M190 64 H580", "none", "#C7B994", 6)
    full = grad + trough("url(#%s)" % gid) + path("M192 62 H580", "none", "#FFFFFF", 8,
                                                   'opacity="0.35"')
    return strip(w, h, [base, empty, full])


def bolt(cx, cy):
    return path("M%g %g L%g %g L%g %g L%g %g L%g %g L%g %g Z" % (
        cx + 8, cy - 42, cx - 22, cy + 6, cx - 2, cy + 6, cx - 10, cy + 42, cx + 22, cy - 8,
        cx + 2, cy - 8), P["flame_yellow"], P["orange"], 4)


def smog(cx, cy):
    return (path("M%g %g v-30 h16 v22 l16 -12 v12 l16 -12 v34 Z" % (cx - 34, cy + 28),
                 P["smog"], kit.darker(P["pollution"], 0.2), 3)
            + circle(cx - 16, cy - 22, 14, P["smog"]) + circle(cx + 2, cy - 30, 18, P["smog"])
            + circle(cx + 22, cy - 22, 14, P["smog"]))


def swirl(cx, cy):
    return (path("M%g %g A30 30 0 1 1 %g %g A18 18 0 1 1 %g %g" % (
        cx - 30, cy, cx + 30, cy, cx - 6, cy), "none", P["sky"], 10)
        + circle(cx, cy, 7, P["sky"]))


def wave_icon(cx, cy):
    return (path("M%g %g q15 -34 40 -30 q-18 10 -8 26 q14 14 28 4 v22 h-60 z" % (cx - 34, cy + 16),
                 P["sky"], P["sky_light"], 4))


@pic
def levelbar_electricity():
    return corner_bar(bolt, P["flame_yellow"], P["orange_light"], "fE")


@pic
def levelbar_pollution():
    return corner_bar(smog, "#8FE0A0", P["success"], "fP")


@pic
def levelbar_typhoon():
    return corner_bar(swirl, P["grass_light"], P["leaf"], "fT")


@pic
def levelbar_wave():
    return corner_bar(wave_icon, P["sky"], P["ocean"], "fW")


# ------------------------------------------------------------------ overlays and stars
def ribbon(cx, cy, w, h, col, label, size, tail=True):
    d = kit.darker(col, 0.3)
    out = ""
    if tail:
        for sx in (-1, 1):
            x0 = cx + sx * (w / 2 - 10)
            x1 = cx + sx * (w / 2 + 50)
            out += path("M%g %g H%g L%g %g L%g %g H%g Z" % (
                x0, cy - h / 2 + 22, x1, x1 - sx * 26, cy + 11, x1, cy + h / 2 + 22, x0),
                kit.darker(col, 0.15), d, 5)
    out += rrect(cx - w / 2, cy - h / 2, w, h, 22, col, d, 5)
    out += rrect(cx - w / 2 + 20, cy - h / 2 + 8, w - 40, h * 0.2, h * 0.1, "#FFFFFF",
                 extra='opacity="0.25"')
    out += text(cx, cy, label, size, P["cream"], stroke=d, sw=6)
    return shadowed(out)


@pic
def paused_bg():
    w, h = 640, 600
    b = kit.panel(20, 44, 600, 530)
    b += ribbon(320, 64, 400, 96, P["ocean"], "PAUSED", 64)
    return strip(w, h, [b])


def result_panel(title, col, band_y, top=40, empty_stars=False):
    w, h = 680, 600
    b = kit.panel(24, top, 632, 592 - top)
    # dark band for the white "MISSION n" line
    b += rrect(64, band_y - 38, 552, 76, 38, P["ocean_deep"])
    # seat for the target row (the game writes it at y 540), clear of the panel's bottom edge
    b += rrect(150, 506, 380, 66, 33, "#F6E6C0", P["sand_dark"], 4)
    if empty_stars:
        # between the title the game lays on top and the mission line: no stars this time
        for i, (cx, r) in enumerate(((250, 34), (340, 40), (430, 34))):
            b += ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                  % (kit.star_points(cx, 266 - (6 if i == 1 else 0), r, r * 0.48), "#EFE4CC", P["sand_dark"]))
    if title:
        b += ribbon(340, 58, 440, 100, col, title, 64)
    return strip(w, h, [b])


@pic
def overlay_win():
    return result_panel("GREAT JOB!", P["success"], 332)


@pic
def overlay_lose():
    return result_panel(None, P["wrong"], 358, top=110, empty_stars=True)


@pic
def lose_missionfailed():
    w, h = 600, 150
    return strip(w, h, [ribbon(300, 66, 470, 104, P["wrong"], "MISSION FAILED", 62)])


def star_row(w, h, n, r, gap, sw=5, hollow=False):
    """hollow: stars not yet earned are see-through outlines with no shadow, so that darkened
    under a locked mission they read as empty places, not as dark blobs."""
    out = []
    for k in range(4):
        body, empty = "", ""
        for i in range(3):
            cx = w / 2 + (i - 1) * gap
            cy = h / 2 + (4 if i != 1 else -2)
            rr = r * (1.12 if i == 1 else 1.0)
            if hollow and i >= k:
                empty += ('<polygon points="%s" fill="#FFFFFF" fill-opacity="0.3" stroke="%s" '
                          'stroke-width="%g" stroke-linejoin="round"/>'
                          % (kit.star_points(cx, cy, rr, rr * 0.48), P["cream"], sw + 1))
            else:
                body += kit.star(cx, cy, rr, lit=i < k, sw=sw)
        out.append(empty + (shadowed(body, True) if body else ""))
    return strip(w, h, out)


@pic
def star():
    return star_row(360, 120, 3, 48, 112)


@pic
def star_btm():
    return star_row(300, 100, 3, 40, 94, hollow=True)


@pic
def star_win():
    w, h = 680, 600
    frames = []
    for k in range(4):
        body = ""
        for i, (cx, cy, r) in enumerate(((200, 222, 70), (340, 200, 88), (480, 222, 70))):
            body += kit.star(cx, cy, r, lit=i < k, sw=7)
        frames.append(shadowed(body))
    return strip(w, h, frames)


@pic
def tick_wrong():
    b = circle(48, 48, 40, "url(#gRed)", kit.darker(P["wrong"], 0.3), 5)
    b += kit.icon_cross(48, 48, 30).replace('stroke-width="16"', 'stroke-width="11"')
    return strip(96, 96, [shadowed(b, True)])


@pic
def padlock():
    # over locked mission icons, so locked is not told by the grey tint alone
    b = circle(48, 48, 42, P["cream"], kit.darker(P["cream"], 0.25), 4) + kit.padlock(48, 50, 54)
    return strip(96, 96, [shadowed(b, True)])


@pic
def progress_icon():
    # not finished yet: the cup still to win, plain so it is not taken for a button
    cup = P["sand_dark"]
    plain = circle(36, 36, 28, P["cream"], cup, 4)
    plain += path("M24 22 H48 V30 Q48 46 36 46 Q24 46 24 30 Z", "none", cup, 4)
    plain += path("M24 26 Q16 26 17 33 Q18 39 25 39 M48 26 Q56 26 55 33 Q54 39 47 39", "none", cup, 3)
    plain += path("M36 46 V51 M28 53 H44", "none", cup, 4)
    tick = (circle(36, 36, 29, "url(#gGreen)", kit.darker(P["success"], 0.3), 5)
            + kit.icon_tick(36, 37, 20, sw=9))
    return strip(72, 72, [shadowed(plain, True), shadowed(tick, True)])


@pic
def difficulty():
    # The game writes the mission number in the middle in white, or in dark grey on a locked
    # mission, whose badge it also darkens. No one fill reads under both, so the middle is
    # open: the map puts a mid-green plate under it (BADGE_PLATE) that both colours read on.
    # The dots along the top tell easy, medium and hard apart without colour.
    frames = []
    cols = (P["success"], P["orange"], P["wrong"])
    for k in range(3):
        c = cols[k]
        ring = ('<path d="M48 6 A44 44 0 1 1 47.9 6 Z M48 22 A31 31 0 1 0 48.1 22 Z" fill="%s" '
                'fill-rule="evenodd" stroke="%s" stroke-width="3"/>' % (c, kit.darker(c, 0.3)))
        b = ring
        n = k + 1
        for i in range(n):
            x = 48 + (i - (n - 1) / 2) * 15
            b += circle(x, 14, 4.5, P["cream"])
        frames.append(shadowed(b, True))
    return strip(96, 96, frames)


# ------------------------------------------------------------------ globe and continent cards
def smooth(pts, closed=True, k=0.5):
    """Catmull-Rom through the points, as cubic Beziers."""
    n = len(pts)
    d = "M%g %g " % pts[0]
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[i]
        p1, p2 = pts[i], pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else p2
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 3, p1[1] + (p2[1] - p0[1]) * k / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 3, p2[1] - (p3[1] - p1[1]) * k / 3)
        d += "C%.1f %.1f %.1f %.1f %.1f %.1f " % (c1 + c2 + p2)
    return d + ("Z" if closed else "")


# continent outlines in the globe picture's own units (960 x 540)
LANDS = {
    # broad in the west, so the game's two-line name sits on the land
    "na": [(30, 78), (140, 50), (250, 62), (335, 100), (300, 160), (268, 205), (230, 250),
           (205, 292), (172, 282), (138, 250), (60, 246), (12, 214), (8, 140)],
    "sa": [(218, 318), (292, 318), (334, 360), (322, 420), (284, 478), (252, 520), (234, 470),
           (222, 402), (200, 352)],
    "asia": [(560, 118), (650, 78), (782, 88), (884, 130), (872, 200), (822, 262), (762, 302),
             (700, 318), (650, 282), (592, 252), (560, 190)],
    "eu": [(470, 120), (540, 108), (556, 170), (500, 192), (462, 165)],
    "af": [(470, 230), (560, 228), (592, 300), (562, 382), (522, 432), (490, 382), (458, 300)],
    "au": [(780, 380), (862, 368), (884, 430), (812, 452), (770, 420)],
}
# the globe picture is wider than the land block so that the continent names
# fit on it; GX, GY place the block (its centre is the picture's centre)
GW, GH = 1280, 600
GX, GY = (GW - 960) / 2, (GH - 540) / 2
LANDS = {k: [(x + GX, y + GY) for x, y in v] for k, v in LANDS.items()}
# where the game centres each continent's highlight: the offsets from the centre
HIGHLIGHT = {"asia": (GW / 2 + 215, GH / 2 - 58), "na": (GW / 2 - 292, GH / 2 - 84),
             "sa": (GW / 2 - 218, GH / 2 + 138)}
CONT = ("asia", "na", "sa")


def globe_body():
    b = rrect(0, 0, GW, GH, 0, "url(#gOcean)")
    for y in range(60, GH, 80):
        b += path("M0 %d Q%d %d %d %d" % (y, GW / 2, y + (y - GH / 2) * 0.15, GW, y), "none",
                  "#FFFFFF", 2, 'opacity="0.15"')
    for x in range(40, GW, 100):
        b += path("M%d 0 Q%d %d %d %d" % (x, x + (x - GW / 2) * 0.12, GH / 2, x, GH), "none",
                  "#FFFFFF", 2, 'opacity="0.12"')
    for pts in LANDS.values():
        b += path(smooth(pts), "url(#gLeaf)", P["sand"], 6)
    return b


@pic
def continents_base():
    return strip(GW, GH, [globe_body()])


@pic
def continents_overlay():
    frames = []
    for c in CONT:
        hx, hy = HIGHLIGHT[c]
        # The game writes the continent's name in white across it: a deep amber fill keeps that
        # name at 4.5 : 1, and the gold rim and glow still light the continent up on the map.
        glow = path(smooth(LANDS[c]), P["flame_yellow"], P["flame_yellow"], 30, 'opacity="0.45"')
        top = path(smooth(LANDS[c]), "url(#gSelected)", P["flame_yellow"], 8)
        frames.append(group(glow + top, "translate(%g %g)" % (200 - hx, 160 - hy)))
    return strip(400, 320, frames)


def card(c, locked, r=124):
    """Round continent card; c is a continent key or None for an unknown land."""
    cx = cy = 140
    if locked:
        disc, ring = "url(#gLocked)", P["locked_dark"]
    else:
        disc, ring = "url(#gSea)", kit.darker(P["ocean"], 0.3)
    b = circle(cx, cy, r, P["cream"], P["sand_dark"], 6)
    b += circle(cx, cy, r - 16, disc, ring, 4)
    if c:
        xs = [p[0] for p in LANDS[c]]
        ys = [p[1] for p in LANDS[c]]
        mx, my = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        sc = 150.0 / max(max(xs) - min(xs), max(ys) - min(ys))
        land = path(smooth(LANDS[c]), "#C9CED2" if locked else "url(#gLeaf)",
                    P["locked_dark"] if locked else P["sand"], 5 / sc)
        b += group(land, "translate(%g %g) scale(%g) translate(%g %g)" % (cx, cy, sc, -mx, -my))
    else:
        b += text(cx, cy - 4, "?", 120, "#C9CED2", stroke=P["locked_dark"], sw=6)
    if locked:
        b += circle(cx + 70, cy + 70, 44, P["cream"], P["locked_dark"], 5)
        b += kit.padlock(cx + 70, cy + 68, 54)
    return shadowed(b)


@pic
def map_selection_unlocked():
    return strip(280, 280, [card(c, False) for c in CONT])


@pic
def map_selection_locked():
    return strip(280, 280, [card(c, True) for c in CONT] + [card(None, True) for _ in range(4)])


@pic
def play_overlay():
    b = circle(100, 100, 66, "url(#gOrange)", P["orange_dark"], 5)
    b += kit._shine_circle(100, 100, 66)
    b += kit.icon_play(104, 100, 34)
    return strip(200, 200, [shadowed(b)])


@pic
def bg_mapselection():
    # ship's bridge; the window in the middle shows the globe drawn beneath
    win = "M382 128 H1538 A52 52 0 0 1 1590 180 V620 A52 52 0 0 1 1538 672 H382 A52 52 0 0 1 330 620 V180 A52 52 0 0 1 382 128 Z"
    wall = "M0 0 H1920 V1080 H0 Z " + win
    b = path(wall, "url(#gOcean)", extra='fill-rule="evenodd"')
    # console across the bottom, where the cards sit
    b += path("M0 700 Q960 660 1920 700 V1080 H0 Z", "url(#gWood)")
    b += path("M0 700 Q960 660 1920 700 V716 Q960 676 0 716 Z", P["sand_dark"])
    b += path("M0 760 Q960 720 1920 760", "none", P["wood_dark"], 4, 'opacity="0.4"')
    # window frame with rivets
    b += path(win, "none", P["sand_dark"], 22)
    b += path(win, "none", P["cream"], 8)
    for x in range(400, 1560, 90):
        if not 610 < x < 1310:   # none under the heading's band
            b += circle(x, 114, 6, P["sand_dark"])
        b += circle(x, 686, 6, P["sand_dark"])
    # portholes on the walls
    for x in (165, 1755):
        b += circle(x, 400, 100, P["sand_dark"]) + circle(x, 400, 80, P["sky"])
        b += path("M%g 360 q36 -18 64 8" % (x - 46), "none", "#FFFFFF", 10, 'opacity="0.6"')
    # a soft band at the top for the heading
    b += rrect(640, 14, 640, 104, 52, kit.darker(P["ocean_deep"], 0.3), extra='opacity="0.7"')
    return strip(1920, 1080, [b])


# ------------------------------------------------------------------ mission maps
ICON_POS = {
    "asia": [(980, 340), (795, 310), (820, 550), (605, 380), (390, 470), (165, 440), (440, 680),
             (630, 610), (760, 790)],
    "na": [(980, 330), (820, 255), (765, 500), (615, 345), (435, 435), (260, 450), (450, 635),
           (670, 745), (610, 600)],
    "sa": [(840, 360), (670, 305), (540, 500), (460, 300), (345, 515), (705, 550), (405, 745),
           (750, 745), (565, 805)],
}
# Mid green: white and the locked badge's dark grey numbers both read on it (about 3.2 : 1).
BADGE_PLATE = "#5E9E4E"
MAP_STYLE = {
    "asia": dict(land=P["leaf"], land2=P["grass_light"], seed=11),
    "na": dict(land="#6FBF5A", land2="#B9DD8A", seed=12),
    "sa": dict(land=P["leaf_dark"], land2=P["leaf"], seed=13),
}


def _seg_dist(p, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0, min(1, ((p[0] - ax) * dx + (p[1] - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(p[0] - ax - t * dx, p[1] - ay - t * dy)


def path_dist(p, pts):
    return min(_seg_dist(p, pts[i], pts[i + 1]) for i in range(len(pts) - 1))


def pine(x, y, s, col):
    return (rrect(x - 5 * s, y, 10 * s, 18 * s, 3 * s, P["wood"])
            + path("M%g %g L%g %g L%g %g Z" % (x - 30 * s, y + 4 * s, x, y - 60 * s, x + 30 * s,
                                              y + 4 * s), col, kit.darker(col, 0.3), 3))


def round_tree(x, y, s, col):
    return (rrect(x - 6 * s, y - 6 * s, 12 * s, 26 * s, 4 * s, P["wood"])
            + circle(x, y - 22 * s, 26 * s, col, kit.darker(col, 0.3), 3))


def mountain(x, y, s):
    return (path("M%g %g L%g %g L%g %g Z" % (x - 70 * s, y, x, y - 90 * s, x + 70 * s, y),
                 "#9DA88A", "#6F7A5F", 3)
            + path("M%g %g L%g %g L%g %g L%g %g Z" % (x - 22 * s, y - 60 * s, x, y - 90 * s,
                                                      x + 22 * s, y - 60 * s, x, y - 52 * s),
                   "#FFFFFF"))


def mission_map(key):
    st = MAP_STYLE[key]
    pts = ICON_POS[key]
    rnd = random.Random(st["seed"])
    b = rrect(0, 0, 1920, 1080, 0, "url(#gOcean)")
    b += wave_marks(st["seed"], 60, 1040, 60, 0, 1920)
    line = smooth(pts, closed=False)
    blobs = [(x + rnd.uniform(-140, 140), y + rnd.uniform(-110, 110), rnd.uniform(90, 150))
             for x, y in pts for _ in range(2)]
    # keep the heading's corner open sea
    blobs = [(x, y, r) for x, y, r in blobs if not (x - r < 760 and y - r < 200)]

    def mass(col, grow):
        out = path(line, "none", col, 250 + grow * 2)
        out += "".join(circle(x, y, 128 + grow, col) for x, y in pts)
        out += "".join(circle(x, y, r + grow, col) for x, y, r in blobs)
        return out
    b += mass(kit.lighter(P["teal"], 0.3), 36)   # shallow water
    b += mass(P["sand"], 14)
    b += mass(st["land"], 0)
    # lighter meadows inside
    b += "".join(circle(x, y, r * 0.55, st["land2"], extra='opacity="0.6"') for x, y, r in blobs[::2])
    # scenery away from the path, the star rows under the icons, the badges and the heading
    keep_clear = [(0, 0, 840, 230)]
    for x, y in pts:
        keep_clear.append((x - 100, y + 40, x + 100, y + 150))   # star row (also when enlarged)
        keep_clear.append((x - 10, y - 120, x + 115, y - 5))     # difficulty badge
    def clear(x, y, half, up, down):
        return all(x + half < a or x - half > c or y + down < b or y - up > d for a, b, c, d in keep_clear)
    deco = []
    for _ in range(3000):
        x, y = rnd.uniform(60, 1150), rnd.uniform(120, 1040)
        d = path_dist((x, y), pts)
        on_land = d < 105 or any(math.hypot(x - bx, y - by) < r - 25 for bx, by, r in blobs)
        if (85 < d < 190 and on_land and all(math.hypot(x - a, y - c) > 60 for a, c in deco)
                and clear(x, y, 56, 75, 30)):
            deco.append((x, y))
    deco.sort(key=lambda p: p[1])
    for i, (x, y) in enumerate(deco[:34]):
        if key == "asia" and i % 5 == 0:
            b += mountain(x, y + 20, 0.7)
        elif key == "na":
            b += pine(x, y, 0.8, kit.darker(P["leaf_dark"], 0.05))
        else:
            b += round_tree(x, y, 0.9, kit.lighter(P["leaf_dark"], 0.1) if key == "sa" else P["leaf_dark"])
    # the trail from mission 1 to 9
    b += path(line, "none", P["sand_dark"], 26, 'opacity="0.7"')
    b += path(line, "none", P["cream"], 12, 'stroke-dasharray="2 26"')
    for x, y in pts:
        b += circle(x, y, 74, kit.darker(st["land"], 0.2), extra='opacity="0.35"')
    # under each difficulty badge's open middle: at rest the badge sits at icon + (48, -44.5), and a
    # selected icon grows by 1.3, carrying its badge to (62.4, -57.9) with a wider hole; one plate
    # midway covers both holes, so the white number of the selected mission keeps its plate too
    for x, y in pts:
        b += circle(x + 55.2, y - 51.2, 38.5, BADGE_PLATE, P["leaf_dark"], 3)
    return strip(1920, 1080, [b])


@pic
def map_asia():
    return mission_map("asia")


@pic
def map_na():
    return mission_map("na")


@pic
def map_sa():
    return mission_map("sa")


@pic
def screen_07():
    b = rrect(0, 0, 1920, 1080, 0, "url(#gOcean)")
    b += wave_marks(21, 40, 1040, 80)
    return strip(1920, 1080, [b])


# ------------------------------------------------------------------ mission-kind icons
def sym_fire(cx, cy):
    return flame(cx, cy + 4, 46)


def sym_recycle(cx, cy):
    col, d = P["success"], kit.darker(P["success"], 0.35)
    out = rrect(cx - 34, cy - 26, 68, 74, 12, col, d, 4)
    out += rrect(cx - 42, cy - 40, 84, 16, 7, col, d, 4)
    out += rrect(cx - 12, cy - 50, 24, 12, 5, d)
    # recycling sign: a triangle chased by three arrowheads
    tri = [(cx, cy - 12), (cx + 20, cy + 24), (cx - 20, cy + 24)]
    out += path("M%g %g L%g %g L%g %g Z" % (tri[0] + tri[1] + tri[2]), "none", "#FFFFFF", 6)
    for i in range(3):
        a, bb = tri[i], tri[(i + 1) % 3]
        mx, my = (a[0] + bb[0]) / 2, (a[1] + bb[1]) / 2
        ang = math.degrees(math.atan2(bb[1] - a[1], bb[0] - a[0]))
        out += ('<path d="M6 0 L-5 -7 L-5 7 Z" fill="#FFFFFF" transform="translate(%g %g) rotate(%g)"/>'
                % (mx, my, ang))
    return out


def sym_coral(cx, cy):
    col, d = "#FF8A80", kit.darker("#FF8A80", 0.35)
    out = path("M%g %g V%g M%g %g Q%g %g %g %g M%g %g Q%g %g %g %g M%g %g V%g M%g %g V%g"
               % (cx, cy + 44, cy - 10, cx, cy + 10, cx - 30, cy, cx - 32, cy - 30, cx, cy,
                  cx + 30, cy - 8, cx + 30, cy - 40, cx - 32, cy - 30, cy - 46, cx + 30, cy - 40,
                  cy - 50), "none", d, 22)
    out += path("M%g %g V%g M%g %g Q%g %g %g %g M%g %g Q%g %g %g %g M%g %g V%g M%g %g V%g"
                % (cx, cy + 44, cy - 10, cx, cy + 10, cx - 30, cy, cx - 32, cy - 30, cx, cy,
                   cx + 30, cy - 8, cx + 30, cy - 40, cx - 32, cy - 30, cy - 46, cx + 30, cy - 40,
                   cy - 50), "none", col, 14)
    out += rrect(cx - 40, cy + 38, 80, 14, 7, P["sand_dark"])
    return out


def sym_power(cx, cy):
    # what the switch-off missions save: electricity
    return group(bolt(cx, cy), "translate(%g %g) scale(1.25) translate(%g %g)" % (cx, cy, -cx, -cy))


def sym_bulb(cx, cy):
    out = circle(cx, cy - 10, 32, P["flame_yellow"], P["orange"], 4)
    out += rrect(cx - 16, cy + 20, 32, 24, 6, P["locked"], P["locked_dark"], 4)
    for a in (-150, -110, -70, -30):
        r = math.radians(a)
        out += path("M%g %g L%g %g" % (cx + 42 * math.cos(r), cy - 10 + 42 * math.sin(r),
                                       cx + 56 * math.cos(r), cy - 10 + 56 * math.sin(r)),
                    "none", P["orange"], 6)
    return out


def sym_factory(cx, cy):
    # what the pollution missions clean: the cross grey smoke cloud of the mission itself
    col, d = P["smog"], kit.darker(P["smog"], 0.35)
    out = circle(cx - 24, cy + 4, 20, col, d, 4) + circle(cx + 24, cy + 4, 20, col, d, 4)
    out += circle(cx - 4, cy - 12, 28, col, d, 4)
    out += rrect(cx - 40, cy + 2, 80, 24, 12, col)
    out += path("M%g %g H%g" % (cx - 40, cy + 25, cx + 40), "none", d, 4)
    out += path("M%g %g l10 5 M%g %g l-10 5" % (cx - 18, cy - 8, cx + 14, cy - 8), "none", P["ink"], 4)
    out += circle(cx - 10, cy + 2, 4, P["ink"]) + circle(cx + 6, cy + 2, 4, P["ink"])
    out += path("M%g %g q8 -7 16 0" % (cx - 10, cy + 15), "none", P["ink"], 4)
    return out


def sym_sprout(cx, cy):
    out = rrect(cx - 44, cy + 24, 88, 22, 11, P["ocean"])
    out += path("M%g %g V%g M%g %g L%g %g M%g %g L%g %g" % (
        cx, cy + 30, cy - 14, cx, cy + 30, cx - 20, cy + 40, cx, cy + 30, cx + 20, cy + 40),
        "none", P["wood"], 8)
    out += path("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g Z" % (
        cx, cy - 10, cx - 10, cy - 40, cx - 40, cy - 44, cx - 46, cy - 36, cx - 40, cy - 14,
        cx - 20, cy - 6, cx, cy - 10), P["leaf"], P["leaf_dark"], 4)
    out += path("M%g %g C%g %g %g %g %g %g C%g %g %g %g %g %g Z" % (
        cx, cy - 16, cx + 10, cy - 50, cx + 40, cy - 54, cx + 46, cy - 46, cx + 40, cy - 22,
        cx + 20, cy - 12, cx, cy - 16), P["leaf"], P["leaf_dark"], 4)
    return out


def sym_bricks(cx, cy):
    # the tan stone blocks the barricade is built from
    col = kit.mix(P["sand_dark"], P["locked"], 0.35)
    d, top = kit.darker(col, 0.32), kit.lighter(col, 0.25)
    out = ""
    for x, y in ((cx - 22, cy + 14), (cx + 22, cy + 14), (cx, cy - 16)):
        out += path("M%g %g l6 -8 h32 l-4 8 Z" % (x - 20, y - 12), top, d, 3)
        out += rrect(x - 20, y - 12, 40, 28, 5, col, d, 3)
        out += path("M%g %g h20" % (x - 12, y + 2), "none", d, 3)
    out += path("M%g %g q14 -14 28 0 t28 0 t28 0" % (cx - 46, cy + 44), "none", P["ocean"], 8)
    return out


def sym_paw(cx, cy):
    col = P["wood"]
    out = '<ellipse cx="%g" cy="%g" rx="26" ry="22" fill="%s"/>' % (cx, cy + 14, col)
    for dx, dy in ((-30, -12), (-11, -30), (11, -30), (30, -12)):
        out += '<ellipse cx="%g" cy="%g" rx="10" ry="13" fill="%s"/>' % (cx + dx, cy + dy, col)
    return out


KIND_SYMBOLS = {
    "asia": (sym_fire, sym_recycle, sym_coral),
    "na": (sym_power, sym_factory, sym_fire),
    "sa": (sym_sprout, sym_bricks, sym_paw),
}
KIND_RING = {sym_fire: P["fire"], sym_recycle: P["success"], sym_coral: P["teal"],
             sym_bulb: P["orange"], sym_power: P["orange"], sym_factory: P["pollution"], sym_sprout: P["leaf_dark"],
             sym_bricks: P["wood"], sym_paw: P["wood_dark"]}


def notched_disc(cx, cy, r, bx, by, rb):
    """Path of a disc of radius r with a round bite of radius rb around (bx, by)."""
    d = math.hypot(bx - cx, by - cy)
    ux, uy = (bx - cx) / d, (by - cy) / d
    a = (r * r - rb * rb + d * d) / (2 * d)
    h = math.sqrt(max(0.0, r * r - a * a))
    p1 = (cx + a * ux - h * uy, cy + a * uy + h * ux)
    p2 = (cx + a * ux + h * uy, cy + a * uy - h * ux)
    return "M%.2f %.2f A%g %g 0 1 1 %.2f %.2f A%g %g 0 0 0 %.2f %.2f Z" % (
        p1[0], p1[1], r, r, p2[0], p2[1], rb, rb, p1[0], p1[1])


# The game draws the icon at 0.7 and the mission number's badge 48 units up and right of its
# centre, before the icon: the disc has a bite there, so no part of the number is covered.
BADGE_BITE = (90 + 48 / 0.7, 90 - 48 / 0.7, 50)


def kind_icon(sym, size=180):
    c = size / 2
    ring = KIND_RING[sym]
    bx, by, rb = BADGE_BITE
    b = path(notched_disc(c, c, 60, bx, by, rb), "url(#gCream)", ring, 7)
    b += path(notched_disc(c, c, 51, bx, by, rb + 9), "none", kit.lighter(ring, 0.6), 3)
    b += group(sym(c, c + 2), "translate(%g %g) scale(0.8) translate(%g %g)" % (c, c, -c, -c))
    return shadowed(b)


@pic
def stage_icon_asia():
    return strip(180, 180, [kind_icon(s) for s in KIND_SYMBOLS["asia"]])


@pic
def stage_icon_na():
    return strip(180, 180, [kind_icon(s) for s in KIND_SYMBOLS["na"]])


@pic
def stage_icon_sa():
    return strip(180, 180, [kind_icon(s) for s in KIND_SYMBOLS["sa"]])


@pic
def stage_pinpoint():
    # tip at (50, 136)
    b = path("M50 136 C34 110 10 84 10 52 A40 40 0 0 1 90 52 C90 84 66 110 50 136 Z",
             "url(#gOrange)", P["orange_dark"], 5)
    b += circle(50, 52, 18, P["cream"])
    b += '<ellipse cx="34" cy="30" rx="10" ry="6" fill="#FFFFFF" opacity="0.4" transform="rotate(-35 34 30)"/>'
    return strip(100, 140, [shadowed(b, True)])


@pic
def stage_preview_overlay():
    w, h = 620, 820
    b = kit.panel(14, 14, 592, 780)
    b += path("M54 22 H566 A32 32 0 0 1 598 54 V170 H22 V54 A32 32 0 0 1 54 22 Z",
              P["ocean_deep"])
    b += rrect(120, 410, 380, 104, 52, "#F6E6C0", P["sand_dark"], 4)   # goal row
    b += rrect(120, 516, 380, 100, 50, "#F6E6C0", P["sand_dark"], 4)   # time row
    return strip(w, h, [b])


# ------------------------------------------------------------------ database
GREY = ('<filter id="grey"><feColorMatrix type="saturate" values="0"/>'
        '<feComponentTransfer><feFuncR type="linear" slope="0.8" intercept="0.06"/>'
        '<feFuncG type="linear" slope="0.8" intercept="0.06"/>'
        '<feFuncB type="linear" slope="0.8" intercept="0.08"/></feComponentTransfer></filter>')
# The database cards: the game picks a card per fact by its mission kind, so each kind's card
# shows a small view of what its facts are about, cut from that kind's fact pictures. The fire
# card is shared by Asia's and North America's fires, so it shows a fire of no continent.
DB_VIEWS = (("v_fire_tile", 0, 170), ("v_asia_paper", 0, 185), ("v_asia_reef_life", 0, 200),
            ("v_na_switch", 0, 120), ("v_na_filters", 0, 170), ("v_sa_guard", 0, 170),
            ("v_sa_wall", 0, 180))
DB_SCALE = 0.452


def fact_pictures():
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, os.path.join(here, "scenes"))
    import facts
    import scenekit
    return facts, scenekit


def db_tile(k, done, facts, defs):
    name, x0, y0 = DB_VIEWS[k]
    cid = "dbv%d%s" % (k, "d" if done else "")
    art = '<clipPath id="%s"><rect x="30" y="26" width="280" height="150" rx="26"/></clipPath>' % cid
    art += ('<g clip-path="url(#%s)"><g transform="translate(%g %g) scale(%g)">%s</g></g>'
            % (cid, 30 - x0 * DB_SCALE, 26 - y0 * DB_SCALE, DB_SCALE, getattr(facts, name)(defs)))
    art += rrect(30, 26, 280, 150, 26, "none", P["sand_dark"], 3)
    body = rrect(14, 12, 312, 240, 34, "url(#gCream)", P["sand_dark"], 6)
    band = path("M20 184 H320 V218 A28 28 0 0 1 292 246 H48 A28 28 0 0 1 20 218 Z",
                P["ocean_deep"] if done else "#D5D9DC")  # the game writes INFO n in white or grey
    if done:
        inner = body + art + band
    else:
        inner = body + '<g filter="url(#grey)">%s</g>' % art + band
        inner += circle(284, 56, 36, P["cream"], P["locked_dark"], 5) + kit.padlock(284, 54, 44)
    return shadowed(inner)


@pic
def db():
    facts, scenekit = fact_pictures()
    defs = scenekit.Defs()
    frames = []
    for k in range(len(DB_VIEWS)):
        frames += [db_tile(k, False, facts, defs), db_tile(k, True, facts, defs)]
    # the fact pictures' own gradients and their shadow filter (the kit already has blur8)
    common = scenekit.DEFS_COMMON
    i = common.find('<filter id="blur8"')
    common = common[:i]
    return strip(340, 270, frames, GREY + common + defs.svg())


@pic
def database_continents():
    frames = []
    names = ("ASIA", "NORTH AMERICA", "SOUTH AMERICA")
    for i, c in enumerate(CONT):
        b = rrect(16, 14, 428, 300, 40, "url(#gCream)", P["sand_dark"], 8)
        b += rrect(40, 36, 380, 196, 28, "url(#gSea)")
        xs = [p[0] for p in LANDS[c]]
        ys = [p[1] for p in LANDS[c]]
        mx, my = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
        sc = 160.0 / max(max(xs) - min(xs), max(ys) - min(ys))
        land = path(smooth(LANDS[c]), "url(#gLeaf)", P["sand"], 5 / sc)
        b += group(land, "translate(230 134) scale(%g) translate(%g %g)" % (sc, -mx, -my))
        b += text(230, 270, names[i], 46 if i == 0 else 40, P["orange"])
        frames.append(shadowed(b))
    return strip(460, 340, frames)


@pic
def bg_database():
    b = sky(top=P["ocean_deep"], bottom=kit.darker(P["ocean_deep"], 0.35))
    b += ('<radialGradient id="dbglow"><stop offset="0" stop-color="%s" stop-opacity="0.5"/>'
          '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' % (P["ocean"], P["ocean"]))
    b += '<ellipse cx="960" cy="560" rx="900" ry="480" fill="url(#dbglow)"/>'
    # shelves of books along both walls, quiet so the tiles stand out
    rnd = random.Random(9)
    for x0, x1 in ((0, 230), (1690, 1920)):
        for y in (300, 520, 740, 960):
            b += rrect(x0, y, x1 - x0, 18, 4, P["wood_dark"])
            x = x0 + 10
            while x < x1 - 30:
                bw = rnd.uniform(20, 34)
                bh = rnd.uniform(90, 150)
                col = rnd.choice((P["teal"], P["wood"], P["leaf_dark"], P["ocean"], P["sand_dark"]))
                b += rrect(x, y - bh, bw, bh, 4, col, extra='opacity="0.55"')
                x += bw + 4
    b += rrect(0, 1040, 1920, 40, 0, kit.darker(P["ocean_deep"], 0.45))
    return strip(1920, 1080, [b])


# ------------------------------------------------------------------ settings
@pic
def bg_settings():
    w, h = 1200, 820
    b = kit.panel(16, 14, 1168, 786)
    b += path("M56 22 H1144 A32 32 0 0 1 1176 54 V140 H24 V54 A32 32 0 0 1 56 22 Z",
              P["ocean_deep"])
    # seats for the two slider rows
    for y in (314, 506):
        b += rrect(120, y - 76, 960, 152, 76, "#F6E6C0")
    return strip(w, h, [b])


@pic
def vol_bg():
    b = rrect(10, 8, 620, 30, 15, "#D9CDB0", P["sand_dark"], 4)
    b += rrect(22, 14, 596, 8, 4, "#FFFFFF", extra='opacity="0.35"')
    for i in range(11):
        x = 32 + 576 * i / 10.0
        b += rrect(x - 2, 18, 4, 10, 2, P["sand_dark"])
    return strip(640, 48, [b])


@pic
def vol_indicator():
    b = circle(36, 34, 28, "url(#gOrange)", P["orange_dark"], 5)
    b += circle(36, 34, 10, P["cream"])
    return strip(72, 72, [shadowed(b, True)])
