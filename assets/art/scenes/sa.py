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


def tapered(pts, w0, w1, shift=0.0, n=60):
    """A closed band along the smooth line through pts, w0 wide at the first point and w1 at the
    last; shift moves it off the line (negative: up)."""
    line_pts = []
    m = len(pts)
    for k in range(n + 1):
        t = k / n * (m - 1)
        i = min(int(t), m - 2)
        u = t - i
        p0, p1, p2, p3 = pts[max(i - 1, 0)], pts[i], pts[i + 1], pts[min(i + 2, m - 1)]
        x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * u + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * u * u +
                   (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * u ** 3)
        y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * u + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * u * u +
                   (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * u ** 3)
        line_pts.append((x, y))
    left, right = [], []
    for k, (x, y) in enumerate(line_pts):
        a = line_pts[max(k - 1, 0)]
        b = line_pts[min(k + 1, n)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dy) or 1
        nx, ny = -dy / ln, dx / ln
        w = (w0 + (w1 - w0) * (k / n) ** 0.8) / 2
        y += shift
        left.append((x + nx * w, y + ny * w))
        right.append((x - nx * w, y - ny * w))
    ring = left + right[::-1]
    return "M" + " L".join("%.1f %.1f" % q for q in ring) + " Z"


def island_scene(defs):
    # A low island of tidal mud: the sea meets it on the right and below, where the storm comes
    # from, and runs into it in channels between the planting rows; dry land is only the strip at
    # the back left, with the palms, the hut and the seed pile. The game's planting spots lie in
    # the rows (x 200 to 820, y 300 to 870), so the mangroves grow where the sea meets the land.
    o = []
    shallow = mix(C["teal"], C["sky_light"], 0.35)
    o.append('<path d="%s" fill="%s" transform="translate(-20 -10) scale(1.04)"/>' % (smooth(ISLAND), shallow))
    # the creeks run out into the shallow water around the island, not beyond it
    o.append('<clipPath id="islandEdge"><path d="%s" transform="translate(-20 -10) scale(1.04)"/></clipPath>'
             % smooth(ISLAND))
    o.append(path(smooth(ISLAND), defs.lin(mix(C["wood"], C["sand_dark"], 0.5), mix(C["wood"], C["wood_dark"], 0.3),
                                           0, 0, 0, 1)))
    # wet sand where the mud meets the shallow water
    o.append(path(smooth(ISLAND), "none", mix(C["sand"], C["sand_dark"], 0.4), 16, extra=' opacity="0.7"'))
    # the tide's channels, wide where they open to the sea and narrowing inland between the rows
    for pts in (((1040, 405), (860, 424), (700, 398), (540, 414), (380, 402), (250, 414)),
                ((1030, 585), (840, 572), (690, 594), (540, 578), (380, 590), (260, 582)),
                ((1010, 770), (820, 782), (660, 760), (520, 776), (360, 766))):
        creek = (path(tapered(pts, 86, 26), mix(C["wood"], C["sand_dark"], 0.25), extra=' opacity="0.55"') +
                 path(tapered(pts, 62, 12), shallow) +
                 path(tapered(pts, 20, 3, shift=-8), C["white"], extra=' opacity="0.3"'))
        o.append('<g clip-path="url(#islandEdge)">%s</g>' % creek)
    rnd = random.Random(9)
    spots = [(200, 330), (410, 300), (620, 300), (820, 340), (200, 500), (440, 485), (680, 480), (240, 675),
             (470, 670), (700, 660), (500, 870), (740, 860)]
    # ripples and shine of the wet mud, and tide pools clear of the spots
    for _ in range(46):
        x, y = rnd.randint(160, 900), rnd.randint(290, 930)
        o.append(ellipse(x, y, rnd.randint(14, 30), 5, shade(C["wood"], 0.78), extra=' opacity="0.45"'))
    for _ in range(26):
        x, y = rnd.randint(170, 900), rnd.randint(300, 920)
        if min((x - a) ** 2 + (y - b) ** 2 for a, b in spots) < 80 ** 2:
            continue
        o.append(ellipse(x, y, rnd.randint(18, 34), 7, shallow, extra=' opacity="0.8"'))
        o.append(ellipse(x - 4, y - 2, 8, 2, C["white"], extra=' opacity="0.5"'))
    # foam where the sea runs onto the mud
    for x0, y0, ln in ((985, 470, 40), (990, 680, 40), (975, 860, 46), (720, 990, 120), (420, 1005, 140)):
        o.append(path(wave_path(y0, 5, 60, x0 - ln, x0 + ln), "none", C["white"], 5, extra=' opacity="0.7"'))
    # dry land along the back left
    land = [(40, 980), (20, 760), (40, 540), (70, 360), (150, 262), (250, 236), (190, 300), (150, 420),
            (140, 600), (150, 800), (130, 960)]
    o.append(path(smooth(land), defs.lin(C["sand"], C["sand_dark"], 0, 0, 0, 1)))
    o.append(path(smooth([(45, 900), (35, 720), (60, 520), (85, 380), (140, 300), (120, 440), (110, 640),
                          (105, 860)]), mix(C["grass_light"], C["leaf"], 0.3)))
    for x, y in ((60, 560), (90, 470), (70, 660), (120, 330)):
        o.append(tuft(x, y, 1.0, shade(C["leaf"], 0.8), 0.8))
    # palm trees on the dry strip
    for x, y, lean in ((90, 430, 1), (70, 650, -1)):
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



