"""South American missions: the island coast, the city coast, the rainforest and their entities."""
import math
import random

from scenekit import (C, Defs, shade, mix, outline, lit, path, circle, ellipse, rect, line, g,
                      shadowed, smooth, wave_path, write_strip)
from nature import hill, cloud, pine, round_tree, bush, tuft, sun

W, H = 1920, 1080
HORIZON = 300


def sea_base(defs, horizon=HORIZON):
    o = [rect(0, 0, W, horizon + 10, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    o.append(rect(0, horizon, W, H - horizon, defs.lin(mix(C["ocean"], C["teal"], 0.3), C["ocean_deep"], 0, 0, 0, 1)))
    o.append(rect(0, horizon, W, 6, C["sky_light"], extra=' opacity="0.5"'))
    return o


def storm_cloud(cx, cy, s, defs):
    col = mix(C["smog"], C["ocean_deep"], 0.35)
    o = [ellipse(cx, cy, 170 * s, 50 * s, shade(col, 0.9)),
         circle(cx - 80 * s, cy - 30 * s, 60 * s, col), circle(cx + 10 * s, cy - 60 * s, 80 * s, col),
         circle(cx + 100 * s, cy - 26 * s, 56 * s, col),
         circle(cx - 10 * s, cy - 90 * s, 36 * s, shade(col, 1.15), extra=' opacity="0.6"')]
    for i in range(7):
        x = cx - 130 * s + i * 42 * s
        o.append(line(x, cy + 40 * s, x - 30 * s, cy + 150 * s, C["sky_light"], 5, extra=' opacity="0.45"'))
    return "".join(o)


def foam(y, x0, x1, amp=8):
    return path(wave_path(y, amp, 120, x0, x1), "none", C["white"], 6, extra=' opacity="0.75"')


# ---------------------------------------------------------------- island coast (mangrove mission)
def island_coast(defs):
    o = sea_base(defs)
    o.append(cloud(380, 280, 0.8, opacity=0.6))
    # the monsoon gathering out at sea
    o.append(storm_cloud(1380, 360, 1.0, defs))
    o.append(storm_cloud(1720, 440, 1.2, defs))
    # swell lines heading for the island
    for x0, y, ln in ((1090, 470, 220), (1300, 560, 300), (1120, 660, 180), (1420, 720, 260),
                      (1160, 830, 240), (1560, 900, 200), (1250, 990, 280)):
        o.append(foam(y, x0, x0 + ln, 6))
    return "".join(o)


ISLAND = [(70, 360), (150, 250), (420, 220), (700, 230), (930, 300), (1010, 460), (980, 640), (1000, 800),
          (900, 960), (620, 1010), (300, 1020), (90, 960), (30, 760), (50, 560)]


def island_scene(defs):
    o = []
    # shallow water ring and beach
    o.append('<path d="%s" fill="%s" transform="translate(-20 -10) scale(1.04)"/>' % (smooth(ISLAND), mix(C["teal"], C["sky_light"], 0.35)))
    o.append(path(smooth(ISLAND), defs.lin(C["sand"], C["sand_dark"], 0, 0, 0, 1)))
    # the muddy shore where mangroves grow
    mud = [(150, 290), (420, 260), (700, 270), (890, 330), (930, 480), (900, 640), (920, 790), (820, 920),
           (560, 950), (300, 960), (130, 900), (100, 720), (110, 480)]
    o.append(path(smooth(mud), defs.lin(mix(C["sand_dark"], C["wood"], 0.35), mix(C["wood"], C["wood_dark"], 0.3), 0, 0, 0, 1)))
    rnd = random.Random(9)
    for _ in range(40):
        x, y = rnd.randint(160, 860), rnd.randint(300, 900)
        o.append(ellipse(x, y, rnd.randint(14, 30), 5, shade(C["wood"], 0.8), extra=' opacity="0.4"'))
    for _ in range(16):
        x, y = rnd.randint(180, 860), rnd.randint(320, 900)
        o.append(ellipse(x, y, rnd.randint(20, 40), 7, mix(C["teal"], C["sky"], 0.3), extra=' opacity="0.45"'))
    # palm trees on the beach at the back
    for x, y, lean in ((110, 420, -1), (960, 420, 1)):
        o.append(path("M%d,%d q%d,-80 %d,-180" % (x, y, 30 * lean, 20 * lean), "none", C["wood"], 16))
        tx, ty = x + 20 * lean, y - 180
        for a in (-160, -120, -60, -20, 20):
            r = math.radians(a)
            o.append(path("M%d,%d q%.1f,%.1f %.1f,%.1f" % (tx, ty, 50 * math.cos(r), 50 * math.sin(r) - 30,
                                                         100 * math.cos(r), 100 * math.sin(r) + 10),
                          "none", C["leaf"], 14))
        o.append(circle(tx, ty + 6, 10, C["wood_dark"]))
    # a little hut near the seed pile
    o.append(rect(60, 770, 70, 50, C["wood"], 4) + path("M50,774 L95,730 L140,774 Z", C["sand_dark"]))
    return "".join(o)


def build_bg_sa_g1():
    d = Defs()
    write_strip("spr_bg_sa_g1", W, H, [island_scene(d)], d)


def build_indicatorA():
    d = Defs()
    o = [ellipse(60, 66, 40, 22, shade(C["wood_dark"], 0.9), outline(C["wood_dark"]), 4),
         ellipse(60, 62, 30, 14, shade(C["wood_dark"], 0.7)),
         '<circle cx="60" cy="60" r="52" fill="none" stroke="%s" stroke-width="8" stroke-dasharray="18 10" '
         'stroke-linecap="round"/>' % C["orange_light"],
         '<circle cx="60" cy="60" r="52" fill="none" stroke="%s" stroke-width="2" opacity="0.8"/>' % C["orange_dark"],
         path("M60,18 L60,44 M50,34 L60,44 L70,34", "none", C["orange"], 7)]
    write_strip("spr_indicatorA", 120, 120, ["".join(o)], d)


def propagule(x, y, ang, ln, defs):
    """One mangrove seedling pod: long, green, with a brown tip."""
    c = C["leaf"]
    return ('<g transform="rotate(%s %s %s)">%s%s</g>' % (
        ang, x, y,
        rect(x - 7, y - ln, 14, ln, defs.lin(C["grass_light"], C["leaf_dark"], 0, 0, 1, 0), 7, outline(c), 3),
        ellipse(x, y - 4, 6, 8, C["wood"])))


def build_seed():
    d = Defs()
    o = []
    # pods leaning out of a woven basket
    for x, a, ln in ((70, -24, 90), (92, -10, 104), (112, 4, 100), (132, 16, 92), (150, 28, 80), (100, -2, 70)):
        o.append(propagule(x, 96, a, ln, d))
    bc = C["wood"]
    o.append(path("M28,82 L172,82 L156,146 Q154,152 146,152 L54,152 Q46,152 44,146 Z", lit("", bc, d), outline(bc), 5))
    for y in (100, 118, 136):
        o.append(path("M36,%d L164,%d" % (y, y), "none", shade(bc, 0.8), 4))
    for x in range(50, 160, 18):
        o.append(line(x, 86, x + 2, 148, shade(bc, 1.15), 3, extra=' opacity="0.6"'))
    o.append(rect(22, 74, 156, 16, shade(bc, 1.1), 8, outline(bc), 4))
    write_strip("spr_seed", 200, 160, [shadowed("".join(o))], d)


def mangrove(k, defs):
    """Growth stage k of 5, standing on its mud mound with its foot at (90, 200)."""
    o = [ellipse(90, 204, 54, 12, shade(C["wood_dark"], 0.95), outline(C["wood_dark"]), 3)]
    trunk = C["wood"]
    if k == 0:
        o.append(propagule(90, 204, 0, 80, defs))
        o.append(path("M90,126 q-26,-14 -34,-2 q14,10 34,2 Z M90,126 q26,-14 34,-2 q-14,10 -34,2 Z", C["leaf"],
                      outline(C["leaf"]), 3))
        return "".join(o)
    # height and spread grow with the stage
    hgt = [0, 110, 138, 160, 176][k]
    crown = [0, 30, 42, 54, 66][k]
    roots = [0, 0, 2, 3, 4][k]
    top = 204 - hgt
    for i in range(roots):
        sx = 30 + 40 * i / max(1, roots - 1) if roots > 1 else 60
        sx = 90 - 44 + 88 * i / max(1, roots - 1)
        o.append(path("M90,%d Q%d,%d %d,204" % (204 - hgt * 0.45, (90 + sx) / 2, 204 - hgt * 0.5, sx), "none",
                      outline(trunk), 11))
        o.append(path("M90,%d Q%d,%d %d,204" % (204 - hgt * 0.45, (90 + sx) / 2, 204 - hgt * 0.5, sx), "none",
                      trunk, 6))
    o.append(path("M84,204 L86,%d L94,%d L96,204 Z" % (top + crown, top + crown), trunk, outline(trunk), 3))
    lc = C["leaf"]
    if k == 1:
        for a in (-50, -10, 30, 70):
            o.append('<ellipse cx="90" cy="%d" rx="10" ry="26" fill="%s" stroke="%s" stroke-width="3" '
                     'transform="rotate(%d 90 %d) translate(0 -20)"/>' % (top + 30, lc, outline(lc), a - 10, top + 30))
        return "".join(o)
    cy = top + crown
    blobs = [(90, cy - crown * 0.45, crown * 0.62), (90 - crown * 0.62, cy, crown * 0.55),
             (90 + crown * 0.62, cy, crown * 0.55), (90, cy + crown * 0.15, crown * 0.6)]
    o.append("".join(circle(x, y, r + 3, outline(C["leaf_dark"])) for x, y, r in blobs))
    o.append("".join(circle(x, y, r, C["leaf_dark"]) for x, y, r in blobs))
    # lit from the upper left: each puff shows a darker rim on its lower right
    o.append("".join(circle(x - r * 0.12, y - r * 0.14, r * 0.86, lc) for x, y, r in blobs))
    o.append(circle(90 - crown * 0.35, cy - crown * 0.62, crown * 0.22, C["grass_light"], extra=' opacity="0.8"'))
    if k == 4:
        # hanging seedlings: a grown mangrove makes new pods
        for x, y in ((56, cy + 30), (122, cy + 26), (96, cy + 46)):
            o.append(rect(x - 3, y, 6, 26, C["leaf"], 3, outline(C["leaf"]), 2))
    return "".join(o)


def build_seed_crop():
    d = Defs()
    write_strip("spr_seed_crop", 180, 220, [mangrove(k, d) for k in range(5)], d)


def build_bg_sa():
    d = Defs()
    frames = [island_coast(d)]
    for fn in ("city_coast", "rainforest"):
        frames.append(globals()[fn](d) if fn in globals() else rect(0, 0, W, H, "#888888"))
    write_strip("spr_bg_game_sa", W, H, frames, d)
