"""North American missions: the living room, the factory yard, the forest and their entities."""
import math
import random

from scenekit import (C, Defs, shade, mix, outline, lit, path, circle, ellipse, rect, line, g,
                      shadowed, smooth, wave_path, write_strip)
from nature import hill, cloud, pine, round_tree, bush, tuft, sun

W, H = 1920, 1080
FLOOR = 800


# ---------------------------------------------------------------- living room
def living_room(defs):
    wall = mix(C["sand"], C["cream"], 0.45)
    o = [rect(0, 0, W, FLOOR, defs.lin(shade(wall, 1.05), shade(wall, 0.95), 0, 0, 0, 1))]
    # quiet vertical stripes on the wallpaper
    for x in range(0, W, 120):
        o.append(rect(x, 40, 50, FLOOR - 220, shade(wall, 0.97)))
    o.append(rect(0, 0, W, 40, shade(C["cream"], 0.98)))
    o.append(rect(0, 36, W, 10, shade(wall, 0.85)))
    # wainscot
    wain = mix(C["teal"], C["cream"], 0.55)
    o.append(rect(0, 580, W, FLOOR - 580, wain))
    o.append(rect(0, 574, W, 12, shade(wain, 0.85)))
    for x in range(40, W, 200):
        o.append(rect(x, 606, 150, 170, shade(wain, 0.95), 8))
    # window with a garden view
    wx, wy, ww, wh = 770, 270, 220, 250
    o.append(rect(wx - 12, wy - 12, ww + 24, wh + 24, C["wood"], 10))
    o.append(rect(wx, wy, ww, wh, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1)))
    o.append(hill([(wx, wy + 190), (wx + 80, wy + 160), (wx + 160, wy + 180), (wx + ww, wy + 150)], C["grass_light"], wy + wh))
    o.append(round_tree(wx + 160, wy + 215, 120))
    o.append(rect(wx + ww / 2 - 5, wy, 10, wh, C["wood"]))
    o.append(rect(wx, wy + wh / 2 - 5, ww, 10, C["wood"]))
    o.append(rect(wx - 30, wy + wh + 8, ww + 60, 16, C["wood_dark"], 6))
    for side in (-1, 1):
        cx = wx - 40 if side < 0 else wx + ww + 10
        o.append(path("M%d,%d h30 q10,120 -6,270 h-24 Z" % (cx, wy - 24), mix(C["fire"], C["cream"], 0.55)))
    o.append(rect(wx - 60, wy - 30, ww + 120, 10, C["wood_dark"], 5))
    # pendant cord for the hanging lamp
    o.append(rect(623, 40, 4, 210, C["ink"]))
    # framed pictures
    o.append(rect(1420, 260, 150, 120, C["wood"], 8))
    o.append(rect(1432, 272, 126, 96, C["sky_light"]))
    o.append(path("M1432,368 l40,-46 l30,30 l20,-20 l36,36 Z", C["leaf"]))
    o.append(circle(1530, 298, 12, C["flame_yellow"]))
    o.append(rect(1470, 420, 90, 90, C["wood"], 8))
    o.append(rect(1480, 430, 70, 70, C["cream"]))
    o.append(path("M1515,490 q-24,-18 -18,-34 q10,-14 18,0 q8,-14 18,0 q6,16 -18,34 Z", C["wrong"]))
    # floor
    wood = mix(C["wood"], C["sand_dark"], 0.4)
    o.append(rect(0, FLOOR, W, H - FLOOR, defs.lin(shade(wood, 1.08), shade(wood, 0.92), 0, 0, 0, 1)))
    for i, y in enumerate(range(FLOOR + 40, H, 56)):
        o.append(rect(0, y, W, 3, shade(wood, 0.85), extra=' opacity="0.6"'))
        for x in range(((i * 173) % 300) - 300, W, 300):
            o.append(rect(x, y - 53, 3, 53, shade(wood, 0.85), extra=' opacity="0.5"'))
    o.append(rect(0, FLOOR - 6, W, 14, shade(C["wood_dark"], 1.1)))
    # rug in the middle
    o.append(ellipse(720, 930, 400, 70, mix(C["ocean"], C["cream"], 0.35)))
    o.append(ellipse(720, 930, 350, 52, "none", C["cream"], 6, extra=' opacity="0.7"'))
    # sofa between the fan and the television
    sofa = mix(C["teal"], C["ocean"], 0.4)
    o.append(rect(430, 650, 480, 120, sofa, 30))
    o.append(rect(400, 700, 80, 130, shade(sofa, 0.9), 30))
    o.append(rect(860, 700, 80, 130, shade(sofa, 0.9), 30))
    o.append(rect(460, 730, 420, 80, shade(sofa, 1.1), 20))
    o.append(rect(470, 740, 200, 20, shade(sofa, 1.25), 10, extra=' opacity="0.5"'))
    o.append(line(670, 740, 670, 800, shade(sofa, 0.85), 5))
    o.append(rect(430, 826, 20, 24, C["wood_dark"], 4) + rect(890, 826, 20, 24, C["wood_dark"], 4))
    o.append(rect(500, 676, 90, 70, C["orange_light"], 20, extra=' transform="rotate(-8 545 711)"'))
    # television cabinet (the set stands on it)
    cab = C["wood"]
    o.append(rect(990, 622, 340, 150, cab, 12))
    o.append(rect(990, 622, 340, 16, shade(cab, 1.15), 8))
    o.append(rect(1006, 652, 150, 104, shade(cab, 0.9), 8) + rect(1164, 652, 150, 104, shade(cab, 0.9), 8))
    o.append(circle(1140, 704, 6, C["wood_dark"]) + circle(1180, 704, 6, C["wood_dark"]))
    o.append(rect(1010, 772, 18, 30, C["wood_dark"]) + rect(1292, 772, 18, 30, C["wood_dark"]))
    # wall socket with the cables of the appliances
    o.append(rect(1340, 700, 40, 50, C["cream"], 8))
    o.append(circle(1352, 725, 4, C["locked_dark"]) + circle(1368, 725, 4, C["locked_dark"]))
    # side table under the table lamp
    o.append(rect(1630, 692, 200, 22, C["wood"], 8))
    o.append(rect(1650, 714, 16, 150, C["wood_dark"]) + rect(1794, 714, 16, 150, C["wood_dark"]))
    o.append(rect(1660, 790, 140, 12, C["wood_dark"]))
    # a plant in the corner by the fan
    o.append(path("M40,860 L60,760 L130,760 L150,860 Z", C["orange"]))
    o.append(bush(95, 770, 1.1))
    o.append(ellipse(250, 866, 90, 12, C["ink"], extra=' opacity="0.12"'))
    return "".join(o)