# ---------------------------------------------------------------- city coast and the sea wall
WALL_A, WALL_B = (450, 515), (1110, 895)
_DX, _DY = (WALL_B[0] - WALL_A[0]), (WALL_B[1] - WALL_A[1])
_LEN = math.hypot(_DX, _DY)
DIR = (_DX / _LEN, _DY / _LEN)
NRM = (-DIR[1], DIR[0])          # points to the land, lower left


def along(t, off=0.0):
    """Point t units along the wall from its start, off units towards the land."""
    return (WALL_A[0] + DIR[0] * t + NRM[0] * off, WALL_A[1] + DIR[1] * t + NRM[1] * off)


def pts(ps):
    return " ".join("%.1f,%.1f" % p for p in ps)


def city_coast(defs):
    o = sea_base(defs, 290)
    o.append(cloud(1200, 200, 1.0, opacity=0.7))
    o.append(cloud(1650, 150, 0.8, opacity=0.6))
    # skyline of the city on the far shore, to the left
    rnd = random.Random(3)
    x = 0
    while x < 520:
        w = rnd.randint(50, 90)
        h = rnd.randint(90, 230)
        col = mix(C["ocean"], C["sky_light"], rnd.uniform(0.45, 0.6))
        o.append(rect(x, 300 - h, w, h + 10, col, 4))
        for wy in range(300 - h + 16, 290, 28):
            o.append(rect(x + 10, wy, w - 20, 8, C["sky_light"], 2, extra=' opacity="0.5"'))
        x += w + rnd.randint(4, 14)
    return "".join(o)


