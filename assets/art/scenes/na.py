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



# ---------------------------------------------------------------- factory yard
RIVER = 1000


def factory_yard(defs):
    rnd = random.Random(5)
    o = [rect(0, 0, W, H, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    o.append(sun(1500, 180, 60, defs))
    o.append(cloud(420, 520, 0.9, opacity=0.6))
    o.append(cloud(1620, 560, 1.1, opacity=0.6))
    far = mix(C["sky"], C["leaf"], 0.35)
    o.append(hill([(0, 640), (260, 590), (560, 620), (900, 580), (1240, 610), (1560, 570), (1920, 600)], far))
    # a far town on the hills, and trees before it, left of the corner where the clean-up
    # lesson's NEXT box stands (x 1600 to 1860): that corner is open grass and sky
    for i, x in enumerate(range(1350, 1560, 70)):
        hgt = 40 + (i * 37) % 60
        o.append(rect(x, 620 - hgt, 50, hgt + 20, mix(far, C["sky_light"], 0.4)))
    o.append(hill([(0, 720), (400, 690), (800, 710), (1200, 680), (1600, 700), (1920, 690)],
                  defs.lin(C["grass_light"], C["leaf"], 0, 0, 0, 1)))
    for x in (1400, 1510, 1700, 1820):
        y, size = 720 + rnd.randint(-10, 10), rnd.randint(120, 160)
        if x < 1560:
            o.append(round_tree(x, y, size))
    for _ in range(40):
        x, y = rnd.randint(0, 1900), rnd.randint(740, 980)
        if x > 1460 and y > 860:
            continue
        o.append(tuft(x, y, 1.2, shade(C["leaf"], 0.8), 0.5))
    # the river along the bottom that the chutes pour into
    o.append(path(wave_path(RIVER, 6, 480, 0, W, bottom=H), defs.lin(C["ocean"], C["ocean_deep"], 0, 0, 0, 1)))
    o.append(path(wave_path(RIVER - 4, 6, 480, 0, W), "none", mix(C["sand"], C["leaf"], 0.3), 10))
    for x in range(80, W, 260):
        o.append(path("M%d,%d q20,-6 40,0" % (x, RIVER + 40 + (x // 260 % 2) * 20), "none", C["sky_light"], 4,
                      extra=' opacity="0.5"'))
    return "".join(o)


CHUTES = [(310 + 400 * c, 900) for c in range(3)]


def factory_scene(defs):
    """The factory, its chimneys and the river wall, drawn over the yard."""
    o = []
    wall = mix(C["pollution"], C["sand_dark"], 0.3)
    roof = shade(C["pollution"], 0.8)
    # chimneys: clouds rise from their tops at y 540
    for x in (820, 960, 1100):
        o.append(path("M%d,560 L%d,560 L%d,700 L%d,700 Z" % (x - 30, x + 30, x + 38, x - 38),
                      defs.lin(shade(C["smog"], 1.1), shade(C["smog"], 0.85), 0, 0, 1, 0)))
        o.append(rect(x - 38, 548, 76, 22, shade(C["smog"], 0.75), 6))
        o.append(rect(x - 33, 600, 66, 14, C["fire"], 2, extra=' opacity="0.8"'))
        o.append(ellipse(x, 552, 28, 7, C["ink"], extra=' opacity="0.6"'))
    # the building with a saw-tooth roof
    bx0, bx1, by = 580, 1340, 680
    teeth = "".join("L%d,%d L%d,%d " % (x + 95, by - 36, x + 95, by) for x in range(bx0, bx1, 95))
    o.append(path("M%d,%d %s L%d,%d Z" % (bx0, by, teeth, bx1, by), roof))
    for x in range(bx0, bx1, 95):
        o.append(rect(x + 84, by - 30, 10, 28, C["sky_light"], extra=' opacity="0.7"'))
    o.append(rect(bx0, by, bx1 - bx0, 160, defs.lin(shade(wall, 1.08), shade(wall, 0.92), 0, 0, 0, 1)))
    for y in range(by + 20, by + 160, 26):
        o.append(rect(bx0, y, bx1 - bx0, 3, shade(wall, 0.85), extra=' opacity="0.5"'))
    for x in range(bx0 + 40, bx1 - 60, 120):
        o.append(rect(x, by + 30, 70, 46, shade(C["ink"], 1.3), 6))
        o.append(rect(x + 4, by + 34, 30, 38, C["sky_light"], 3, extra=' opacity="0.25"'))
    o.append(rect(1180, by + 90, 110, 70, shade(wall, 0.7), 6))
    # pipes from the building to the chutes
    pc = mix(C["locked_dark"], C["pollution"], 0.4)
    o.append(path("M600,800 L600,780 Q600,760 580,760 L330,760 Q310,760 310,780 L310,830", "none", shade(pc, 0.8), 34))
    o.append(path("M600,800 L600,780 Q600,760 580,760 L330,760 Q310,760 310,780 L310,830", "none", pc, 24))
    o.append(path("M710,840 L710,790", "none", shade(pc, 0.8), 34))
    o.append(path("M710,840 L710,790", "none", pc, 24))
    # concrete river wall the pipes come out of
    cw = mix(C["locked"], C["sand"], 0.35)
    o.append(path("M0,840 L1420,840 L1440,1006 L0,1006 Z", defs.lin(shade(cw, 1.05), shade(cw, 0.88), 0, 0, 0, 1)))
    o.append(rect(0, 830, 1426, 16, shade(cw, 1.12)))
    for x in range(0, 1420, 180):
        o.append(rect(x, 846, 3, 160, shade(cw, 0.85)))
    o.append(path("M1420,840 Q1500,860 1540,1006 L1440,1006 Z", mix(C["leaf"], C["sand_dark"], 0.3)))
    # a warning sign on the grass
    o.append(rect(1570, 760, 10, 90, C["wood_dark"]))
    o.append(path("M1575,700 L1615,770 L1535,770 Z", C["flame_yellow"], C["orange_dark"], 4))
    o.append(rect(1572, 722, 6, 26, C["ink"], 3) + circle(1575, 758, 4, C["ink"]))
    return "".join(o)


def build_bg_na_g3():
    d = Defs()
    write_strip("spr_bg_na_g3", W, H, [factory_scene(d)], d)


def build_chute():
    d = Defs()
    cw = mix(C["locked"], C["sand"], 0.35)
    o = [circle(180, 110, 66, shade(cw, 0.75), outline(cw), 5),
         circle(180, 110, 52, shade(C["ink"], 1.1)),
         path("M136,84 A52,52 0 0 1 206,62", "none", shade(cw, 1.3), 8, extra=' opacity="0.6"'),
         # drip stain under the mouth
         path("M150,176 q30,12 60,0 l-6,40 q-24,10 -48,0 Z", C["pollution"], extra=' opacity="0.35"')]
    write_strip("spr_polluted_water_chute", 360, 360, [shadowed("".join(o))], d)


WATER_COL = [mix(C["pollution"], C["wood_dark"], 0.3), mix(C["pollution"], C["locked_dark"], 0.35),
             mix(C["pollution"], C["leaf_dark"], 0.35)]


def water_frame(c, defs):
    col = WATER_COL[c]
    sway = (-14, 10, -6)[c]
    o = [ellipse(180, 318, 160 - 10 * c, 30, shade(col, 0.9), outline(col), 4),
         path("M140,120 C136,190 %d,250 120,316 L240,316 C%d,250 224,190 220,120 Z" % (128 + sway, 232 + sway),
              defs.lin(shade(col, 1.15), shade(col, 0.9), 0, 0, 1, 0)),
         circle(180, 110, 50, shade(col, 0.85)),
         path("M160,140 C158,200 %d,260 150,310" % (150 + sway), "none", shade(col, 1.35), 8, extra=' opacity="0.6"'),
         path("M204,150 C206,210 %d,260 214,306" % (214 + sway), "none", shade(col, 0.75), 6, extra=' opacity="0.6"')]
    if c == 1:   # an oily sheen on the pool
        o.append(path("M90,320 q40,-14 80,0 q40,14 80,0", "none", C["net"], 5, extra=' opacity="0.5"'))
        o.append(path("M110,330 q40,-10 70,0", "none", C["teal"], 4, extra=' opacity="0.5"'))
    return "".join(o)


def bubbles_frame(c, defs):
    rnd = random.Random(40 + c)
    col = mix(C["smog"], C["white"], 0.35)
    o = []
    for _ in range(14):
        x = rnd.randint(50, 310)
        y = rnd.randint(290, 340)
        r = rnd.randint(7, 16)
        o.append(circle(x, y, r, col, outline(C["smog"]), 3))
        o.append(circle(x - r * 0.35, y - r * 0.35, r * 0.3, C["white"], extra=' opacity="0.8"'))
    for _ in range(6):
        x = rnd.randint(150, 215)
        y = rnd.randint(150, 280)
        r = rnd.randint(5, 9)
        o.append(circle(x, y, r, col, outline(C["smog"]), 3))
    return "".join(o)


def build_polluted_water():
    d = Defs()
    write_strip("spr_polluted_water", 360, 360, [water_frame(c, d) for c in range(3)], d)
    d = Defs()
    write_strip("spr_polluted_water_bubble", 360, 360, [bubbles_frame(c, d) for c in range(3)], d)


def cloud_frame(k, defs):
    col = C["smog"]
    blobs = [
        [(70, 100, 54), (130, 70, 62), (200, 92, 52), (110, 118, 44), (176, 120, 40)],
        [(64, 96, 46), (120, 66, 56), (180, 60, 48), (226, 100, 40), (150, 116, 46)],
        [(80, 86, 58), (150, 74, 56), (214, 104, 44), (120, 120, 40)],
    ][k]
    outl = "".join(circle(x, y, r + 4, outline(col)) for x, y, r in blobs)
    # one fill for all puffs (a gradient per circle would show seams), shaded along the bottom
    body = "".join(circle(x, y, r, shade(col, 1.06)) for x, y, r in blobs)
    under = "".join(circle(x + 6, y + 10, r * 0.9, shade(col, 0.9)) for x, y, r in blobs)
    o = [outl, body, '<g clip-path="url(#cc%d)">%s</g>' % (k, under),
         '<clipPath id="cc%d">%s</clipPath>' % (k, "".join(circle(x, y, r, "#000") for x, y, r in blobs))]
    o.append("".join(circle(x - 4, y - 6, r * 0.86, shade(col, 1.06)) for x, y, r in blobs))
    # soft highlight on the upper-left puff
    x, y, r = blobs[1]
    o.append(circle(x - r * 0.3, y - r * 0.35, r * 0.35, C["white"], extra=' opacity="0.25"'))
    # a grumpy face: this cloud is bad for the air
    fx, fy = 140, 100
    o.append(path("M%d,%d l18,8 M%d,%d l-18,8" % (fx - 36, fy - 18, fx + 36, fy - 18), "none", C["ink"], 6))
    o.append(circle(fx - 24, fy - 2, 7, C["ink"]) + circle(fx + 24, fy - 2, 7, C["ink"]))
    o.append(path("M%d,%d q18,-14 36,0" % (fx - 18, fy + 26), "none", C["ink"], 6))
    return "".join(o)


def build_polluted_cloud():
    d = Defs()
    write_strip("spr_polluted_cloud", 280, 170, [cloud_frame(k, d) for k in range(3)], d)



# ---------------------------------------------------------------- North American forest (fire mission)
def na_forest(defs):
    rnd = random.Random(23)
    o = [rect(0, 0, W, H, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    o.append(sun(260, 320, 60, defs))
    o.append(cloud(1300, 330, 1.1, opacity=0.75))
    # rocky mountains with snow caps
    mcol = mix(C["ocean"], C["locked"], 0.5)
    mcol = mix(mcol, C["sky_light"], 0.25)
    for x, top, wdt in ((350, 330, 420), (820, 280, 500), (1300, 350, 440), (1700, 300, 420)):
        o.append(path("M%d,620 L%d,%d L%d,620 Z" % (x - wdt, x, top, x + wdt), mcol))
        o.append(path("M%d,620 L%d,%d L%d,620 Z" % (x, x, top, x + wdt), shade(mcol, 0.9)))
        o.append(path("M%d,%d L%d,%d L%d,%d L%d,%d L%d,%d L%d,%d Z" % (
            x - wdt * 0.22, top + 80, x, top, x + wdt * 0.22, top + 80, x + wdt * 0.1, top + 66,
            x, top + 90, x - wdt * 0.1, top + 70), C["white"]))
    # a calm lake under the mountains
    o.append(rect(0, 600, W, 60, mix(C["ocean"], C["sky"], 0.45)))
    o.append(rect(0, 612, W, 4, C["sky_light"], extra=' opacity="0.6"'))
    # far pine rows
    for row, (base, hgt, col) in enumerate(((640, 110, mix(C["leaf_dark"], C["sky"], 0.45)),
                                            (670, 140, mix(C["leaf_dark"], C["sky"], 0.2)))):
        x = -20 + row * 30
        while x < W + 40:
            o.append(pine(x, base + rnd.randint(-8, 8), hgt + rnd.randint(-20, 20), col, shade(col, 0.7)))
            x += rnd.randint(44, 70)
    # meadow where fires break out
    o.append(hill([(0, 680), (480, 660), (960, 690), (1440, 665), (1920, 680)],
                  defs.lin(mix(C["grass_light"], C["sand"], 0.35), mix(C["leaf"], C["sand_dark"], 0.35), 0, 0, 0, 1)))
    o.append(hill([(0, 880), (600, 850), (1200, 870), (1920, 850)],
                  defs.lin(mix(C["leaf"], C["sand_dark"], 0.3), mix(C["leaf"], C["sand_dark"], 0.45), 0, 0, 0, 1)))
    # a dirt path winding down
    o.append(path("M1000,684 C960,760 1120,800 1040,880 C980,950 1120,1020 1080,1080 L1200,1080 C1230,1010 1090,950 1150,880 "
                  "C1220,800 1060,760 1040,684 Z", mix(C["sand"], C["sand_dark"], 0.5), extra=' opacity="0.8"'))
    # a log cabin on the far left
    cx, cy = 1580, 690
    o.append(rect(cx - 70, cy - 60, 140, 62, C["wood"]))
    for y in range(cy - 56, cy, 14):
        o.append(rect(cx - 74, y, 148, 5, C["wood_dark"], 2, extra=' opacity="0.5"'))
    o.append(path("M%d,%d L%d,%d L%d,%d Z" % (cx - 90, cy - 58, cx, cy - 110, cx + 90, cy - 58), C["wood_dark"]))
    o.append(rect(cx - 14, cy - 40, 28, 40, C["wood_dark"]))
    o.append(rect(cx + 30, cy - 44, 24, 20, C["flame_yellow"], 3, extra=' opacity="0.8"'))
    for _ in range(60):
        x, y = rnd.randint(0, 1900), rnd.randint(700, 1070)
        if x > 1460 and y > 860:
            continue
        o.append(tuft(x, y, 1.3, shade(C["leaf_dark"], 1.1), 0.5))
    # big framing pines at the edges, outside the fire field
    o.append(pine(50, 900, 420))
    o.append(pine(140, 760, 300, shade(C["leaf_dark"], 1.1)))
    o.append(pine(1870, 880, 400))
    o.append(pine(1790, 730, 260, shade(C["leaf_dark"], 1.1)))
    o.append(bush(300, 720, 0.8, C["leaf"]))
    return "".join(o)


def build_bg_na():
    d = Defs()
    frames = [living_room(d)]
    for fn in ("factory_yard", "na_forest"):
        frames.append(globals()[fn](d) if fn in globals() else rect(0, 0, W, H, "#888888"))
    write_strip("spr_bg_game_na", W, H, frames, d)