# ---------------------------------------------------------------- appliances (frame 0 off, frame 1 running)
def glow(cx, cy, r, defs, col=None, op=0.75):
    col = col or C["flame_yellow"]
    return circle(cx, cy, r, defs.rad(col, col, op, 0))


def fan_frame(on, defs):
    o = []
    base = mix(C["ocean"], C["cream"], 0.25)
    o.append(ellipse(90, 240, 60, 14, shade(base, 0.8), outline(base), 4))
    o.append(rect(82, 150, 16, 92, shade(C["locked"], 1.1), 6, outline(C["locked"]), 4))
    o.append(circle(90, 232, 6, C["success"] if on else C["locked_dark"]))
    # cage and blades
    o.append(circle(90, 88, 78, C["white"], extra=' opacity="0.35"'))
    if on:
        o.append(circle(90, 88, 66, mix(C["ocean"], C["sky"], 0.4), extra=' opacity="0.55"'))
        for a in (0, 120, 240):
            r = math.radians(a)
            o.append(path("M90,88 m%.1f,%.1f a62,62 0 0 1 %.1f,%.1f" % (
                50 * math.cos(r), 50 * math.sin(r), 50 * (math.cos(r + 1.2) - math.cos(r)),
                50 * (math.sin(r + 1.2) - math.sin(r))), "none", C["white"], 6, extra=' opacity="0.9"'))
        # wind lines off to the side
        for i, y in enumerate((50, 88, 126)):
            o.append(path("M176,%d q10,-6 20,0" % y, "none", C["sky"], 6, extra=' opacity="0.9"'))
    else:
        bl = mix(C["ocean"], C["sky"], 0.3)
        for a in (0, 120, 240):
            o.append('<path d="M90,88 C80,60 78,32 92,22 C110,30 106,62 90,88 Z" fill="%s" stroke="%s" '
                     'stroke-width="4" stroke-linejoin="round" transform="rotate(%d 90 88)"/>' % (bl, outline(bl), a + 20))
    o.append(circle(90, 88, 14, base, outline(base), 4))
    o.append(circle(90, 88, 78, "none", outline(C["locked"]), 5))
    for a in range(0, 360, 30):
        r = math.radians(a)
        o.append(line(90 + 18 * math.cos(r), 88 + 18 * math.sin(r), 90 + 76 * math.cos(r), 88 + 76 * math.sin(r),
                      C["locked"], 2, extra=' opacity="0.8"'))
    return shadowed("".join(o))


def lightA_frame(on, defs):
    o = []
    sh = C["teal"]
    if on:
        o.append(path("M40,170 L140,170 L178,240 L2,240 Z", C["flame_yellow"], extra=' opacity="0.3"'))
        o.append(glow(90, 176, 86, defs, op=0.95))
    o.append(rect(88, 0, 4, 80, C["ink"]))
    o.append(rect(80, 76, 20, 20, C["locked_dark"], 4))
    o.append(path("M70,96 L110,96 L150,168 Q90,182 30,168 Z", lit("", sh, defs), outline(sh), 4))
    o.append(path("M76,104 L54,158", "none", shade(sh, 1.4), 6, extra=' opacity="0.6"'))
    bulb = C["flame_yellow"] if on else mix(C["locked"], C["white"], 0.4)
    o.append(circle(90, 180, 20, bulb, outline(C["orange_light"] if on else C["locked"]), 4))
    if on:
        o.append(circle(84, 176, 6, C["white"]))
    return "".join(o)