def wall_behind(defs):
    """The sea and the land behind the wall, and the footing the bricks stand on."""
    o = []
    # big waves rolling at the wall from the open sea: crests parallel to the wall
    sea_clip = [(330, 296), (1920, 296), (1920, 1080), (1190, 1080), along(_LEN, 0), along(0, 0)]
    o.append('<clipPath id="seaclip"><polygon points="%s"/></clipPath><g clip-path="url(#seaclip)">' % pts(sea_clip))
    for k, off in enumerate((-120, -250, -420, -620)):
        ps = []
        for i in range(61):
            t = -500 + (_LEN + 1000) * i / 60
            p = along(t, off + 8 * math.sin(t / 70 + k))
            ps.append(p)
        d = "M" + " L".join("%.1f,%.1f" % p for p in ps)
        o.append(path(d, "none", C["ocean_deep"], 22, extra=' opacity="0.25"'))
        o.append(path(d, "none", C["white"], 6, extra=' opacity="%.2f" stroke-dasharray="90 70"' % (0.85 - k * 0.15)))
    o.append("</g>")
    # the land (lower left) with its promenade
    land = [(0, 360), (300, 330), along(-20, 0), along(_LEN + 20, 0), (1200, 1080), (0, 1080)]
    o.append('<polygon points="%s" fill="%s"/>' % (pts(land), defs.lin(mix(C["sand"], C["locked"], 0.25),
                                                                       mix(C["sand_dark"], C["locked"], 0.3), 0, 0, 0, 1)))
    # headland and rocks at the ends of the wall
    rock = mix(C["locked_dark"], C["sand_dark"], 0.3)
    o.append('<polygon points="%s" fill="%s"/>' % (pts([(290, 320), (380, 350), along(-10, -30), along(-40, 40),
                                                        (300, 380)]), rock))
    e = along(_LEN, 0)
    o.append('<polygon points="%s" fill="%s"/>' % (pts([along(_LEN - 10, -20), (e[0] + 60, e[1] + 20), (1190, 1080),
                                                        (1130, 1080), along(_LEN + 10, 40)]), rock))
    # footing strip under the bricks
    foot = [along(-10, -46), along(_LEN + 10, -46), along(_LEN + 10, 40), along(-10, 40)]
    o.append('<polygon points="%s" fill="%s"/>' % (pts(foot), mix(C["locked"], C["sand"], 0.2)))
    o.append('<polygon points="%s" fill="%s" opacity="0.5"/>' % (pts([along(-10, -46), along(_LEN + 10, -46),
                                                                    along(_LEN + 10, -36), along(-10, -36)]),
                                                               C["white"]))
    # foam where the sea meets the footing
    o.append(path("M%.1f,%.1f L%.1f,%.1f" % (along(0, -54) + along(_LEN, -54)), "none", C["white"], 8,
                  extra=' opacity="0.7"'))
    # a paved street on the land side with a tiled pattern
    for d in range(100, 700, 90):
        a = along(-200, d)
        b = along(_LEN + 200, d)
        o.append(line(a[0], a[1], b[0], b[1], shade(C["sand_dark"], 0.9), 3, extra=' opacity="0.35"'))
    # houses of the city, well away from the wall
    rnd = random.Random(8)
    for i, (hx, hy) in enumerate(((40, 560), (170, 520), (60, 700), (300, 620))):
        col = [mix(C["orange_light"], C["cream"], 0.4), mix(C["teal"], C["cream"], 0.45),
               mix(C["sky"], C["cream"], 0.3), mix(C["leaf"], C["cream"], 0.5)][i]
        hw, hh = 120, rnd.randint(110, 150)
        o.append(rect(hx, hy - hh, hw, hh, col, 6))
        o.append(path("M%d,%d L%d,%d L%d,%d Z" % (hx - 10, hy - hh, hx + hw / 2, hy - hh - 46, hx + hw + 10, hy - hh),
                      mix(C["fire"], C["wood"], 0.5)))
        for wx in (hx + 16, hx + 70):
            o.append(rect(wx, hy - hh + 24, 32, 30, C["sky_light"], 4))
        o.append(rect(hx + 46, hy - 46, 28, 46, C["wood_dark"], 4))
    return "".join(o)


def wall_front(defs):
    """What stands in front of the wall: a low kerb and lamps along the promenade, palms."""
    o = []
    kerb = [along(-10, 44), along(_LEN + 10, 44), along(_LEN + 10, 64), along(-10, 64)]
    o.append('<polygon points="%s" fill="%s"/>' % (pts(kerb), mix(C["locked"], C["sand"], 0.1)))
    o.append('<polygon points="%s" fill="%s"/>' % (pts([along(-10, 58), along(_LEN + 10, 58), along(_LEN + 10, 64),
                                                        along(-10, 64)]), shade(C["locked"], 0.85)))
    for x, y in ((520, 1080), (760, 1080)):
        o.append(path("M%d,%d q-10,-80 10,-160" % (x, y), "none", C["wood"], 18))
        for a in (-160, -110, -70, -20):
            r = math.radians(a)
            o.append(path("M%d,%d q%.1f,%.1f %.1f,%.1f" % (x + 10, y - 160, 50 * math.cos(r), 50 * math.sin(r) - 30,
                                                         100 * math.cos(r), 100 * math.sin(r) + 16), "none",
                          C["leaf"], 16))
    return "".join(o)


