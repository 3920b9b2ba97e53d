"""Asian missions: the dry hillside, the recycling hall, the reef strip and their entities."""
import math
import random

from scenekit import (C, Defs, shade, mix, outline, lit, path, circle, ellipse, rect, line, g,
                 shadowed, smooth, wave_path, write_strip)
from nature import hill, cloud, pine, round_tree, bush, tuft, sun

W, H = 1920, 1080


# ---------------------------------------------------------------- fire hillside
def hillside(defs):
    rnd = random.Random(11)
    o = [rect(0, 0, W, H, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    o.append(sun(250, 330, 70, defs))
    o.append(cloud(620, 340, 1.0, opacity=0.75))
    o.append(cloud(1480, 300, 1.3, opacity=0.7))
    # karst peaks far away, hazy
    far = mix(C["sky"], C["ocean"], 0.35)
    far = mix(far, C["sky_light"], 0.35)
    pts = [(0, 520), (90, 430), (170, 400), (240, 470), (330, 380), (420, 350), (500, 440),
           (600, 500), (700, 420), (780, 380), (860, 460), (980, 500), (1080, 410), (1160, 360),
           (1240, 420), (1330, 480), (1440, 400), (1530, 370), (1610, 440), (1720, 470),
           (1820, 400), (1920, 430)]
    o.append(hill(pts, far))
    mid_far = mix(far, C["leaf"], 0.3)
    o.append(hill([(0, 560), (200, 500), (420, 540), (640, 490), (900, 550), (1150, 500),
                   (1380, 540), (1620, 490), (1920, 530)], mid_far))
    # terraced dry hills in the middle distance
    t1 = mix(C["grass_light"], C["sand_dark"], 0.45)
    o.append(hill([(0, 600), (260, 540), (520, 580), (760, 610), (1000, 575), (1260, 530),
                   (1520, 560), (1760, 590), (1920, 570)], t1))
    for k in range(4):
        y = 575 + k * 14
        o.append(path(wave_path(y, 8, 700, 0, W, phase=k * 0.6), "none", shade(t1, 0.9), 3,
                      extra=' opacity="0.5"'))
    # a small pagoda on the right ridge
    px, py = 1560, 560
    roof = C["wood_dark"]
    o.append(rect(px - 16, py - 40, 32, 40, C["cream"]))
    o.append(path("M%d,%d L%d,%d L%d,%d Q%d,%d %d,%d Z" % (px - 44, py - 36, px, py - 62, px + 44, py - 36,
                                                          px, py - 44, px - 44, py - 36), roof))
    o.append(rect(px - 12, py - 84, 24, 24, C["cream"]))
    o.append(path("M%d,%d L%d,%d L%d,%d Q%d,%d %d,%d Z" % (px - 34, py - 80, px, py - 104, px + 34, py - 80,
                                                          px, py - 88, px - 34, py - 80), roof))
    o.append(line(px, py - 104, px, py - 120, roof, 4))
    # distant trees on the ridge
    for x in (140, 330, 400, 880, 1180, 1240, 1700, 1780):
        o.append(pine(x, 600 + rnd.randint(-20, 10), rnd.randint(70, 100), shade(C["leaf_dark"], 1.25)))
    # foreground dry slope where the fires break out
    fg1 = mix(C["sand"], C["grass_light"], 0.25)
    fg2 = C["sand_dark"]
    o.append(hill([(0, 640), (300, 610), (640, 630), (980, 600), (1320, 620), (1640, 600), (1920, 620)],
                  defs.lin(fg1, fg2, 0, 0, 0, 1)))
    o.append(hill([(0, 820), (400, 780), (900, 800), (1400, 770), (1920, 790)],
                  defs.lin(mix(fg1, fg2, 0.45), shade(fg2, 0.95), 0, 0, 0, 1)))
    # gentle terraces on the slope
    for y, ph in ((700, 0.3), (880, 1.7), (990, 2.4)):
        o.append(path(wave_path(y, 10, 900, 0, W, phase=ph), "none", shade(fg2, 0.9), 4,
                      extra=' opacity="0.35"'))
    # dry grass tufts, sparse so fires stand out
    for _ in range(70):
        x = rnd.randint(20, 1900)
        y = rnd.randint(650, 1070)
        if x > 1460 and y > 860:
            continue
        o.append(tuft(x, y, rnd.uniform(0.9, 1.5), shade(C["wood"], 1.1), 0.45))
    # framing trees and bamboo at the edges, out of the fire field
    o.append(pine(60, 700, 260, shade(C["leaf_dark"], 1.05)))
    o.append(pine(1880, 690, 240, shade(C["leaf_dark"], 1.05)))
    for i, x in enumerate((110, 138, 160)):
        h = 360 - i * 40
        o.append(line(x, 760, x + 10, 760 - h, shade(C["leaf"], 0.9), 10))
        for j in range(1, 5):
            yy = 760 - h * j / 5
            o.append(line(x + 2 * j - 6, yy, x + 2 * j + 6, yy, shade(C["leaf"], 0.7), 10))
            o.append(path("M%d,%d q30,-10 50,6 q-30,4 -50,-6 Z" % (x + 2 * j, yy - 6), C["leaf"]))
    o.append(bush(1810, 760, 1.2, mix(C["leaf"], C["sand_dark"], 0.4)))
    o.append(bush(220, 790, 1.0, mix(C["leaf"], C["sand_dark"], 0.4)))
    return "".join(o)


# ---------------------------------------------------------------- fire
def fire_picture(defs):
    outer = ("M84,22 C92,50 112,62 118,86 C122,76 124,70 126,60 C142,86 148,120 142,148 "
             "C136,178 112,194 80,194 C48,194 20,176 18,144 C16,118 26,94 40,70 C44,86 48,94 56,100 "
             "C56,70 66,44 84,22 Z")

    def layer(s, fill, stroke=None):
        return ('<path d="%s" transform="translate(80 194) scale(%s) translate(-80 -194)" fill="%s"%s/>'
                % (outer, s, fill,
                   ' stroke="%s" stroke-width="%.1f" stroke-linejoin="round"' % (stroke, 4 / s) if stroke else ""))

    o = [ellipse(80, 186, 58, 12, C["fire"], extra=' opacity="0.25"'),
         layer(1.0, defs.lin(C["flame"], C["fire"], 0.2, 0, 0.8, 1), outline(C["fire"])),
         layer(0.74, defs.lin(C["flame_yellow"], C["flame"], 0.2, 0, 0.8, 1)),
         layer(0.46, defs.lin("#FFF6C8", C["flame_yellow"], 0.2, 0, 0.6, 1)),
         # highlight top-left
         path("M62,96 C60,78 70,58 80,46", "none", "#FFF6C8", 6, extra=' opacity="0.6"'),
         # two sparks
         circle(132, 44, 6, C["flame_yellow"], outline(C["flame"]), 2),
         circle(30, 52, 4.5, C["flame"], outline(C["flame"]), 2)]
    return "".join(o)


def build_fire():
    d = Defs()
    write_strip("spr_fire", 160, 200, [fire_picture(d)], d)



# ---------------------------------------------------------------- recycling hall
def recycle_arrows(cx, cy, r, col, sw):
    """The three chasing arrows, as a plain mark."""
    out = []
    for k in range(3):
        a0 = math.radians(-90 + k * 120 + 18)
        a1 = math.radians(-90 + k * 120 + 100)
        x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
        x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
        out.append('<path d="M%.1f,%.1f A%s,%s 0 0 1 %.1f,%.1f" fill="none" stroke="%s" stroke-width="%s" '
                   'stroke-linecap="round"/>' % (x0, y0, r, r, x1, y1, col, sw))
        # arrow head pointing along the arc
        tx, ty = -math.sin(a1), math.cos(a1)
        nx, ny = math.cos(a1), math.sin(a1)
        hs = sw * 1.3
        out.append(path("M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f Z" % (
            x1 + tx * hs * 1.2, y1 + ty * hs * 1.2, x1 + nx * hs, y1 + ny * hs, x1 - nx * hs, y1 - ny * hs), col,
            col, 2))
    return "".join(out)


BELT_TOP = 790


def hall(defs):
    wall = defs.lin(mix(C["cream"], C["teal"], 0.18), mix(C["cream"], C["teal"], 0.32), 0, 0, 0, 1)
    o = [rect(0, 0, W, 640, wall)]
    # roof beams and skylight strip, kept quiet under the header
    o.append(rect(0, 0, W, 120, mix(C["teal"], C["ocean_deep"], 0.35)))
    for x in range(60, W, 240):
        o.append(rect(x, 20, 160, 80, defs.lin(C["sky_light"], C["sky"], 0, 0, 0, 1), 8))
    o.append(rect(0, 120, W, 24, shade(C["teal"], 0.8)))
    # wall panels
    for x in range(0, W + 1, 160):
        o.append(rect(x - 2, 144, 4, 496, shade(mix(C["cream"], C["teal"], 0.3), 0.93)))
    # tall windows at both ends
    for x0 in (1620,):
        o.append(rect(x0, 200, 240, 320, mix(C["teal"], C["ocean_deep"], 0.3), 16))
        o.append(rect(x0 + 14, 214, 212, 292, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1), 8))
        o.append(hill([(x0 + 14, 470), (x0 + 80, 430), (x0 + 160, 455), (x0 + 226, 425)], C["grass_light"], 506))
        o.append(rect(x0 + 117, 214, 6, 292, mix(C["teal"], C["ocean_deep"], 0.3)))
        o.append(rect(x0 + 14, 357, 212, 6, mix(C["teal"], C["ocean_deep"], 0.3)))
    # a big recycling mark painted on the wall above the bins
    # platform the sorting bins stand on
    o.append(rect(380, 512, 1260, 40, mix(C["wood"], C["sand_dark"], 0.3), 10))
    o.append(rect(380, 512, 1260, 10, shade(mix(C["wood"], C["sand_dark"], 0.3), 1.15), 6))
    o.append(rect(400, 552, 1220, 14, shade(C["wood_dark"], 1.2), extra=' opacity="0.35"'))
    # floor
    floor = defs.lin(mix(C["sand"], C["locked"], 0.35), mix(C["sand_dark"], C["locked"], 0.4), 0, 0, 0, 1)
    o.append(rect(0, 640, W, 440, floor))
    o.append(rect(0, 636, W, 10, shade(mix(C["sand_dark"], C["locked"], 0.4), 0.85)))
    for y in (720, 840, 990):
        o.append(rect(0, y, W, 3, shade(mix(C["sand_dark"], C["locked"], 0.4), 0.9), extra=' opacity="0.5"'))
    # bales of sorted paper, plastic and compost stored under the bins' shelf (the corner under
    # the window stays bare: the trash lesson's NEXT box stands there)
    def bale(x, y, col):
        return rect(x, y, 110, 76, col, 10, outline(col), 4) + line(x + 8, y + 27, x + 102, y + 27, outline(col), 3) + \
            line(x + 8, y + 51, x + 102, y + 51, outline(col), 3)
    o.append(bale(1256, 562, mix(C["ocean"], C["cream"], 0.45)))
    o.append(bale(1372, 562, mix(C["flame_yellow"], C["cream"], 0.35)))
    o.append(bale(1488, 562, mix(C["leaf"], C["cream"], 0.4)))
    o.append(rect(20, 180, 280, 200, C["cream"], 18, shade(C["sand_dark"], 1.0), 6))
    o.append(recycle_arrows(160, 280, 60, C["leaf"], 16))
    # hopper that drops the trash onto the belt
    hx = 211
    hop = mix(C["teal"], C["ocean_deep"], 0.2)
    o.append(path("M%d,%d L%d,%d L%d,%d L%d,%d Z" % (hx - 130, 470, hx + 130, 470, hx + 70, 640, hx - 70, 640),
                  defs.lin(shade(hop, 1.15), shade(hop, 0.9), 0, 0, 1, 0)))
    o.append(rect(hx - 140, 452, 280, 26, shade(hop, 0.8), 8))
    o.append(rect(hx - 74, 636, 148, 24, shade(hop, 0.75), 6))
    o.append(path("M%d,%d L%d,%d" % (hx - 98, 500, hx - 52, 620), "none", shade(hop, 1.35), 8,
                  extra=' opacity="0.6"'))
    # conveyor
    x0, x1 = 140, 1760
    bt = BELT_TOP
    frame_c = mix(C["locked_dark"], C["teal"], 0.25)
    for x in range(x0 + 60, x1, 320):
        o.append(rect(x, bt + 56, 22, 1000 - bt - 56, shade(frame_c, 0.9)))
        o.append(rect(x - 14, 994, 50, 12, shade(frame_c, 0.8), 4))
    o.append(ellipse((x0 + x1) / 2, 1004, (x1 - x0) / 2, 10, C["ink"], extra=' opacity="0.12"'))
    o.append(rect(x0, bt, x1 - x0, 62, frame_c, 31))
    o.append(rect(x0 + 6, bt + 4, x1 - x0 - 12, 16, shade(C["ink"], 1.25), 8))
    for x in range(x0 + 31, x1 - 20, 62):
        o.append(circle(x, bt + 38, 16, shade(frame_c, 1.25)))
        o.append(circle(x, bt + 38, 6, shade(frame_c, 0.8)))
    # direction arrows on the belt side
    for x in range(x0 + 160, x1 - 120, 400):
        o.append(path("M%d,%d l26,0 l0,-10 l22,18 l-22,18 l0,-10 l-26,0 Z" % (x, bt + 30), C["flame_yellow"],
                      extra=' opacity="0.8"'))
    # the floor under the black bin, quietly shaded
    o.append(ellipse(1776, 1070, 170, 16, C["ink"], extra=' opacity="0.15"'))
    return "".join(o)


# ---------------------------------------------------------------- reef sea strip (tiles at 1920)
SURFACE = 290


def wrap3(fn, x, *a):
    """Draw a decoration three times, one period apart, so the strip tiles seamlessly."""
    return "".join(fn(x + dx, *a) for dx in (-W, 0, W))


def periodic_ridge(base, terms, bottom):
    """A ridge made only of sines whose periods divide 1920: it joins itself at the edges."""
    pts = []
    for i in range(0, 97):
        x = W * i / 96
        y = base + sum(a * math.sin(2 * math.pi * k * x / W + p) for a, k, p in terms)
        pts.append((x, y))
    d = "M" + " L".join("%.1f,%.1f" % p for p in pts) + " L%d,%d L0,%d Z" % (W, bottom, bottom)
    return d


def sea(defs):
    o = [rect(0, 0, W, SURFACE + 20, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    for x, y, s in ((260, 190, 0.9), (980, 230, 1.2), (1560, 170, 0.8)):
        o.append(wrap3(lambda xx, yy, ss: cloud(xx, yy, ss, opacity=0.8), x, y, s))
    # distant island on the horizon
    o.append(wrap3(lambda xx: path("M%d,%d q80,-46 170,-30 q60,-30 120,4 q40,6 60,26 Z" % (xx, SURFACE + 2),
                                   mix(C["leaf"], C["sky"], 0.5)), 1300))
    water = defs.lin(C["ocean"], C["ocean_deep"], 0, 0, 0, 1)
    o.append(path(periodic_ridge(SURFACE, [(5, 12, 0), (2.5, 24, 1.0)], H), water))
    # surface sheen band
    o.append(path(periodic_ridge(SURFACE + 10, [(5, 12, 0), (2.5, 24, 1.0)], SURFACE + 40),
                  C["sky_light"], extra=' opacity="0.18"'))
    # light rays from the surface
    for x in (120, 520, 860, 1240, 1620):
        o.append(wrap3(lambda xx: path("M%d,%d L%d,%d L%d,%d L%d,%d Z" % (
            xx, SURFACE + 10, xx + 90, SURFACE + 10, xx - 60, 980, xx - 220, 980), C["sky_light"],
            extra=' opacity="0.07"'), x))
    # far reef silhouettes
    o.append(path(periodic_ridge(900, [(40, 3, 0.5), (22, 7, 2.0), (12, 13, 1.0)], H),
                  mix(C["ocean_deep"], C["teal"], 0.25), extra=' opacity="0.8"'))
    o.append(path(periodic_ridge(960, [(26, 4, 2.5), (14, 9, 0.3), (8, 17, 1.5)], H),
                  mix(C["ocean_deep"], C["teal"], 0.45), extra=' opacity="0.8"'))
    # sea floor
    sand = defs.lin(C["sand"], C["sand_dark"], 0, 0, 0, 1)
    o.append(path(periodic_ridge(1010, [(12, 5, 0.0), (6, 11, 1.2)], H), sand))
    for x in range(0, W, 160):
        o.append(wrap3(lambda xx: path("M%d,%d q20,-8 40,0" % (xx, 1046), "none", C["sand_dark"], 4,
                                       extra=' opacity="0.6"'), x + (x // 160 % 2) * 40))

    # seaweed and rocks, wrapped
    def weed(x, h, col):
        return path("M%d,1030 C%d,%d %d,%d %d,%d" % (x, x - 30, 1030 - h * 0.4, x + 30, 1030 - h * 0.7, x - 6,
                                                       1030 - h), "none", col, 14)

    for x, h in ((90, 150), (130, 110), (700, 170), (735, 120), (1450, 140), (1820, 160)):
        o.append(wrap3(weed, x, h, mix(C["leaf"], C["teal"], 0.5)))

    def rock(x, s):
        col = mix(C["locked_dark"], C["ocean_deep"], 0.3)
        return path("M%d,1040 q%d,%d %d,%d q%d,%d %d,%d Z" % (x, 10 * s, -50 * s, 60 * s, -46 * s, 50 * s, 4 * s,
                                                           60 * s, 46 * s), col) + \
            path("M%d,%d q%d,%d %d,%d" % (x + 20 * s, 1040 - 30 * s, 16 * s, -14 * s, 40 * s, -14 * s), "none",
                 shade(col, 1.3), 5, extra=' opacity="0.6"')

    for x, s in ((400, 1.0), (1100, 1.3), (1700, 0.8)):
        o.append(wrap3(rock, x, s))
    # a few bubbles
    for x, y, r in ((300, 700, 8), (320, 650, 5), (1020, 560, 7), (1040, 520, 4), (1580, 760, 9), (1600, 700, 5)):
        o.append(wrap3(lambda xx, yy, rr: circle(xx, yy, rr, "none", C["sky_light"], 3, extra=' opacity="0.5"'),
                       x, y, r))
    # a school of small fish far off
    for x, y in ((820, 520), (850, 540), (800, 550), (1880, 620), (1910, 600)):
        o.append(wrap3(lambda xx, yy: path("M%d,%d q14,-10 28,0 l12,-8 l0,16 l-12,-8 q-14,10 -28,0 Z" % (xx, yy),
                                           mix(C["ocean_deep"], C["sky"], 0.35)), x, y))
    return "".join(o)


def build_bg_asia():
    d = Defs()
    frames = [hillside(d)]
    for fn in ("hall", "sea"):
        frames.append(globals()[fn](d) if fn in globals() else rect(0, 0, W, H, "#888888"))
    write_strip("spr_bg_game_asia", W, H, frames, d)


# ---------------------------------------------------------------- trash and bins
PAPER, PLASTIC, ORGANIC = 0, 1, 2
BIN_COL = [C["ocean"], C["flame_yellow"], C["leaf"]]


def sym_paper(cx, cy, s, col, bg):
    """A sheet with a folded corner and lines of writing."""
    w, h, f = 52 * s, 66 * s, 16 * s
    x, y = cx - w / 2, cy - h / 2
    return (path("M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f L%.1f,%.1f L%.1f,%.1f Z" % (
        x, y, x + w - f, y, x + w, y + f, x + w, y + h, x, y + h), bg, col, 6 * s) +
        path("M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f" % (x + w - f, y, x + w - f, y + f, x + w, y + f), "none", col, 5 * s) +
        "".join(line(x + 10 * s, y + (24 + 12 * i) * s, x + w - 10 * s, y + (24 + 12 * i) * s, col, 5 * s)
                for i in range(3)))


def sym_bottle(cx, cy, s, col, bg):
    def p(dx, dy):
        return "%.1f,%.1f" % (cx + dx * s, cy + dy * s)
    d = ("M" + p(-8, -34) + " L" + p(8, -34) + " L" + p(8, -24) + " Q" + p(20, -18) + " " + p(20, -6) +
         " L" + p(20, 30) + " Q" + p(20, 38) + " " + p(12, 38) + " L" + p(-12, 38) + " Q" + p(-20, 38) + " " +
         p(-20, 30) + " L" + p(-20, -6) + " Q" + p(-20, -18) + " " + p(-8, -24) + " Z")
    return (path(d, bg, col, 6 * s) + rect(cx - 11 * s, cy - 44 * s, 22 * s, 12 * s, col, 3 * s) +
            line(cx - 20 * s, cy + 2 * s, cx + 20 * s, cy + 2 * s, col, 5 * s) +
            line(cx - 20 * s, cy + 16 * s, cx + 20 * s, cy + 16 * s, col, 5 * s))


def sym_apple(cx, cy, s, col, bg):
    d = ("M%.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f C%.1f,%.1f %.1f,%.1f %.1f,%.1f "
         "C%.1f,%.1f %.1f,%.1f %.1f,%.1f Z" % (
             cx, cy - 20 * s, cx + 20 * s, cy - 34 * s, cx + 36 * s, cy - 16 * s, cx + 32 * s, cy + 6 * s,
             cx + 28 * s, cy + 30 * s, cx + 12 * s, cy + 38 * s, cx, cy + 32 * s,
             cx - 12 * s, cy + 38 * s, cx - 28 * s, cy + 30 * s, cx - 32 * s, cy + 6 * s,
             cx - 36 * s, cy - 16 * s, cx - 20 * s, cy - 34 * s, cx, cy - 20 * s))
    leaf = path("M%.1f,%.1f q%.1f,-%.1f %.1f,-%.1f q-%.1f,%.1f -%.1f,%.1f Z" % (
        cx + 2 * s, cy - 24 * s, 6 * s, 18 * s, 24 * s, 20 * s, 2 * s, 16 * s, 24 * s, 20 * s), col, col, 3 * s)
    return path(d, bg, col, 6 * s) + leaf


SYMBOLS = [sym_paper, sym_bottle, sym_apple]


def trash_piece(k, defs):
    if k == 0:   # folded newspaper
        p = C["cream"]
        o = path("M18,30 L96,20 L104,88 L26,100 Z", lit("", mix(p, C["locked"], 0.2), defs), outline(mix(p, C["locked"], 0.3)))
        o += path("M60,26 L66,94", "none", outline(mix(p, C["locked"], 0.3)), 3)
        o += rect(0, 0, 0, 0, "none")
        o += path("M28,40 L54,37 L57,58 L31,61 Z", mix(C["ocean"], C["cream"], 0.4))
        for i in range(4):
            o += line(72, 38 + 12 * i, 94, 35 + 12 * i, C["locked_dark"], 4)
        for i in range(2):
            o += line(33, 72 + 12 * i, 56, 69 + 12 * i, C["locked_dark"], 4)
        return o
    if k == 1:   # water bottle
        b = mix(C["sky"], C["white"], 0.2)
        o = path("M48,22 h24 v12 q18,8 18,28 v38 q0,12 -12,12 h-36 q-12,0 -12,-12 v-38 q0,-20 18,-28 Z",
                 lit("", b, defs), outline(C["sky"]))
        o += rect(44, 10, 32, 16, C["ocean"], 4, outline(C["ocean"]), 4)
        o += rect(30, 60, 60, 22, C["ocean"], 2, outline(C["ocean"]), 3)
        o += path("M40,44 q-4,10 -4,30", "none", C["white"], 6, extra=' opacity="0.8"')
        return o
    if k == 2:   # apple core
        a = C["cream"]
        red = C["wrong"]
        o = path("M34,24 q26,-10 52,0 q-14,18 -12,38 q2,22 14,36 q-28,10 -54,0 q12,-14 12,-36 q0,-20 -12,-38 Z",
                 lit("", a, defs), outline(C["sand_dark"]))
        o += path("M34,24 q26,-10 52,0 q-10,4 -26,4 q-16,0 -26,-4 Z", red, outline(red), 4)
        o += path("M34,98 q26,10 54,0 q-12,-4 -28,-4 q-16,0 -26,4 Z", red, outline(red), 4)
        o += ellipse(56, 58, 3, 6, C["wood_dark"]) + ellipse(66, 62, 3, 6, C["wood_dark"])
        o += path("M60,20 q2,-8 -2,-14", "none", C["wood_dark"], 6)
        o += path("M60,14 q12,-10 22,-4 q-10,10 -22,4 Z", C["leaf"], outline(C["leaf"]), 3)
        return o
    if k == 3:   # cardboard box
        cb = mix(C["sand_dark"], C["wood"], 0.35)
        o = path("M16,44 L60,30 L104,44 L104,96 L60,110 L16,96 Z", lit("", cb, defs), outline(cb))
        o += path("M16,44 L60,58 L104,44 M60,58 L60,110", "none", outline(cb), 4)
        o += path("M16,44 L4,30 L48,18 L60,30 Z", shade(cb, 1.1), outline(cb), 4)
        o += path("M104,44 L116,30 L72,18 L60,30 Z", shade(cb, 0.95), outline(cb), 4)
        o += path("M30,66 L46,71 M30,76 L42,80", "none", shade(cb, 0.7), 4)
        return o
    if k == 4:   # cup with a straw
        cup = mix(C["orange_light"], C["white"], 0.35)
        o = line(66, 30, 82, 6, C["wrong"], 7)
        o += path("M30,34 L90,34 L82,108 L38,108 Z", lit("", cup, defs), outline(C["orange_light"]))
        o += rect(24, 24, 72, 14, C["white"], 6, outline(C["locked"]), 4)
        o += path("M36,60 L84,60 L81,84 L39,84 Z", C["teal"])
        o += path("M44,44 L48,98", "none", C["white"], 5, extra=' opacity="0.8"')
        return o
    if k == 5:   # banana peel
        y = C["flame_yellow"]
        o = path("M58,40 q-22,12 -34,46 q-2,8 6,6 q18,-22 30,-28 Z", lit("", y, defs), outline(y))
        o += path("M62,40 q24,10 36,46 q2,8 -6,6 q-18,-22 -30,-28 Z", lit("", y, defs), outline(y))
        o += path("M50,48 q10,30 8,56 q4,6 10,0 q2,-30 -6,-58 Z", shade(y, 1.1), outline(y))
        o += path("M48,48 q12,-8 20,0 q-2,-20 -8,-30 q-6,6 -12,30 Z", lit("", y, defs), outline(y))
        o += rect(56, 12, 8, 10, C["wood_dark"], 2)
        o += path("M30,84 q6,-12 16,-20 M90,84 q-6,-12 -16,-20", "none", C["wood"], 3, extra=' opacity="0.6"')
        return o
    if k == 6:   # letter in an envelope
        p = C["cream"]
        po = mix(C["sand_dark"], C["locked"], 0.4)
        o = path("M12,34 L108,26 L112,92 L16,100 Z", lit("", p, defs), po)
        o += path("M12,34 L62,70 L108,26", "none", po, 4)
        o += path("M16,100 L50,62 M112,92 L76,58", "none", po, 3)
        o += rect(80, 36, 18, 20, C["ocean"], 2, outline(C["ocean"]), 3)
        return o
    if k == 7:   # detergent bottle with a handle
        t = C["teal"]
        o = path("M30,40 q0,-10 10,-12 l12,-2 v-10 h20 v10 l14,2 q10,2 10,14 v56 q0,12 -12,12 h-42 q-12,0 -12,-12 Z",
                 lit("", t, defs), outline(t))
        o += path("M70,36 h14 q8,0 8,8 v16 q0,8 -8,8 h-14", "none", outline(t), 5)
        o += rect(50, 8, 24, 12, C["orange_light"], 3, outline(C["orange_light"]), 4)
        o += rect(38, 62, 44, 32, C["white"], 6, outline(C["locked"]), 3)
        o += circle(60, 78, 8, C["sky"])
        return o
    # 8: fish bones
    b = C["cream"]
    bo = mix(C["locked"], C["sand_dark"], 0.4)
    o = path("M18,60 q14,-24 30,-8", "none", bo, 5)
    o += path("M14,60 q10,-20 30,-20 q12,0 16,20 q-4,20 -16,20 q-20,0 -30,-20 Z", b, bo, 4)
    o += circle(30, 56, 5, C["ink"])
    o += line(58, 60, 100, 60, b, 9) + line(58, 60, 100, 60, bo, 2, extra=' opacity="0.4"')
    for x in (66, 78, 90):
        o += path("M%d,44 q6,16 0,32" % x, "none", b, 7)
    o += path("M100,60 l14,-16 v32 Z", b, bo, 4)
    return o


def build_trash():
    d = Defs()
    frames = [shadowed(trash_piece(k, d)) for k in range(9)]
    write_strip("spr_trash", 120, 120, frames, d)


def bin_picture(k, defs):
    col = BIN_COL[k]
    dark = outline(col)
    o = []
    # wheels behind the body
    o.append(circle(64, 256, 16, C["ink"], shade(C["ink"], 1.4), 4))
    o.append(circle(176, 256, 16, C["ink"], shade(C["ink"], 1.4), 4))
    # body: a slightly tapered wheelie bin
    o.append(path("M30,76 L210,76 L196,250 Q194,262 182,262 L58,262 Q46,262 44,250 Z", lit("", col, defs), dark, 5))
    o.append(path("M58,92 L66,240", "none", shade(col, 1.3), 8, extra=' opacity="0.6"'))
    # lid with a handle, hinged at the back
    o.append(rect(86, 22, 68, 22, "none", 10, dark, 8))
    o.append(rect(18, 40, 204, 40, lit("", shade(col, 0.92), defs), 16, dark, 5))
    o.append(rect(30, 46, 120, 8, shade(col, 1.25), 4, extra=' opacity="0.6"'))
    # symbol badge
    o.append(circle(120, 166, 62, C["cream"], dark, 5))
    o.append(SYMBOLS[k](120, 166, 1.25, dark, C["white"]))
    return shadowed("".join(o))


def build_trashbin():
    d = Defs()
    write_strip("spr_trashbin", 240, 280, [bin_picture(k, d) for k in range(3)], d)


def build_black_trashbin():
    d = Defs()
    body = shade(C["ink"], 1.25)
    dark = C["ink"]
    o = []
    # dark inside of the open top: pieces fall in behind the front
    o.append(path("M26,64 L274,64 L268,92 L32,92 Z", shade(C["ink"], 0.8)))
    # front, drawn over the falling pieces
    o.append(path("M20,76 L280,76 L262,262 Q260,274 246,274 L54,274 Q40,274 38,262 Z",
                  d.lin(shade(body, 1.2), shade(body, 0.95), 0.2, 0, 0.8, 1), dark, 5))
    o.append(rect(10, 60, 280, 30, shade(body, 1.15), 14, dark, 5))
    o.append(path("M50,104 L60,250", "none", shade(body, 1.6), 8, extra=' opacity="0.4"'))
    # a crossed-out heart says: things dropped here are lost
    o.append(circle(150, 176, 56, shade(body, 0.85), shade(body, 1.5), 4))
    hp = "M150,206 C116,182 108,160 122,146 C134,134 146,140 150,152 C154,140 166,134 178,146 C192,160 184,182 150,206 Z"
    o.append(path(hp, shade(C["wrong"], 0.9), outline(C["wrong"]), 4))
    o.append(line(116, 136, 184, 212, C["cream"], 9))
    write_strip("spr_black_trashbin", 300, 280, ["".join(o)], d)


# ---------------------------------------------------------------- corals (alive and bleached share shapes)
ALIVE = [C["orange_light"], mix(C["flame_yellow"], C["orange_light"], 0.3), mix(C["leaf"], C["grass_light"], 0.3),
         mix(C["teal"], C["sky"], 0.25)]
BLEACHED = mix(C["white"], C["locked"], 0.12)


def branches(segs, col, width):
    """Chunky round branches: an outline pass, the fill and a lit left edge."""
    o = []
    for x1, y1, x2, y2 in segs:
        o.append(line(x1, y1, x2, y2, outline(col), width + 8))
    for x1, y1, x2, y2 in segs:
        o.append(line(x1, y1, x2, y2, col, width))
    for x1, y1, x2, y2 in segs:
        o.append(line(x1 - width * 0.22, y1, x2 - width * 0.22, y2 + width * 0.2, shade(col, 1.25), width * 0.28,
                      extra=' opacity="0.7"'))
    return "".join(o)


def coral_rock(dead):
    col = mix(C["locked_dark"], C["ocean_deep"], 0.25) if not dead else C["locked"]
    return (path("M28,220 Q34,186 74,184 Q110,172 150,184 Q192,186 196,220 Z", col, outline(col), 4) +
            path("M52,198 Q70,188 96,190", "none", shade(col, 1.3), 6, extra=' opacity="0.6"'))


def coral_shape(k, col, dead):
    o = [coral_rock(dead)]
    if k == 0:   # staghorn: chunky forking branches
        segs = [(110, 192, 110, 120), (110, 130, 70, 80), (70, 84, 56, 40), (70, 86, 94, 50),
                (110, 128, 150, 78), (150, 82, 142, 36), (150, 82, 178, 54), (110, 122, 112, 60),
                (90, 180, 48, 140), (48, 142, 36, 108), (132, 182, 176, 146), (176, 148, 190, 116)]
        o.append(branches(segs, col, 26))
        if not dead:
            for x, y in ((56, 40), (94, 50), (142, 36), (178, 54), (112, 60), (36, 108), (190, 116)):
                o.append(circle(x, y, 5, shade(col, 1.4)))
    elif k == 1:   # brain coral dome with grooves
        o.append(path("M22,200 Q20,84 112,76 Q204,84 200,200 Z", lit("", col, _CD[0]), outline(col), 5))
        grooves = ["M48,180 Q46,130 80,118 Q104,110 110,134 Q116,156 140,150",
                   "M70,190 Q72,158 96,152 Q120,146 130,172 Q138,190 164,182",
                   "M120,100 Q150,104 160,130 Q168,150 184,160",
                   "M60,110 Q84,94 104,100"]
        for d in grooves:
            o.append(path(d, "none", shade(col, 0.72), 6))
        o.append(path("M52,130 Q60,100 92,90", "none", shade(col, 1.3), 8, extra=' opacity="0.6"'))
    elif k == 2:   # sea fan on a short stalk
        fan = "M110,186 C40,176 10,120 22,70 C34,30 80,10 112,14 C150,10 194,34 202,78 C210,124 178,176 110,186 Z"
        o.append(path(fan, lit("", col, _CD[0])))
        o.append('<clipPath id="fan%d"><path d="%s"/></clipPath><g clip-path="url(#fan%d)">' % (int(dead), fan, int(dead)))
        for a in range(-70, 80, 20):
            r = math.radians(a - 90)
            o.append(line(110, 180, 110 + 92 * math.cos(r), 180 + 150 * math.sin(r), shade(col, 0.72), 5))
        for ry in (50, 90, 130):
            o.append(path("M%d,%d Q110,%d %d,%d" % (110 - ry * 0.7, 180 - ry * 0.9, 180 - ry * 1.35, 110 + ry * 0.7,
                                                    180 - ry * 0.9), "none", shade(col, 0.72), 4))
        o.append("</g>")
        o.append(path(fan, "none", outline(col), 5))
        o.append(line(110, 200, 110, 176, outline(col), 18))
        o.append(path("M40,90 Q52,48 96,30", "none", shade(col, 1.3), 8, extra=' opacity="0.5"'))
    else:   # tube coral: rounded pipes with open mouths
        tubes = [(52, 120, 26), (88, 70, 30), (128, 96, 28), (166, 130, 24), (108, 140, 22)]
        for x, top, r in tubes:
            o.append(rect(x - r, top, 2 * r, 196 - top, lit("", col, _CD[0]), r, outline(col), 5))
            o.append(ellipse(x, top + 8, r - 6, 8, shade(col, 0.6) if not dead else shade(col, 0.8)))
            o.append(line(x - r * 0.55, top + 24, x - r * 0.55, 186, shade(col, 1.3), 6, extra=' opacity="0.6"'))
    return "".join(o)


_CD = [None]


def coral_frame(k, dead, defs):
    _CD[0] = defs
    col = BLEACHED if dead else ALIVE[k]
    return coral_shape(k, col, dead)


def build_corals():
    for dead, name in ((False, "spr_a3_corals_alive"), (True, "spr_a3_corals_dead")):
        d = Defs()
        write_strip(name, 220, 220, [coral_frame(k, dead, d) for k in range(4)], d)


# ---------------------------------------------------------------- illegal boats, net bombs, submarine
WATERLINE = 132


def ship_frame(k, defs):
    hull = C["pollution"]
    cab = C["smog"]
    o = []
    if k == 0:   # trawler with a net boom
        o.append(line(230, 36, 290, 96, shade(hull, 0.7), 8))
        o.append(line(230, 36, 230, 112, shade(hull, 0.7), 8))
        o.append(rect(120, 56, 84, 62, lit("", cab, defs), 10, outline(cab), 4))
        o.append(rect(132, 68, 26, 22, C["ink"], 5))
        o.append(rect(168, 68, 26, 22, C["ink"], 5))
        o.append(rect(150, 30, 14, 30, shade(hull, 0.8), 3))
        o.append(path("M16,104 L304,104 L272,150 Q266,158 254,158 L70,158 Q54,158 46,148 Z",
                      lit("", hull, defs), outline(hull), 5))
        o.append(rect(30, 112, 262, 10, C["fire"], 4))
        # the hanging net
        o.append(path("M288,96 q24,20 10,50 q-22,8 -30,-14 Z", C["net"], outline(C["net"]), 4))
        o.append(path("M270,112 l24,20 M264,128 l26,-14 M280,100 l-4,46", "none", shade(C["net"], 1.4), 3))
        # pirate-style flag: a fish skeleton says "takes fish illegally"
        o.append(line(70, 104, 70, 30, shade(hull, 0.7), 6))
        o.append(path("M70,32 L120,40 L70,64 Z", C["ink"], shade(C["ink"], 1.3), 3))
        o.append(path("M78,46 q10,-8 22,-2 l10,-6 l0,14 l-10,-6 q-12,6 -22,0 Z", C["cream"]))
    else:   # fast boat with a launcher on deck
        o.append(rect(140, 62, 70, 48, lit("", cab, defs), 12, outline(cab), 4))
        o.append(path("M150,70 L186,70 L176,92 L150,92 Z", C["ink"]))
        o.append(path("M232,92 L268,46 L282,56 L248,100 Z", shade(C["net"], 0.9), outline(C["net"]), 4))
        o.append(circle(272, 48, 10, C["net"], outline(C["net"]), 3))
        o.append(path("M10,108 Q40,100 80,100 L310,100 L296,140 Q290,154 274,154 L70,154 Q30,150 10,108 Z",
                      lit("", hull, defs), outline(hull), 5))
        o.append(path("M34,114 L300,114 L297,124 L46,124 Z", C["fire"]))
        o.append(line(210, 100, 210, 40, shade(hull, 0.7), 6))
        o.append(path("M210,42 L250,48 L210,64 Z", C["ink"], shade(C["ink"], 1.3), 3))
        o.append(path("M218,52 L240,50", "none", C["cream"], 4))
    # the part below the waterline is seen through the water
    o.append(rect(0, WATERLINE, 320, 48, C["ocean"], extra=' opacity="0.55"'))
    o.append(path(wave_path(WATERLINE, 3, 40, 0, 320), "none", C["sky_light"], 4, extra=' opacity="0.8"'))
    return "".join(o)


def build_ships():
    d = Defs()
    write_strip("spr_a3_ships", 320, 180, [ship_frame(k, d) for k in range(2)], d)


def bombnet_frame(k, defs):
    # drawn nose towards the lower right: the game turns it by its direction + 45 degrees
    col = C["net"] if k == 0 else shade(C["net"], 0.85)
    o = [path("M14,22 L34,34 M22,12 L38,28 M8,34 L28,40", "none", C["sky_light"], 4, extra=' opacity="0.7"'),
         circle(46, 46, 24, lit("", col, defs), outline(col), 4)]
    o.append('<clipPath id="nc%d"><circle cx="46" cy="46" r="22"/></clipPath>' % k)
    grid = "".join(line(20 + 8 * i, 10, 20 + 8 * i - 30, 80, shade(col, 1.5), 3) +
                   line(20 + 8 * i - 30, 10, 20 + 8 * i, 80, shade(col, 1.5), 3) for i in range(9))
    o.append('<g clip-path="url(#nc%d)">%s</g>' % (k, grid))
    o.append(circle(64, 64, 9, C["locked_dark"], outline(C["locked_dark"]), 3))
    o.append(circle(38, 38, 6, C["white"], extra=' opacity="0.45"'))
    return "".join(o)


def build_bombnet():
    d = Defs()
    write_strip("spr_a3_bombnet", 80, 80, [bombnet_frame(k, d) for k in range(2)], d)


def build_submarine():
    d = Defs()
    body = mix(C["flame_yellow"], C["cream"], 0.25)
    bo = outline(C["orange_light"])
    o = [
        # propeller at the back
        rect(18, 82, 28, 36, C["locked"], 6, outline(C["locked"]), 4),
        path("M22,70 q-14,30 0,60 q10,-30 0,-60 Z", C["orange"], C["orange_dark"], 3),
        # periscope and tower
        path("M196,64 L196,18 L236,18", "none", bo, 14),
        path("M196,64 L196,18 L236,18", "none", C["teal"], 8),
        rect(150, 44, 96, 44, d.lin(shade(body, 1.12), shade(body, 0.92)), 18, bo, 4),
        # hull
        path("M44,100 C44,64 90,58 180,58 C270,58 338,70 340,104 C338,140 270,150 180,150 C90,150 44,136 44,100 Z",
             d.lin(shade(body, 1.12), shade(body, 0.9), 0.2, 0, 0.8, 1), bo, 5),
        path("M60,118 C120,134 250,136 334,114", "none", C["teal"], 12),
        path("M74,80 C110,70 160,68 200,70", "none", C["white"], 8, extra=' opacity="0.6"'),
    ]
    for x in (150, 210, 270):
        o.append(circle(x, 98, 17, C["sky_light"], C["teal"], 6))
        o.append(path("M%d,92 q4,-6 10,-6" % (x - 8), "none", C["white"], 4))
    # leaf emblem on the tower
    o.append(path("M184,74 q4,-20 28,-22 q-2,22 -28,22 Z", C["leaf"], outline(C["leaf"]), 3))
    o.append(circle(344, 104, 6, C["flame_yellow"], bo, 3))
    write_strip("spr_a3_submarine", 360, 200, ["".join(o)], d)