def aircon_frame(on, defs):
    o = []
    body = C["white"]
    o.append(rect(10, 8, 270, 72, defs.lin(C["white"], mix(C["white"], C["locked"], 0.25)), 20, C["locked"], 4))
    o.append(rect(30, 22, 160, 8, mix(C["white"], C["locked"], 0.2), 4))
    # the display
    o.append(rect(214, 22, 44, 22, C["ink"], 6))
    if on:
        o.append(path("M220,28 h10 v10 h-10 Z M236,28 h10 v10 h-10 Z", C["sky"]))
        o.append(circle(252, 56, 6, C["success"]))
        # open flap and cold air
        o.append(path("M24,80 L266,80 L256,92 L34,92 Z", mix(C["white"], C["locked"], 0.4), C["locked"], 3))
        for x in (50, 95, 140, 185, 230):
            o.append(path("M%d,94 q-12,7 0,14" % x, "none", C["ocean"], 7, extra=' opacity="0.8"'))
    else:
        o.append(circle(252, 56, 6, C["locked_dark"]))
        o.append(rect(24, 66, 242, 10, mix(C["white"], C["locked"], 0.4), 4))
    return shadowed("".join(o))


def tv_frame(on, defs):
    o = []
    o.append(path("M96,172 L86,186 M154,172 L164,186", "none", C["ink"], 8))
    o.append(rect(8, 8, 234, 164, shade(C["ink"], 1.2), 16, C["ink"], 4))
    if on:
        o.append(rect(20, 20, 210, 140, C["sky"], 8))
        o.append(path("M20,120 q60,-34 110,-6 q50,-28 100,-10 V160 H20 Z", C["grass_light"]))
        o.append(circle(176, 60, 20, C["flame_yellow"]))
        # a cartoon fish on screen
        o.append(path("M70,70 q26,-22 52,0 q-26,22 -52,0 Z M122,70 l18,-14 v28 Z", C["orange_light"]))
        o.append(circle(84, 66, 4, C["ink"]))
        o.append(rect(20, 20, 210, 140, defs.rad(C["white"], C["white"], 0.5, 0, 0.3, 0.2, 0.8), 8))
        o.append(circle(226, 168, 4, C["success"]))
    else:
        o.append(rect(20, 20, 210, 140, shade(C["ink"], 0.9), 8))
        o.append(path("M40,150 L120,30 L150,30 L70,150 Z", C["white"], extra=' opacity="0.08"'))
        o.append(circle(226, 168, 4, C["locked_dark"]))
    return shadowed("".join(o))


def lightB_frame(on, defs):
    o = []
    shd = mix(C["orange_light"], C["cream"], 0.55)
    if on:
        o.append(glow(75, 110, 96, defs))
    o.append(ellipse(75, 250, 46, 12, C["wood_dark"], outline(C["wood_dark"]), 3))
    o.append(rect(70, 130, 10, 120, C["wood_dark"]))
    o.append(path("M68,150 q-20,40 -6,94", "none", shade(C["wood_dark"], 1.3), 4, extra=' opacity="0.5"'))
    if on:
        o.append(circle(75, 126, 18, C["flame_yellow"]))
    o.append(path("M40,20 L110,20 L140,130 L10,130 Z",
                  defs.lin(C["flame_yellow"], C["orange_light"]) if on else lit("", shd, defs),
                  outline(C["orange_light"]) if on else outline(shd), 4))
    o.append(path("M46,30 L26,118", "none", C["white"], 6, extra=' opacity="0.5"'))
    if on:
        o.append(path("M10,130 L140,130 L150,150 L0,150 Z", C["flame_yellow"], extra=' opacity="0.35"'))
    return "".join(o)


def build_appliances():
    for name, fn, w, h in (("spr_appliance_fan", fan_frame, 180, 260), ("spr_appliance_lightA", lightA_frame, 180, 240),
                           ("spr_appliance_aircon", aircon_frame, 290, 110), ("spr_appliance_tv", tv_frame, 250, 190),
                           ("spr_appliance_lightB", lightB_frame, 150, 270)):
        d = Defs()
        write_strip(name, w, h, [fn(False, d), fn(True, d)], d)


def build_icon_electricity():
    d = Defs()
    y = C["flame_yellow"]
    o = [circle(40, 40, 34, C["cream"], outline(C["orange_light"]), 5),
         path("M46,10 L22,44 L38,44 L32,70 L58,34 L42,34 Z", d.lin(y, C["orange_light"]), C["orange_dark"], 4)]
    write_strip("spr_icon_electricity", 80, 80, [shadowed("".join(o))], d)


def build_bg_na():
    d = Defs()
    frames = [living_room(d)]
    for fn in ("factory_yard", "na_forest"):
        frames.append(globals()[fn](d) if fn in globals() else rect(0, 0, W, H, "#888888"))
    write_strip("spr_bg_game_na", W, H, frames, d)