def build_wall_overlay():
    d = Defs()
    write_strip("spr_bg_game_sa_g2_overlay", W, H, [wall_behind(d), wall_front(d)], d)


STONE = mix(C["sand_dark"], C["locked"], 0.35)


def block(col, defs):
    top = shade(col, 1.2)
    o = [path("M10,34 L30,12 L114,12 L110,36 Z", top, outline(col), 4),
         path("M110,36 L114,12 L114,80 L110,100 Z", shade(col, 0.82), outline(col), 4),
         rect(8, 34, 104, 68, lit("", col, defs), 8, outline(col), 4),
         path("M24,52 L60,52 M40,70 L92,70 M30,88 L70,88", "none", shade(col, 0.85), 4),
         path("M20,44 L20,92", "none", shade(col, 1.25), 5, extra=' opacity="0.7"')]
    return "".join(o)


def build_brick():
    d = Defs()
    # the gap marker stays inside the 95-unit slot spacing, so two open gaps side by side
    # along the wall never overlap
    gap = ['<rect x="24" y="22" width="72" height="70" rx="14" fill="%s" opacity="0.6" stroke="%s" '
           'stroke-width="6" stroke-dasharray="12 8"/>' % (C["cream"], C["orange"]),
           path("M60,42 L60,76 M43,59 L77,59", "none", C["orange"], 10)]
    write_strip("spr_brick", 120, 110, ["".join(gap), shadowed(block(STONE, d))], d)


def build_brick_container():
    d = Defs()
    wood = C["wood"]
    o = []
    # blocks stacked in the crate
    for x, y in ((30, 30), (100, 26), (64, 4)):
        o.append('<g transform="translate(%d %d) scale(0.9)">%s</g>' % (x, y, block(STONE, d)))
    o.append(rect(14, 92, 212, 96, lit("", wood, d), 10, outline(wood), 5))
    for y in (120, 152):
        o.append(line(20, y, 220, y, shade(wood, 0.8), 4))
    o.append(path("M24,100 L216,180 M216,100 L24,180", "none", shade(wood, 0.85), 8, extra=' opacity="0.6"'))
    o.append(rect(14, 92, 212, 14, shade(wood, 1.15), 6, outline(wood), 4))
    write_strip("spr_brick_container", 240, 200, [shadowed("".join(o))], d)



# ---------------------------------------------------------------- rainforest (animal rescue)
def rainforest(defs):
    rnd = random.Random(31)
    o = [rect(0, 0, W, H, defs.lin(mix(C["sky_light"], C["grass_light"], 0.3), mix(C["grass_light"], C["leaf"], 0.4), 0, 0, 0, 1))]
    # layers of canopy, far to near
    far = mix(C["leaf"], C["sky_light"], 0.45)
    o.append(hill([(0, 420), (200, 360), (420, 400), (640, 340), (880, 390), (1100, 330), (1340, 380), (1580, 340),
                   (1800, 390), (1920, 360)], far))
    for x in range(-40, W + 80, 110):
        o.append(circle(x, 380 + rnd.randint(-20, 20), rnd.randint(60, 90), shade(far, 0.96)))
    mid = mix(C["leaf"], C["leaf_dark"], 0.3)
    for x in (140, 520, 900, 1420, 1760):
        o.append(rect(x - 22, 300, 44, 320, mix(C["wood"], C["leaf_dark"], 0.4)))
    for x in range(-60, W + 80, 150):
        o.append(circle(x, 300 + rnd.randint(-30, 30), rnd.randint(80, 110), mid))
    # forest floor
    o.append(hill([(0, 600), (400, 570), (900, 590), (1400, 565), (1920, 585)],
                  defs.lin(mix(C["leaf"], C["sand_dark"], 0.35), mix(C["leaf_dark"], C["wood"], 0.35), 0, 0, 0, 1)))
    # a stream winding through
    o.append(path("M1920,700 C1700,690 1600,760 1380,770 C1200,776 1060,740 960,760 L960,790 C1070,774 1200,806 1380,800 "
                  "C1610,790 1720,730 1920,736 Z", mix(C["teal"], C["sky"], 0.3), extra=' opacity="0.9"'))
    # ferns and roots, scattered away from the rescue spots
    spots = [(1150, 620), (1560, 630), (1220, 870), (320, 820), (790, 880)]
    for _ in range(34):
        x, y = rnd.randint(0, 1900), rnd.randint(620, 1070)
        if any(abs(x - sx) < 200 and -60 < y - sy < 200 for sx, sy in spots) or (x > 1460 and y > 860):
            continue
        o.append(bush(x, y, rnd.uniform(0.5, 0.9), shade(C["leaf"], rnd.uniform(0.8, 1.05))))
    # great trunks framing the scene, with lianas
    for x, wdt in ((40, 120), (1880, 110), (620, 70)):
        trunk = mix(C["wood"], C["wood_dark"], 0.4)
        o.append(path("M%d,0 L%d,0 L%d,%d Q%d,%d %d,%d Z" % (x - wdt / 2, x + wdt / 2, x + wdt / 2 + 30, 660 if x != 620 else 600,
                                                          x, 640 if x != 620 else 590, x - wdt / 2 - 30, 660 if x != 620 else 600),
                      trunk))
        o.append(rect(x - wdt / 2 + 10, 0, 14, 600, shade(trunk, 1.2), extra=' opacity="0.5"'))
    o.append(path("M40,160 C300,300 420,260 620,180", "none", shade(C["leaf_dark"], 1.1), 8))
    o.append(path("M620,220 C800,320 1000,300 1200,190", "none", shade(C["leaf_dark"], 1.1), 6))
    for x, y in ((200, 240), (330, 262), (900, 280), (1050, 250)):
        o.append(path("M%d,%d q10,14 0,28 q-14,-14 0,-28 Z" % (x, y), C["leaf"]))
    # canopy overhang at the top edges, kept out of the header band
    for x in range(0, W + 1, 160):
        o.append(circle(x, 190, 70, mix(C["leaf_dark"], C["leaf"], 0.2), extra=' opacity="0.9"'))
    return "".join(o)


def happy_eyes(cx, cy, sp, r=9):
    """Big round eyes with a shine and gently raised brows: the animal trusts the captain."""
    o = ""
    for sx in (-1, 1):
        x = cx + sx * sp
        o += circle(x, cy, r + 4, C["white"]) + circle(x + 1, cy + 1, r, C["ink"]) + circle(x - 2, cy - 3, r * 0.4, C["white"])
        o += path("M%g %g q%g %g %g 0" % (x - 9, cy - r - 8, 9, -7, 18), "none", C["ink"], 4)
    return o


def cheeks(cx, cy, sp, r=9):
    return "".join(ellipse(cx + sx * sp, cy, r * 1.3, r * 0.8, "#F08A7A", extra=' opacity="0.5"') for sx in (-1, 1))


def animal_art(k, defs):
    """The animal alone, drawn in a 200 x 180 box, feet near y 172."""
    o = []
    if k == 0:   # jaguar
        f = C["orange_light"]
        oc = outline(f)
        o.append(path("M150,150 q40,-10 30,-50 q-4,-14 -12,-4 q4,30 -24,40 Z", f, oc, 4))
        o.append(ellipse(100, 128, 52, 44, lit("", f, defs), oc, 4))
        o.append(circle(58, 34, 16, f, oc, 4) + circle(142, 34, 16, f, oc, 4))
        o.append(circle(58, 34, 7, shade(f, 0.7)) + circle(142, 34, 7, shade(f, 0.7)))
        o.append(circle(100, 72, 50, lit("", f, defs), oc, 4))
        o.append(ellipse(100, 96, 26, 18, C["cream"]))
        for x, y in ((70, 50), (130, 52), (100, 34), (58, 84), (142, 86), (80, 124), (120, 130), (100, 150), (66, 146), (134, 150)):
            o.append(circle(x, y, 5, C["wood_dark"], extra=' opacity="0.8"'))
        o.append(path("M92,90 h16 l-8,8 Z", C["wood_dark"]))
        o.append(path("M100,98 q-6,9 -14,4 M100,98 q6,9 14,4", "none", C["wood_dark"], 4))
        o.append(happy_eyes(100, 66, 20))
        o.append(cheeks(100, 86, 34))
        o.append(ellipse(76, 164, 16, 10, C["cream"], oc, 3) + ellipse(124, 164, 16, 10, C["cream"], oc, 3))
    elif k == 1:   # toucan
        b = C["ink"]
        o.append(ellipse(86, 100, 40, 52, shade(b, 1.3), shade(b, 0.9), 4))
        o.append(path("M66,120 q-20,30 -10,44 q14,-6 22,-30 Z", shade(b, 1.2), shade(b, 0.9), 3))
        o.append(ellipse(100, 96, 22, 28, C["cream"]))
        beak = C["orange_light"]
        o.append(path("M106,56 C150,46 190,60 186,86 C160,82 130,84 108,82 Z", beak, outline(beak), 4))
        o.append(path("M108,82 C130,84 160,82 186,86 C170,92 130,94 110,88 Z", C["fire"], outline(C["fire"]), 3))
        o.append(path("M112,80 Q140,90 170,80", "none", outline(beak), 3))   # a smiling beak line
        o.append(circle(184, 82, 6, C["ink"]))
        o.append(circle(92, 62, 15, C["leaf"], outline(C["leaf"]), 3))
        o.append(circle(92, 62, 7, C["ink"]) + circle(89, 59, 2.5, C["white"]))
        o.append(path("M84,150 l-4,16 M96,150 l4,16", "none", C["orange"], 5))
    elif k == 2:   # sloth, hugging the trunk at its right
        f = mix(C["wood"], C["locked"], 0.45)
        oc = outline(f)
        o.append(ellipse(100, 110, 56, 56, lit("", f, defs), oc, 4))
        o.append(path("M56,96 C90,80 130,80 150,70", "none", oc, 22) + path("M56,96 C90,80 130,80 150,70", "none", f, 14))
        o.append(path("M60,140 C96,130 128,128 152,120", "none", oc, 22) + path("M60,140 C96,130 128,128 152,120", "none", f, 14))
        o.append(path("M150,64 l12,-2 M150,72 l12,2 M152,114 l12,-2 M152,122 l12,2", "none", C["cream"], 4))
        o.append(circle(78, 66, 40, lit("", f, defs), oc, 4))
        o.append(ellipse(78, 70, 30, 24, C["cream"]))
        o.append(ellipse(64, 66, 12, 8, C["wood_dark"], extra=' transform="rotate(20 64 66)"'))
        o.append(ellipse(92, 66, 12, 8, C["wood_dark"], extra=' transform="rotate(-20 92 66)"'))
        o.append(circle(64, 66, 5, C["white"]) + circle(92, 66, 5, C["white"]))
        o.append(circle(64, 67, 3, C["ink"]) + circle(92, 67, 3, C["ink"]))
        o.append(ellipse(78, 80, 6, 4, C["ink"]) + path("M69,88 q9,9 18,0", "none", C["ink"], 3))
        o.append(cheeks(78, 84, 20, 6))
    elif k == 3:   # capuchin monkey
        f = C["wood"]
        oc = outline(f)
        o.append(path("M136,140 C190,130 180,60 150,70 C140,74 150,84 156,86 C166,100 160,124 132,128", "none", oc, 14))
        o.append(path("M136,140 C190,130 180,60 150,70 C140,74 150,84 156,86 C166,100 160,124 132,128", "none", f, 8))
        o.append(ellipse(100, 128, 40, 40, lit("", f, defs), oc, 4))
        o.append(ellipse(100, 134, 24, 26, mix(f, C["cream"], 0.5)))
        o.append(circle(52, 66, 18, mix(f, C["cream"], 0.5), oc, 4) + circle(148, 66, 18, mix(f, C["cream"], 0.5), oc, 4))
        o.append(circle(100, 68, 48, lit("", shade(f, 0.85), defs), oc, 4))
        o.append(path("M62,74 C62,40 138,40 138,74 C138,108 62,108 62,74 Z", C["cream"]))
        o.append(happy_eyes(100, 66, 17, 8))
        o.append(ellipse(100, 88, 9, 5, shade(f, 0.8)) + path("M88,96 q12,12 24,0", "none", C["ink"], 3))
        o.append(cheeks(100, 86, 28, 7))
        o.append(ellipse(68, 162, 14, 9, shade(f, 0.85), oc, 3) + ellipse(132, 162, 14, 9, shade(f, 0.85), oc, 3))
    else:   # capybara
        f = mix(C["wood"], C["sand_dark"], 0.35)
        oc = outline(f)
        o.append(rect(46, 140, 20, 30, shade(f, 0.85), 8, oc, 3) + rect(130, 140, 20, 30, shade(f, 0.85), 8, oc, 3))
        o.append(ellipse(96, 112, 76, 48, lit("", f, defs), oc, 4))
        o.append(path("M120,76 C140,50 186,54 190,92 C192,118 168,126 140,120 Z", lit("", f, defs), oc, 4))
        o.append(circle(140, 62, 9, shade(f, 0.8), oc, 3))
        o.append(ellipse(184, 92, 6, 5, C["ink"]))
        o.append(circle(156, 80, 10, C["white"]) + circle(157, 81, 6.5, C["ink"]) + circle(155, 78, 2.4, C["white"]))
        o.append(path("M149,66 q7,-6 14,0", "none", C["ink"], 4))
        o.append(path("M178,106 q-8,8 -18,3", "none", C["ink"], 3))
        o.append(ellipse(166, 100, 9, 6, "#F08A7A", extra=' opacity="0.5"'))
        o.append(rect(86, 146, 22, 26, shade(f, 0.9), 8, oc, 3) + rect(150, 128, 20, 42, shade(f, 0.9), 8, oc, 3))
        o.append(path("M50,86 q30,-16 70,-10", "none", shade(f, 1.3), 8, extra=' opacity="0.6"'))
    return "".join(o)


# The rescue spots: the game draws each animal at its spot, its fires in a band from the spot
# down to 128 below, and the rescue tick (72 units at scale 2) on the spot. So each animal sits
# on a perch that rises from its spot: the fires burn around the perch's foot, the tick lands on
# the perch, and the animal above stays in sight, never inside the flames.
ANIMAL_W, ANIMAL_H = 640, 680
ANIMAL_ORIGIN = (320, 610)
PERCH_TOP = 92   # how far above the spot the animal's feet rest


def rock(ox, oy, w=230):
    col = mix(C["locked"], C["sand_dark"], 0.35)
    top = oy - PERCH_TOP
    d = ("M%g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g C%g,%g %g,%g %g,%g Z" % (
        ox - w / 2, oy + 14, ox - w / 2 - 6, oy - 40, ox - w * 0.36, top - 6, ox - w * 0.1, top,
        ox + w * 0.18, top - 8, ox + w / 2 - 4, top + 10, ox + w / 2, oy - 20,
        ox + w / 2 + 6, oy + 4, ox + w * 0.3, oy + 22, ox - w / 2, oy + 14))
    o = path(d, col, outline(col), 5)
    o += path("M%g,%g q%g,%g %g,%g" % (ox - w * 0.3, top + 18, w * 0.2, -12, w * 0.44, -8), "none",
              shade(col, 1.25), 8, extra=' opacity="0.7"')
    o += path("M%g,%g q%g,%g %g,%g" % (ox + w * 0.12, oy - 30, w * 0.1, 18, w * 0.26, 12), "none",
              outline(col), 4, extra=' opacity="0.6"')
    return o


def stump(ox, oy, w=120):
    wood = C["wood"]
    top = oy - PERCH_TOP
    o = path("M%g,%g L%g,%g Q%g,%g %g,%g L%g,%g Z" % (ox - w / 2 - 14, oy + 16, ox - w / 2, top + 4,
                                                      ox, top - 10, ox + w / 2, top + 4, ox + w / 2 + 14, oy + 16),
             lit("", wood, Defs()) if False else wood, outline(wood), 5)
    o += ellipse(ox, top + 4, w / 2, 14, shade(wood, 1.3), outline(wood), 4)
    o += ellipse(ox, top + 4, w / 4, 6, "none", outline(wood), 3)
    o += path("M%g,%g V%g M%g,%g V%g" % (ox - w * 0.22, top + 30, oy + 4, ox + w * 0.2, top + 26, oy - 4),
              "none", shade(wood, 0.8), 5, extra=' opacity="0.7"')
    return o


def leaning_tree(ox, oy, tx, ty):
    """A trunk from the spot up to (tx, ty), leaning away from the fires, with a leafy top."""
    wood = mix(C["wood"], C["wood_dark"], 0.3)
    d = "M%g,%g C%g,%g %g,%g %g,%g L%g,%g C%g,%g %g,%g %g,%g Z" % (
        ox - 40, oy + 16, ox - 20, oy - 160, tx - 60, ty + 120, tx - 24, ty - 30,
        tx + 24, ty - 30, tx - 4, ty + 130, ox + 30, oy - 140, ox + 46, oy + 16)
    o = path(d, wood, outline(wood), 5)
    o += path("M%g,%g C%g,%g %g,%g %g,%g" % (ox - 4, oy - 20, ox + 10, oy - 170, tx - 40, ty + 110, tx - 6, ty),
              "none", shade(wood, 1.2), 7, extra=' opacity="0.5"')
    # the crown hides the trunk's top
    o += circle(tx - 70, ty - 20, 52, shade(C["leaf"], 0.92), outline(C["leaf"]), 5)
    o += circle(tx + 40, ty - 36, 44, shade(C["leaf"], 0.92), outline(C["leaf"]), 5)  # clear of the toucan
    o += circle(tx - 6, ty - 80, 76, C["leaf"], outline(C["leaf"]), 5)
    o += circle(tx - 30, ty - 104, 30, shade(C["leaf"], 1.15), extra=' opacity="0.7"')
    return o


def animal(k, defs):
    ox, oy = ANIMAL_ORIGIN
    art = animal_art(k, defs)
    feet = oy - PERCH_TOP
    if k == 2:
        # this spot lies below two others, whose fires reach up to here: the sloth waits high up
        # in a tree that leans toward the gap between them
        tx, ty = ox + 200, oy - 400
        perch = leaning_tree(ox, oy, tx, ty)
        body = g(art, 'transform="translate(%g %g)"' % (tx - 160, ty - 90))
    elif k == 1:
        perch = stump(ox, oy)
        body = g(art, 'transform="translate(%g %g)"' % (ox - 96, feet - 166))
    elif k == 3:
        perch = stump(ox, oy, 140)
        body = g(art, 'transform="translate(%g %g)"' % (ox - 100, feet - 172))
    else:
        perch = rock(ox, oy, 250 if k == 4 else 230)
        body = g(art, 'transform="translate(%g %g)"' % (ox - 100 - (6 if k == 4 else 0), feet - 174))
    return shadowed(perch + body)


def build_animal():
    d = Defs()
    write_strip("spr_animal", ANIMAL_W, ANIMAL_H, [animal(k, d) for k in range(5)], d)


def build_bg_sa():
    d = Defs()
    frames = [island_coast(d)]
    for fn in ("city_coast", "rainforest"):
        frames.append(globals()[fn](d) if fn in globals() else rect(0, 0, W, H, "#888888"))
    write_strip("spr_bg_game_sa", W, H, frames, d)
