"""Fact pictures shown after a first win and in the database.

Run: python3 assets/art/scenes/facts.py. Each fact is a headline and two or three short
sentences; change the words in FACTS below (plain data) and run again (the SVGs keep the words as text).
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
import os
import sys
sys.path.insert(0, os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
import chars  # noqa: E402

W, H = 1920, 1080
# the card and its parts
PX, PY, PW, PH = 140, 100, 1640, 840
VX, VY, VW, VH = 200, 270, 620, 600        # illustration window
TX, TW = 880, 840                          # text column
HEAD_SIZE, BODY_SIZE, BODY_LH = 78, 54, 74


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


def v_fire_tile(defs):
    # The database's fire cards serve Asia and North America alike: a fire in a wood, water on
    # its way, and no continent's own scenery.
    o = [window_sky(defs), hill([(0, 300), (200, 270), (420, 290), (620, 262)], mix(C["sky"], C["leaf"], 0.35), VH)]
    o.append(ground(380, mix(C["grass_light"], C["leaf"], 0.3), defs, 10))
    for x, y, sz in ((70, 392, 150), (170, 400, 120), (470, 396, 130), (570, 388, 160)):
        o.append(round_tree(x, y, sz))
    o.append(ellipse(310, 452, 120, 18, C["ink"], extra=' opacity="0.15"'))
    o.append(place(asia.fire_picture(defs), 310 - 80 * 1.0, 452 - 194 * 1.0, 1.0))
    for x, y, sc in ((390, 190, 0.9), (440, 240, 0.8), (350, 230, 0.7), (410, 290, 0.75)):
        o.append(drop(x, y, sc))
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


def cross_badge():
    col = C["wrong"]
    return shadowed(circle(0, 0, 56, col, outline(col), 5) +
                    path("M-22,-22 L22,22 M22,-22 L-22,22", "none", C["white"], 14))


def ditch_panel(x0, w, wet, defs):
    """One half of the swamp picture: a drained ditch (dry ground) or a dammed one (wet)."""
    cx, hz = x0 + w / 2, 250
    o = []
    sky_top = C["sky"] if wet else mix(C["sky"], C["sand"], 0.45)
    o.append(rect(x0, 0, w, hz + 10, defs.lin(sky_top, C["sky_light"] if wet else mix(C["sky_light"], C["sand"], 0.4), 0, 0, 0, 1)))
    gc = C["leaf"] if wet else mix(C["sand"], C["wood"], 0.35)
    o.append(rect(x0, hz, w, VH - hz, defs.lin(shade(gc, 1.1), shade(gc, 0.88), 0, 0, 0, 1)))
    # trees at the back
    for tx, th in ((x0 + 50, 170), (x0 + w - 56, 190)):
        if wet:
            o.append(round_tree(tx, hz + 14, th, C["leaf_dark"]))
        else:
            tr = shade(C["wood_dark"], 0.9)
            o.append(line(tx, hz + 14, tx, hz + 14 - th * 0.8, tr, 12))
            o.append(line(tx, hz + 14 - th * 0.45, tx + 30, hz + 14 - th * 0.7, tr, 7))
            o.append(line(tx, hz + 14 - th * 0.6, tx - 26, hz + 14 - th * 0.8, tr, 6))
    # the ditch runs from the back to the front
    tw, bw = 26, 190
    d = "M%g,%g L%g,%g L%g,%g L%g,%g Z" % (cx - tw / 2, hz, cx + tw / 2, hz, cx + bw / 2, VH, cx - bw / 2, VH)
    o.append(path(d, shade(C["wood_dark"], 0.8)))
    # its banks, so it reads as a ditch dug into the ground and not a road
    for sx in (-1, 1):
        o.append(path("M%g,%g L%g,%g L%g,%g L%g,%g Z" % (cx + sx * tw / 2, hz, cx + sx * (tw / 2 + 6), hz,
                                                    cx + sx * (bw / 2 + 22), VH, cx + sx * bw / 2, VH),
                      shade(gc, 0.72)))
    if wet:
        dw = "M%g,%g L%g,%g L%g,%g L%g,%g Z" % (cx - tw / 2 + 2, hz + 2, cx + tw / 2 - 2, hz + 2,
                                              cx + bw * 0.36, 470, cx - bw * 0.36, 470)
        o.append(path(dw, defs.lin(C["sky"], C["ocean"], 0, 0, 0, 1)))
        o.append(path("M%g,400 q16,-6 32,0 M%g,440 q16,-6 32,0" % (cx - 30, cx - 6), "none", C["sky_light"], 4))
        # the little dam of planks across the ditch holds the water in
        for k in range(6):
            px = cx - bw * 0.40 + k * bw * 0.8 / 6
            o.append(rect(px, 446, bw * 0.8 / 6 + 1, 74, lit("", C["wood"], defs), 5, outline(C["wood"]), 3))
        o.append(rect(cx - bw * 0.44, 452, bw * 0.88, 14, C["wood_dark"], 6))
        # the ground is soaked and green: reeds and a frog
        for k in range(5):
            o.append(tuft(x0 + 20 + k * 62, hz + 60 + (k % 2) * 120, 2.2, C["leaf_dark"], 0.9))
    else:
        # a trickle leaves the ditch: the water runs away
        o.append(path("M%g,%g Q%g,%g %g,%g" % (cx, hz + 30, cx - 10, 420, cx + 6, VH), "none", C["sky"], 8,
                      extra=' opacity="0.8"'))
        # cracked dry ground and a fire starting
        for k, (sx, sy) in enumerate(((x0 + 26, 380), (x0 + w - 80, 330), (x0 + 30, 520), (x0 + w - 70, 500))):
            o.append(path("M%g,%g l18,10 l-6,16 l22,8 M%g,%g l-10,18" % (sx, sy, sx + 18, sy + 10),
                          "none", shade(gc, 0.7), 4))
        for k in range(4):
            o.append(tuft(x0 + 24 + k * 78, hz + 40 + (k % 2) * 30, 2.0, mix(C["flame_yellow"], C["sand_dark"], 0.5), 0.9))
        o.append(place(asia.fire_picture(defs), x0 + 30, 300, 0.62))
        o.append(path("M%g,300 q-16,-40 8,-70 q20,-26 0,-60" % (x0 + 80), "none", C["smog"], 16,
                      extra=' opacity="0.55"'))
    return "".join(o)


def v_asia_peat(defs):
    half = VW / 2
    o = []
    for k, (x0, wet) in enumerate(((0, False), (half + 4, True))):
        o.append('<clipPath id="ditch%d"><rect x="%g" y="0" width="%g" height="%d"/></clipPath>' % (k, x0, half - 4, VH))
        o.append('<g clip-path="url(#ditch%d)">%s</g>' % (k, ditch_panel(x0, half - 4, wet, defs)))
    o.append(rect(half - 4, 0, 8, VH, C["white"]))
    o.append(place(cross_badge(), 250, 74, 0.75))
    o.append(place(tick_badge(), VW - 60, 74, 0.75))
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


# ---------------------------------------------------------------- North America: appliances
def room(defs):
    return scene_part(na.living_room(defs), 0.8, -400, -260)


def wall_switch(x, y, s, on):
    o = rect(-50, -80, 100, 160, C["cream"], 18, C["sand_dark"], 5)
    o += rect(-24, -50, 48, 100, C["white"], 10, C["locked"], 4)
    o += rect(-24, -50 if on else 0, 48, 50, C["locked"] if on else C["sand_dark"], 10, C["locked_dark"], 3)
    return shadowed(place(o, x, y, s))


def v_na_switch(defs):
    o = [room(defs)]
    o.append(centred(na.lightA_frame(False, defs), 180, 240, 200, 100, 1.2))
    o.append(centred(na.tv_frame(False, defs), 250, 190, 210, 430, 1.2))
    o.append(wall_switch(470, 260, 1.5, False))
    o.append(hand(470, 345, 0.9))
    o.append(tap_rings(470, 345, 40))
    return "".join(o)


def led_bulb(x, y, s, defs):
    o = circle(0, -40, 150, defs.rad(C["flame_yellow"], C["flame_yellow"], 0.55, 0), extra="")
    o += path("M-80,-60 Q-80,-150 0,-150 Q80,-150 80,-60 Q80,-10 40,30 L-40,30 Q-80,-10 -80,-60 Z",
              defs.lin(C["white"], "#FFF3B0", 0, 0, 0, 1), C["orange_light"], 6)
    o += rect(-44, 30, 88, 20, C["locked"], 8, C["locked_dark"], 4)
    o += rect(-40, 52, 80, 16, C["locked"], 6, C["locked_dark"], 4)
    o += rect(-34, 70, 68, 16, C["locked"], 6, C["locked_dark"], 4)
    o += path("M-16,88 Q0,104 16,88", "none", C["locked_dark"], 8)
    # the small flat light chip inside, and a highlight
    o += rect(-30, -62, 60, 26, C["flame_yellow"], 6, C["orange_light"], 4)
    o += path("M-54,-90 Q-50,-124 -20,-132", "none", C["white"], 10)
    return place(o, x, y, s)


def v_na_led(defs):
    o = [room(defs), rect(0, 0, VW, VH, C["ink"], extra=' opacity="0.25"')]
    o.append(led_bulb(310, 330, 1.35, defs))
    o.append(place(tick_badge(), 520, 110, 0.9))
    return "".join(o)


def power_strip(x, y, s, on):
    o = rect(-150, -34, 300, 68, C["white"], 20, C["locked"], 5)
    for k in range(3):
        o += circle(-80 + k * 60, 0, 16, C["locked"]) + rect(-86 + k * 60, -6, 4, 12, C["locked_dark"]) + \
            rect(-76 + k * 60, -6, 4, 12, C["locked_dark"])
    o += rect(96, -22, 40, 44, C["fire"] if on else C["locked"], 10, C["locked_dark"], 4)
    return shadowed(place(o, x, y, s))


def v_na_standby(defs):
    o = [room(defs)]
    o.append(centred(na.tv_frame(False, defs), 250, 190, 260, 210, 1.6))
    # the little light that stays on
    o.append(circle(420, 322, 22, C["fire"], extra=' opacity="0.35"') + circle(420, 322, 10, C["fire"]))
    o.append(path("M260,370 Q250,470 320,500 Q380,520 400,500", "none", C["ink"], 10))
    o.append(power_strip(380, 500, 1.0, False))
    o.append(hand(487, 500, 0.8))
    o.append(tap_rings(487, 500, 34))
    return "".join(o)


# ---------------------------------------------------------------- North America: factory
def yard(defs):
    return scene_part(na.factory_yard(defs), 0.62, -300, -140)


def chimney(x, y, h, defs, band=True):
    cw = mix(C["locked"], C["wood"], 0.25)
    o = rect(x - 34, y - h, 68, h, lit("", cw, defs, 0, 0, 1, 0), 6, outline(cw), 4)
    o += rect(x - 40, y - h - 16, 80, 22, shade(cw, 0.85), 6, outline(cw), 4)
    if band:
        o += rect(x - 48, y - h * 0.55, 96, 70, C["teal"], 14, outline(C["teal"]), 5)
        o += "".join(line(x - 32 + 16 * k, y - h * 0.55 + 14, x - 32 + 16 * k, y - h * 0.55 + 56,
                          shade(C["teal"], 1.35), 5) for k in range(5))
    return o


def factory_block(x, y, w, h, defs):
    b = mix(C["wood"], C["sand_dark"], 0.3)
    o = rect(x, y - h, w, h, lit("", b, defs), 8, outline(b), 4)
    for k in range(int(w // 70)):
        o += rect(x + 20 + k * 70, y - h + 30, 40, 34, mix(C["sky"], C["locked_dark"], 0.3), 6)
    return o


def v_na_filters(defs):
    o = [window_sky(defs), cloud(120, 110, 0.6, opacity=0.8)]
    o.append(ground(500, C["grass_light"], defs, 6))
    # the factory: a saw-tooth roof, windows and a door, so it reads as a factory
    b = mix(C["fire"], C["wood"], 0.55)
    roof = "M40,360 L40,300 L130,250 L130,300 L220,250 L220,300 L310,250 L310,360 Z"
    o.append(path(roof, lit("", shade(b, 0.9), defs), outline(b), 5))
    for x in (130, 220, 310):
        o.append(path("M%d,254 L%d,300" % (x, x), "none", mix(C["sky"], C["locked_dark"], 0.3), 8))
    o.append(rect(40, 350, 430, 170, lit("", b, defs), 8, outline(b), 5))
    for r in range(2):
        for k in range(5 - r):
            o.append(rect(64 + k * 76, 376 + r * 62, 48, 40, mix(C["sky"], C["locked_dark"], 0.25), 6,
                          outline(b), 3))
    o.append(rect(372, 440, 52, 80, C["wood_dark"], 6, outline(C["wood_dark"]), 3))
    # the chimney, cut open to show the filter inside
    cw = mix(C["locked"], C["wood"], 0.25)
    cx, top, wdt = 430, 130, 96
    o.append(rect(cx - wdt / 2, top, wdt, 230, lit("", cw, defs, 0, 0, 1, 0), 6, outline(cw), 5))
    o.append(rect(cx - wdt / 2 - 8, top - 18, wdt + 16, 26, shade(cw, 0.85), 6, outline(cw), 5))
    wx, wy, ww, wh = cx - 34, top + 28, 68, 180
    o.append(rect(wx, wy, ww, wh, mix(C["sky_light"], C["white"], 0.4), 10, shade(cw, 0.6), 5))
    # dirty smoke comes up from below and is caught under the filter
    o.append(rect(wx + 3, wy + 100, ww - 6, wh - 103, mix(C["smog"], C["pollution"], 0.3), 8))
    rnd = random.Random(2)
    for k in range(12):
        o.append(circle(wx + 10 + rnd.random() * (ww - 20), wy + 100 + rnd.random() * (wh - 110),
                        rnd.uniform(4, 7), shade(C["pollution"], 0.6)))
    # the filter: a green mesh across the chimney
    o.append(rect(wx - 6, wy + 86, ww + 12, 22, C["teal"], 6, outline(C["teal"]), 4))
    for k in range(6):
        o.append(line(wx + 4 + k * 12, wy + 88, wx + 4 + k * 12, wy + 106, shade(C["teal"], 1.4), 3))
    for y in (wy + 30, wy + 60):
        o.append(circle(cx, y, 6, C["white"]))
    # what leaves the top: clean, white and light
    for x, y, r in ((cx - 6, 86, 24), (cx + 26, 62, 20), (cx + 4, 40, 16)):
        o.append(circle(x, y, r, C["white"], C["sky_light"], 3, extra=' opacity="0.95"'))
    o.append(place(tick_badge(), 110, 120, 0.8))
    return "".join(o)


def v_na_treatment(defs):
    o = [window_sky(defs), ground(200, C["grass_light"], defs, 6)]
    o.append(factory_block(20, 230, 200, 120, defs))
    o.append(chimney(160, 120, 90, defs, band=False))
    pipe = C["locked_dark"]
    o.append(path("M120,230 V300 H220", "none", pipe, 20))
    # two round cleaning tanks
    for cx in (290, 430):
        o.append(ellipse(cx, 310, 70, 34, C["locked"], C["locked_dark"], 5))
        o.append(ellipse(cx, 306, 56, 24, mix(C["teal"], C["pollution"], 0.5 if cx == 290 else 0.0)))
    o.append(line(360, 310, 360, 310, pipe, 16) + path("M500,310 H540 V400", "none", pipe, 20))
    # the clean river
    o.append(path("M0,430 Q300,400 620,420 L620,600 L0,600 Z", defs.lin(C["sky"], C["ocean"], 0, 0, 0, 1)))
    o.append(path("M40,470 q40,-10 80,0 M300,450 q40,-10 80,0 M460,520 q40,-10 80,0", "none", C["sky_light"], 5))
    o.append(fish(220, 520, 0.9, C["orange_light"]))
    o.append(fish(420, 560, 0.7, C["flame_yellow"], -1))
    o.append(place(tick_badge(), 540, 100, 0.7))
    return "".join(o)


def city_air(x0, w, smoggy, defs):
    """Half of the clean-air picture: the same city under smog, or under clear sky."""
    if smoggy:
        sky = defs.lin(mix(C["smog"], C["pollution"], 0.35), mix(C["smog"], C["sand"], 0.3), 0, 0, 0, 1)
    else:
        sky = defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1)
    o = [rect(x0, 0, w, VH, sky)]
    o.append(circle(x0 + w - 70, 110, 40, "#E9D9A8" if smoggy else "#FFF1B8",
                    extra=' opacity="%s"' % (0.55 if smoggy else 1)))
    rnd = random.Random(5)
    x = x0 - 10
    while x < x0 + w:
        bw, bh = rnd.randint(50, 80), rnd.randint(120, 240)
        col = mix(C["ocean"], C["sky_light"], rnd.uniform(0.35, 0.55))
        if smoggy:
            col = mix(col, C["smog"], 0.5)
        o.append(rect(x, 470 - bh, bw, bh + 10, col, 6))
        for wy in range(480 - bh, 450, 30):
            o.append(rect(x + 10, wy, bw - 20, 10, C["sky_light"], 3, extra=' opacity="0.6"'))
        x += bw + rnd.randint(6, 14)
    o.append(ground(470, mix(C["grass_light"], C["smog"], 0.45) if smoggy else C["grass_light"], defs, 4))
    if smoggy:
        # a brown haze over the town, and smoke from the cars and a chimney
        o.append(rect(x0, 170, w, 300, C["pollution"], extra=' opacity="0.35"'))
        for cx, cy, r in ((x0 + 60, 230, 40), (x0 + 120, 200, 52), (x0 + 200, 240, 46), (x0 + 250, 190, 38)):
            o.append(circle(cx, cy, r, C["smog"], extra=' opacity="0.7"'))
    else:
        for x in (x0 + 60, x0 + 230):
            o.append(round_tree(x, 560, 100, C["leaf"]))
        for bx, by in ((x0 + 70, 200), (x0 + 104, 182), (x0 + 138, 204)):
            o.append(path("M%d,%d q10,-10 20,0 q10,-10 20,0" % (bx, by), "none", C["ink"], 4))
    return "".join(o)


def v_na_clean_air(defs):
    # the same city, then and now: smog before the rules, clear sky since
    half = VW / 2
    o = []
    for k, (x0, smoggy) in enumerate(((0, True), (half + 4, False))):
        o.append('<clipPath id="air%d"><rect x="%g" y="0" width="%g" height="%d"/></clipPath>' % (k, x0, half - 4, VH))
        o.append('<g clip-path="url(#air%d)">%s</g>' % (k, city_air(x0, half - 4, smoggy, defs)))
    o.append(rect(half - 4, 0, 8, VH, C["white"]))
    o.append(move_arrow([(half - 50, 330), (half, 310), (half + 50, 330)], C["orange"], 16, 36))
    for x, word in ((half / 2, "THEN"), (half + half / 2, "NOW")):
        o.append(shadowed(rect(x - 74, 500, 148, 64, C["white"], 32, C["sand_dark"], 4)))
        o.append(text_lines([word], x, 546, 40, C["ocean_deep"], 0, "Dosis", 800, "middle"))
    return "".join(o)


# ---------------------------------------------------------------- North America: fires
def v_na_triangle(defs):
    o = [rect(0, 0, VW, VH, defs.lin(C["cream"], mix(C["cream"], C["sand"], 0.5), 0, 0, 0, 1))]
    a, b, c = (310, 80), (90, 470), (530, 470)
    o.append(path("M%d,%d L%d,%d L%d,%d Z" % (a + b + c), "none", C["orange_light"], 16))
    o.append(place(asia.fire_picture(defs), 310 - 80 * 0.9, 360 - 194 * 0.9, 0.9))
    # heat, fuel and air at the corners
    o.append(shadowed(circle(a[0], a[1] + 10, 62, C["fire"], outline(C["fire"]), 5)))
    for k in range(8):
        o.append(place(rect(-5, -54, 10, 18, C["flame_yellow"], 4), a[0], a[1] + 10, 1, k * 45))
    o.append(circle(a[0], a[1] + 10, 24, C["flame_yellow"]))
    o.append(shadowed(circle(b[0], b[1] - 10, 62, C["wood"], outline(C["wood"]), 5)))
    for dy in (-22, 6):
        o.append(rect(b[0] - 40, b[1] - 10 + dy, 80, 22, C["wood_dark"], 11, shade(C["wood_dark"], 0.8), 3))
    o.append(shadowed(circle(c[0], c[1] - 10, 62, C["sky"], outline(C["sky"]), 5)))
    o.append(wind(c[0] - 50, c[1] - 30, 0.5, C["white"], 1.0))
    for (x, y), word in ((a, "HEAT"), (b, "FUEL"), (c, "AIR")):
        if word == "HEAT":
            o.append(text_lines([word], x + 80, y + 24, 44, C["ink"], 0, "Dosis", 800))
        else:
            o.append(text_lines([word], x, y + 110, 44, C["ink"], 0, "Dosis", 800, "middle"))
    return "".join(o)


def open_cone(defs):
    """A pine cone with its scales opened out, drawn upright around (0, 0), about 150 tall."""
    cone = C["wood"]
    o = [path("M0,-70 L0,74", "none", shade(cone, 0.6), 10)]
    rows = [(-62, 18, 3), (-40, 30, 4), (-14, 40, 4), (14, 44, 4), (40, 38, 4), (62, 26, 3)]
    for y, half, n in rows:
        for k in range(n):
            t = (k + 0.5) / n * 2 - 1          # -1 .. 1 across the row
            x = t * half
            ang = t * 55
            sc = shade(cone, 1.05 - 0.18 * abs(t))
            o.append(place(path("M-11,8 Q-14,-14 0,-22 Q14,-14 11,8 Q0,14 -11,8 Z", sc, outline(cone), 4),
                           x, y, 1, ang))
    o.append(rect(-5, 70, 10, 22, C["wood_dark"], 4))
    return "".join(o)


def winged_seed(x, y, s, rot):
    wing = mix(C["sand"], C["wood"], 0.3)
    o = path("M0,0 Q10,-34 4,-52 Q-8,-36 -6,-4 Z", wing, outline(wing), 3, extra=' opacity="0.95"')
    o += ellipse(0, 2, 8, 6, C["wood_dark"], outline(C["wood_dark"]), 2)
    return place(o, x, y, s, rot)


def v_na_regrow(defs):
    o = [window_sky(defs), sun(500, 90, 44, defs),
         hill([(0, 250), (260, 210), (620, 240)], mix(C["leaf"], C["sky"], 0.45), VH)]
    o.append(ground(300, mix(C["grass_light"], C["leaf"], 0.25), defs, 8))
    # the old burnt trunks still stand at the back
    burnt = shade(C["wood_dark"], 0.55)
    for x, y, h in ((70, 330, 170), (200, 310, 130), (420, 320, 160), (560, 330, 120)):
        o.append(line(x, y, x, y - h, burnt, 16))
        o.append(line(x, y - h * 0.6, x + 24, y - h * 0.82, burnt, 8))
        o.append(line(x, y - h * 0.4, x - 20, y - h * 0.58, burnt, 7))
    # but everywhere green comes back: young pines, sprouts and flowers
    for x, y, h in ((140, 380, 90), (330, 360, 80), (500, 400, 110), (60, 460, 70), (560, 500, 80)):
        o.append(pine(x, y, h, C["leaf"]))
    for x, y in ((250, 390), (46, 590), (540, 580), (400, 360)):
        o.append(sprout(x, y, 0.9))
    # flowers on stems, standing in the grass
    for x, y, col in ((170, 420, C["flame_yellow"]), (560, 450, C["fire"]), (330, 410, C["flame_yellow"]),
                      (100, 400, C["sky"])):
        o.append(line(x, y, x, y - 34, C["leaf_dark"], 4))
        o.append(path("M%g,%g q-14,-4 -16,-14 q12,0 16,14 Z M%g,%g q14,-6 16,-16 q-12,2 -16,16 Z" % (
            x, y - 10, x, y - 18), C["leaf"], outline(C["leaf"]), 2))
        o.append("".join(circle(x + 8 * math.cos(a * math.pi / 3), y - 40 + 8 * math.sin(a * math.pi / 3), 6,
                                col, outline(col), 2) for a in range(6)))
        o.append(circle(x, y - 40, 5, C["orange"]))
    # up front: an opened cone on the ground lets its winged seeds go
    o.append(ellipse(220, 545, 120, 22, C["ink"], extra=' opacity="0.18"'))
    o.append(place(open_cone(defs), 220, 480, 1.35, 64))
    for x, y, r in ((380, 440, -20), (430, 380, 30), (470, 470, -50), (360, 520, 60)):
        o.append(winged_seed(x, y, 1.4, r))
    o.append(sprout(470, 560, 1.2))
    return "".join(o)


def phone(x, y, s):
    o = rect(-90, -160, 180, 320, C["ink"], 30, shade(C["ink"], 1.5), 5)
    o += rect(-76, -130, 152, 240, C["sky_light"], 12)
    o += circle(0, 136, 12, shade(C["ink"], 1.6))
    o += circle(0, -20, 50, C["success"], outline(C["success"]), 4)
    o += path("M-22,-34 Q-22,-42 -14,-44 L-6,-30 L-12,-24 Q-4,-8 8,0 L14,-6 L28,2 Q26,10 18,10 "
              "Q-22,4 -22,-34 Z", C["white"])
    o += text_lines(["FIRE!"], 0, 80, 40, C["fire"], 0, "Dosis", 800, "middle")
    return shadowed(place(o, x, y, s))


def person(c, x, foot, h, shirt, point=None, phone_=False):
    """A standing person (no captain's hat) h tall with the feet at (x, foot); point: where the
    free hand points; phone_: the other hand holds a phone to the ear."""
    k = h / 360.0
    sk, skd = c["skin"], shade(c["skin"], 0.72)
    pants, shoe = C["ink"], "#3A2A20"
    o = ""
    for sx in (-1, 1):
        o += rect(x + sx * 20 * k - 15 * k, foot - 130 * k, 30 * k, 122 * k, shade(pants, 1.3), 12 * k, pants, 3)
        o += ellipse(x + sx * 24 * k, foot - 6 * k, 26 * k, 11 * k, shoe, shade(shoe, 0.6), 3)
    sh = shade(shirt, 0.7)
    top, bottom = foot - 270 * k, foot - 120 * k
    if point:
        px, py = point
        o += path("M%g %g L%g %g" % (x - 44 * k, top + 34 * k, px, py), "none", sh, 30 * k)
        o += path("M%g %g L%g %g" % (x - 44 * k, top + 34 * k, px, py), "none", shirt, 22 * k)
        o += circle(px, py, 15 * k, sk, skd, 3)
    else:
        o += path("M%g %g Q%g %g %g %g" % (x - 52 * k, top + 30 * k, x - 70 * k, top + 90 * k, x - 62 * k,
                                          top + 140 * k), "none", sh, 30 * k)
        o += path("M%g %g Q%g %g %g %g" % (x - 52 * k, top + 30 * k, x - 70 * k, top + 90 * k, x - 62 * k,
                                          top + 140 * k), "none", shirt, 22 * k)
        o += circle(x - 62 * k, top + 150 * k, 15 * k, sk, skd, 3)
    o += rect(x - 60 * k, top, 120 * k, bottom - top, shirt, 34 * k, sh, 4)
    if phone_:
        hx, hy = x + 58 * k, top - 42 * k
        o += path("M%g %g Q%g %g %g %g" % (x + 50 * k, top + 30 * k, x + 90 * k, top + 10 * k, hx, hy),
                  "none", sh, 30 * k)
        o += path("M%g %g Q%g %g %g %g" % (x + 50 * k, top + 30 * k, x + 90 * k, top + 10 * k, hx, hy),
                  "none", shirt, 22 * k)
        o += rect(hx - 12 * k, hy - 34 * k, 24 * k, 48 * k, C["ink"], 6 * k, shade(C["ink"], 1.5), 3)
        o += circle(hx, hy + 10 * k, 15 * k, sk, skd, 3)
    else:
        o += path("M%g %g Q%g %g %g %g" % (x + 52 * k, top + 30 * k, x + 70 * k, top + 90 * k, x + 62 * k,
                                          top + 140 * k), "none", sh, 30 * k)
        o += path("M%g %g Q%g %g %g %g" % (x + 52 * k, top + 30 * k, x + 70 * k, top + 90 * k, x + 62 * k,
                                          top + 140 * k), "none", shirt, 22 * k)
        o += circle(x + 62 * k, top + 150 * k, 15 * k, sk, skd, 3)
    hd = chars.hair_back(c) + chars.face(c) + chars.hair_front(c) + chars.side_hair(c)
    o += '<g transform="translate(%g %g) scale(%g)">%s</g>' % (x, top - 66 * k, 0.56 * k, hd)
    return shadowed(o)


def v_na_report(defs):
    # a child has seen smoke over the trees and shows it to an adult, who calls the firefighters
    o = [scene_part(na.na_forest(defs), 0.75, -700, -210)]
    for k, (x, y, r) in enumerate(((150, 250, 20), (140, 215, 28), (160, 170, 36), (140, 120, 42))):
        o.append(circle(x, y, r, C["smog"], extra=' opacity="0.85"'))
    o.append(place(asia.fire_picture(defs), 130, 235, 0.28))
    adult = dict(skin="#C98E62", hair="#231A14", style="short")
    child = dict(skin="#FADCC2", hair="#C8602A", style="braids", freckles=True)
    o.append(person(adult, 470, 572, 360, C["leaf_dark"], phone_=True))
    o.append(person(child, 300, 576, 230, C["orange"], point=(210, 330)))
    return "".join(o)


# ---------------------------------------------------------------- South America: mangroves and coasts
def coast_water(defs, horizon=200):
    return (rect(0, 0, VW, horizon + 6, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1)) +
            rect(0, horizon, VW, VH - horizon, defs.lin(mix(C["ocean"], C["teal"], 0.3), C["ocean_deep"], 0, 0, 0, 1)))


def wave(x, y, s, col=None):
    col = col or C["sky"]
    d = "M-80,40 Q-60,-30 0,-40 Q50,-44 60,-10 Q30,-26 14,-4 Q40,10 80,40 Z"
    return place(path(d, col, outline(col), 5) + path("M-40,4 Q-20,-30 20,-34", "none", C["white"], 8,
                                                      extra=' opacity="0.8"'), x, y, s)


def shore(defs, water, pts, mud_from=None, mud_to=None):
    """A coast seen from the side: sky, the sea up to `water`, and the land along pts (from the
    sea floor at the left to the right edge); the stretch from mud_from to mud_to is tidal mud."""
    o = [rect(0, 0, VW, water + 4, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    o.append(rect(0, water, VW, VH - water, defs.lin(mix(C["ocean"], C["teal"], 0.3), C["ocean_deep"], 0, 0, 0, 1)))
    o.append(rect(0, water - 2, VW, 5, C["sky_light"], extra=' opacity="0.6"'))
    land = "M%g,%g " % pts[0] + " ".join("L%g,%g" % q for q in pts[1:]) + " L%g,%g L%g,%g Z" % (VW, VH, pts[0][0], VH)
    o.append(path(land, defs.lin(C["sand"], C["sand_dark"], 0, 0, 0, 1)))
    if mud_from is not None:
        # a band of wet mud along the surface, not a block down to the bottom
        def at(x):
            for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
                if x0 <= x <= x1:
                    return y0 + (y1 - y0) * (x - x0) / max(1, x1 - x0)
            return pts[-1][1]
        xs = list(range(int(mud_from), int(mud_to) + 1, 10))
        top = ["%g,%g" % (x, at(x) - 3) for x in xs]
        bottom = ["%g,%g" % (x, at(x) + 46 - 20 * abs(2 * (x - mud_from) / (mud_to - mud_from) - 1)) for x in xs[::-1]]
        o.append(path("M" + " L".join(top + bottom) + " Z",
                      defs.lin(shade(C["wood_dark"], 1.25), shade(C["wood_dark"], 0.95), 0, 0, 0, 1)))
    return o


def v_sa_guard(defs):
    # where the sea meets the land: the mangroves stand in the tidal mud at the water's edge, the
    # waves break on their roots, and the house stands dry on the land behind them
    water = 330
    pts = [(0, 560), (120, 520), (220, 380), (300, 336), (380, 318), (460, 300), (620, 286)]
    o = shore(defs, water, pts, 170, 400)
    for x, y, k, sc in ((190, 176, 4, 1.15), (275, 150, 4, 1.2), (350, 170, 3, 1.0)):
        o.append(place(sa.mangrove(k, defs), x - 90 * sc, y + 200 * sc - 200 * sc, sc))
    o.append(rect(480, 224, 96, 76, C["cream"], 4, C["sand_dark"], 4) +
             path("M470,228 L528,182 L586,228 Z", C["fire"], outline(C["fire"]), 4) +
             rect(514, 256, 28, 44, C["wood"], 3) + rect(490, 240, 18, 18, C["sky_light"], 2, C["sand_dark"], 2))
    o.append(round_tree(600, 292, 90, C["leaf"]))
    o.append(wave(70, 320, 1.1))
    o.append(wave(150, 330, 0.6))
    o.append(path(wave_path(water + 6, 5, 40, 190, 330), "none", C["white"], 5, extra=' opacity="0.8"'))
    return "".join(o)


def crab(x, y, s):
    c = C["fire"]
    o = "".join(line(sx * 20, 0, sx * 46, 18, outline(c), 6) + line(sx * 14, 4, sx * 36, 26, outline(c), 6)
                for sx in (-1, 1))
    o += ellipse(0, 0, 34, 22, c, outline(c), 4)
    o += circle(-40, -20, 12, c, outline(c), 4) + circle(40, -20, 12, c, outline(c), 4)
    o += circle(-10, -22, 6, C["white"]) + circle(10, -22, 6, C["white"]) + circle(-10, -22, 3, C["ink"]) + \
        circle(10, -22, 3, C["ink"])
    return place(o, x, y, s)


def shrimp(x, y, s, face=1):
    c = mix(C["fire"], C["orange_light"], 0.5)
    o = path("M-30,-4 Q-10,-26 18,-14 Q30,-6 26,8 Q10,4 -2,10 Q-20,14 -30,-4 Z", c, outline(c), 3)
    o += path("M26,-6 q20,-20 34,-18 M24,-2 q22,-8 36,-2", "none", outline(c), 3)
    o += path("M-30,-4 l-14,-8 l2,18 Z", c, outline(c), 3)
    o += circle(16, -10, 3.5, C["ink"])
    for k in range(3):
        o += line(-10 + k * 10, 8, -14 + k * 10, 20, outline(c), 3)
    return place(o, x, y, s) if face == 1 else place(o, x, y, -s, sy=s)


def v_sa_nursery(defs):
    wl = 210                                   # the water line
    o = [rect(0, 0, VW, wl + 4, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    o.append(rect(0, wl, VW, VH - wl, defs.lin(mix(C["teal"], C["leaf"], 0.15), C["ocean_deep"], 0, 0, 0, 1)))
    for x in (60, 260, 460):
        o.append(path("M%d,%d L%d,%d L%d,%d L%d,%d Z" % (x, wl, x + 60, wl, x - 10, VH, x - 110, VH), C["sky_light"],
                      extra=' opacity="0.08"'))
    # the mud floor the roots stand in
    mud = shade(C["wood_dark"], 1.1)
    o.append(path(wave_path(530, 10, 260, -10, VW + 10, bottom=VH + 10), defs.lin(mud, shade(mud, 0.8), 0, 0, 0, 1)))
    # prop roots arch from the trunk down into the mud, under the leaves
    trunk = C["wood"]
    cx, fork = 310, 190
    # tangled, uneven roots: from the trunk at different heights and from the branches, each its
    # own way down into the mud, some crossing
    roots = ((cx - 8, 200, 70, 548, 150, 16), (cx - 10, 160, 176, 536, 60, 12), (cx + 4, 230, 250, 546, 70, 14),
             (cx + 8, 176, 352, 540, 40, 12), (cx + 10, 210, 430, 552, 90, 15), (cx + 12, 150, 560, 544, 120, 11),
             (cx - 120, 130, 110, 530, -10, 9), (cx + 130, 128, 500, 538, 10, 9), (cx - 4, 240, 300, 550, -40, 10))
    for sx, sy, ex, ey, bend, w in roots:
        d = "M%d,%d Q%d,%d %d,%d" % (sx, sy, (sx + ex) / 2 + bend * (1 if ex > sx else -1) * 0.4, min(sy, ey) - 20 + bend * 0.3,
                                    ex, ey)
        o.append(path(d, "none", outline(trunk), w + 8))
        o.append(path(d, "none", trunk, w))
    o.append(rect(cx - 14, 90, 28, 150, trunk, 6, outline(trunk), 4))
    for bx in (-120, 130):
        o.append(line(cx, 150, cx + bx, 128, trunk, 10))
    # the water surface shows over the roots
    o.append(rect(0, wl - 2, VW, 6, C["sky_light"], extra=' opacity="0.7"'))
    # the leafy crown, whole inside the window
    lc, ld = C["leaf"], C["leaf_dark"]
    blobs = [(cx, 80, 64), (cx - 88, 108, 54), (cx + 88, 108, 54), (cx - 40, 128, 50), (cx + 44, 126, 50),
             (cx - 150, 130, 36), (cx + 150, 130, 36)]
    o.append("".join(circle(x, y, r + 4, outline(ld)) for x, y, r in blobs))
    o.append("".join(circle(x, y, r, ld) for x, y, r in blobs))
    o.append("".join(circle(x - r * 0.12, y - r * 0.14, r * 0.86, lc) for x, y, r in blobs))
    o.append(circle(cx - 30, 54, 18, C["grass_light"], extra=' opacity="0.8"'))
    # young sea animals shelter among the roots
    cols = [C["flame_yellow"], C["orange_light"], C["sky_light"], C["grass_light"]]
    for k, (x, y) in enumerate(((110, 300), (200, 400), (300, 290), (420, 360), (520, 300), (150, 470), (370, 460))):
        o.append(fish(x, y, 0.6, cols[k % 4], 1 if k % 2 else -1))
    o.append(shrimp(480, 450, 0.8, -1))
    o.append(shrimp(250, 520, 0.7))
    o.append(crab(100, 548, 0.8))
    return "".join(o)


def v_sa_carbon(defs):
    # the tree takes the warming gas from the air into its leaves; fallen leaves and old roots
    # are kept in the wet mud, layer on layer, instead of going back into the air
    water = 300
    o = [rect(0, 0, VW, water + 4, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    o.append(rect(0, water, VW, VH - water, defs.lin(mix(C["ocean"], C["teal"], 0.3), C["ocean_deep"], 0, 0, 0, 1)))
    mud_top = 360
    o.append(path(wave_path(mud_top, 8, 300, -10, VW + 10, bottom=VH + 10),
                  defs.lin(shade(C["wood_dark"], 1.3), shade(C["wood_dark"], 0.7), 0, 0, 0, 1)))
    # layers of kept leaves and roots in the mud, the deepest the oldest
    rnd = random.Random(7)
    for k, y in enumerate((420, 480, 540)):
        o.append(path(wave_path(y, 5, 160, -10, VW + 10), "none", shade(C["wood_dark"], 0.6), 10,
                      extra=' opacity="0.7"'))
        for _ in range(9):
            x = rnd.randint(10, VW - 10)
            yy = y + rnd.randint(-14, 14)
            if rnd.random() < 0.5:
                o.append(place(path("M0,0 q14,-12 28,0 q-14,12 -28,0 Z", mix(C["leaf_dark"], C["wood_dark"], 0.5 + 0.15 * k)),
                               x, yy, 0.9, rnd.randint(-40, 40)))
            else:
                o.append(place(path("M0,0 q10,6 22,2 q8,-2 14,4", "none", mix(C["wood"], C["wood_dark"], 0.4 + 0.2 * k), 5),
                               x, yy, 1.0, rnd.randint(-30, 30)))
    o.append(place(sa.mangrove(4, defs), 310 - 90 * 1.6, mud_top - 200 * 1.6, 1.6))
    # the gas goes into the leaves, and down into the mud
    o.append(cloud(100, 90, 0.75, C["smog"], 0.95))
    o.append(move_arrow([(170, 100), (230, 96), (262, 130)], C["white"], 14, 30))
    o.append(move_arrow([(420, 300), (450, 360), (440, 440)], C["flame_yellow"], 14, 30))
    o.append(place(tick_badge(), 545, 90, 0.7))
    return "".join(o)


def stone_wall(x, y, w, h, defs):
    st = mix(C["locked"], C["sand"], 0.3)
    o = rect(x, y, w, h, lit("", st, defs), 6, outline(st), 4)
    for r in range(int(h // 40)):
        yy = y + r * 40
        o += line(x, yy, x + w, yy, outline(st), 3)
        off = 0 if r % 2 else 30
        for xx in range(int(x + off + 30), int(x + w), 60):
            o += line(xx, yy, xx, yy + 40, outline(st), 3)
    return o


def houses(x, y, s):
    o = ""
    for k, col in enumerate((C["flame_yellow"], C["sky"], C["grass_light"])):
        hx = k * 80
        o += rect(hx, -70, 70, 70, mix(col, C["cream"], 0.3), 4, outline(col), 4)
        o += path("M%d,-66 L%d,-110 L%d,-66 Z" % (hx - 8, hx + 35, hx + 78), C["fire"], outline(C["fire"]), 4)
        o += rect(hx + 24, -36, 22, 36, C["wood"], 3)
    return place(o, x, y, s)


def sea_wall(x, top, foot, defs):
    """A sea wall seen from the side: a curved face to the sea that throws the waves back, a
    walkway with a railing on top; x is its sea side, it is 110 wide."""
    st = mix(C["locked"], C["sand"], 0.3)
    face = "M%g,%g Q%g,%g %g,%g L%g,%g L%g,%g Z" % (x + 30, top, x - 10, top + (foot - top) * 0.45, x + 10, foot,
                                                    x + 110, foot, x + 110, top)
    o = path(face, lit("", st, defs), outline(st), 4)
    for k in range(1, 5):
        y = top + (foot - top) * k / 5
        o += line(x + 12 - 8 * math.sin(k / 5 * math.pi), y, x + 110, y, outline(st), 3)
    o += rect(x + 22, top - 10, 92, 14, shade(st, 0.9), 4, outline(st), 3)
    for k in range(4):
        o += rect(x + 30 + k * 26, top - 46, 6, 38, C["ocean_deep"], 3)
    o += rect(x + 26, top - 50, 86, 8, C["ocean_deep"], 4)
    return o


def v_sa_wall(defs):
    # the wall stands where the beach ends; the street and the homes behind it, lower than its
    # top, are kept dry when a storm wave comes
    water = 380
    o = [rect(0, 0, VW, water + 4, defs.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    o.append(rect(0, water, VW, VH - water, defs.lin(mix(C["ocean"], C["teal"], 0.3), C["ocean_deep"], 0, 0, 0, 1)))
    o.append(rect(0, water - 2, VW, 5, C["sky_light"], extra=' opacity="0.6"'))
    o.append(path("M0,600 L0,560 Q120,540 220,500 L260,600 Z", defs.lin(C["sand"], C["sand_dark"], 0, 0, 0, 1)))
    top, foot, street = 250, 600, 340
    o.append(rect(330, street, VW - 330, VH - street, defs.lin(mix(C["sand"], C["locked"], 0.3), C["sand_dark"], 0, 0, 0, 1)))
    o.append(rect(330, street, VW - 330, 10, shade(C["locked"], 0.85)))
    o.append(sea_wall(230, top, foot, defs))
    o.append(houses(378, street, 0.75))
    o.append(round_tree(592, street, 80, C["leaf"]))
    # a storm wave thrown back by the curved face
    o.append(wave(150, 330, 1.3))
    for x, y, r in ((240, 226, 10), (262, 204, 8), (218, 208, 9)):
        o.append(circle(x, y, r, C["white"], extra=' opacity="0.85"'))
    o.append(place(tick_badge(), 560, 110, 0.7))
    return "".join(o)


def v_sa_wind(defs):
    o = [coast_water(defs, 240), cloud(140, 100, 0.8, opacity=0.9), cloud(460, 140, 0.6, opacity=0.8)]
    o.append(wind(30, 170, 0.9))
    o.append(wind(240, 200, 0.7))
    for k, (x, s) in enumerate(((80, 0.45), (220, 0.7), (370, 1.0), (520, 1.4))):
        o.append(wave(x, 420 - 10 * k, s))
    for y in (500, 560):
        o.append(path(wave_path(y, 6, 80, 0, VW), "none", C["sky_light"], 4, extra=' opacity="0.5"'))
    return "".join(o)


def v_sa_together(defs):
    # from the sea to the town, left to right: the reef out at sea, the beach and its dune, the
    # mangroves, the wall, and the town safe behind them; each one takes some of the wave's power
    water = 420
    pts = [(0, 600), (150, 590), (200, 500), (250, 432), (290, 404), (322, 416), (340, 425), (430, 425),
           (620, 425)]
    o = shore(defs, water, pts, 330, 432)
    o.append(sun(540, 90, 40, defs))
    o.append(cloud(150, 110, 0.8, opacity=0.9))
    o.append(centred(asia.coral_frame(2, False, defs), 220, 220, 45, 545, 0.5))
    o.append(centred(asia.coral_frame(0, False, defs), 220, 220, 125, 560, 0.42))
    for x in (262, 292, 318):
        o.append(tuft(x, 412, 1.1, shade(C["leaf"], 0.85), 0.9))
    for x, sc in ((350, 0.8), (402, 0.85)):
        o.append(place(sa.mangrove(3, defs), x - 90 * sc, 427 - 200 * sc, sc))
    st = mix(C["locked"], C["sand"], 0.3)
    o.append(path("M440,425 Q428,380 446,330 L478,330 L478,425 Z", lit("", st, defs), outline(st), 4))
    o.append(rect(442, 322, 40, 12, shade(st, 0.9), 3, outline(st), 3))
    for k in (1, 2):
        o.append(line(438 + 4 * k, 330 + 32 * k, 478, 330 + 32 * k, outline(st), 3))
    o.append(houses(488, 425, 0.5))
    # the waves: big out at sea, smaller past the reef, only foam by the mangroves
    o.append(wave(60, 408, 1.1))
    o.append(wave(215, 424, 0.55))
    o.append(path(wave_path(water + 6, 4, 30, 300, 340), "none", C["white"], 4, extra=' opacity="0.8"'))
    return "".join(o)


# ---------------------------------------------------------------- the words
# The words of every fact picture, per continent in frame order: (mission, headline, body).
# Plain data, so other tools (the spoken lines) read the very words the pictures show.
FACTS = {
    "asia": [
        (1, 'People can stop many wildfires',
         'In many places, most wildfires are started by people, so people can stop them too! '
         'With an adult, put a campfire out with water and stir until the ashes are cold.'),
        (2, 'Recycled paper saves trees',
         'Old paper can be made into new paper several times, so fewer trees are cut down. '
         'Keep paper clean and dry and put it in the paper bin.'),
        (3, 'Corals are animals',
         'A coral may look like a rock or a plant, but it is made of tiny animals called '
         'polyps. Thousands of them live together and slowly build the reef.'),
        (4, 'Firebreaks stop fires',
         'A firebreak is a strip of bare land, like a road or a path. When a fire reaches it, '
         'there is nothing left to burn, so it slows down or stops.'),
        (5, 'Food scraps feed the soil',
         'Fruit peels and vegetable scraps can become compost, a rich soil that helps plants '
         'grow. Composting also keeps food waste out of the rubbish dump.'),
        (6, 'Reefs are busy homes',
         'Coral reefs cover only a tiny part of the ocean floor. Yet about one in every four '
         'kinds of sea animal lives on or around a reef.'),
        (7, 'Keep swamp forests wet',
         'Some forests in Asia grow on wet, spongy ground. When it dries out, it burns easily.'
         ' Small dams in the ditches keep the water in, so the ground stays wet.'),
        (8, 'Plastic lasts a very long time',
         'A plastic bottle left in nature can take hundreds of years to break down. Put in the'
         ' plastic bin, it can be made into new bottles or even warm clothes.'),
        (9, 'Corals can be replanted',
         'Scientists grow small pieces of coral in underwater nurseries, like gardens in the '
         'sea. Then divers plant them on damaged reefs to help the reefs grow back.'),
    ],
    "na": [
        (1, 'Switch it off!',
         'Turn off lights, TVs and fans when nobody is using them. That saves electricity, so '
         'power plants burn less fuel and the air stays cleaner.'),
        (2, 'Filters catch factory smoke',
         'Factories can put filters in their chimneys. The filters catch much of the dust and '
         'dirt in the smoke before it reaches the air we breathe.'),
        (3, 'A fire needs three things',
         'Every fire needs heat, fuel and air. Take away just one of them and the fire goes '
         'out. Water puts out a fire by taking away its heat.'),
        (4, 'LED bulbs save energy',
         'LED light bulbs use much less electricity than old bulbs to give the same light. '
         'They also last many times longer, so fewer bulbs are thrown away.'),
        (5, 'Dirty water can be cleaned',
         'Dirty water from homes and factories can be cleaned at a treatment plant before it '
         'flows back into a river. Clean rivers keep fish, birds and people healthy.'),
        (6, 'Forests grow back',
         'After a wildfire, new plants soon sprout from seeds and roots. Some pine cones even '
         'need the heat of a fire to open and let their seeds out.'),
        (7, 'Standby still uses power',
         'Many machines use a little electricity on standby, even when the screen is dark. '
         'Switching them off at the plug or the power strip stops this waste.'),
        (8, 'Clean-air rules work',
         'More than 50 years ago, the United States made strong rules against dirty air. Since'
         ' then the air there has become much cleaner, even with more people and cars.'),
        (9, 'See smoke? Tell an adult!',
         'Fires are easiest to put out while they are small. If you see smoke where it should '
         'not be, tell an adult right away so they can call firefighters.'),
    ],
    "sa": [
        (1, 'Mangroves guard the coast',
         'Mangrove trees grow where the sea meets the land. Their tangled roots slow down '
         'waves and hold the mud in place, which protects the coast in storms.'),
        (2, 'Sea walls hold back the sea',
         'A sea wall is a strong wall built along a coast. It helps keep big storm waves from '
         'flooding the streets and homes behind it.'),
        (4, 'Mangroves are fish nurseries',
         'Baby fish, crabs and shrimp hide among mangrove roots until they are big enough for '
         'the open sea. Healthy mangroves mean more fish for everyone.'),
        (5, 'Wind makes waves',
         'Most waves in the sea are made by the wind. The stronger the wind and the longer it '
         'blows, the bigger the waves grow.'),
        (7, 'Mangroves help our planet',
         'Like all plants, mangroves take in a gas from the air that warms our planet. They '
         'lock much of it away in their wet mud, so saving mangroves helps slow the warming.'),
        (8, 'Nature helps sea walls',
         'Beaches, sand dunes, reefs and mangroves in front of a sea wall take much of the '
         'power out of waves. Together, nature and walls keep coasts safer.'),
    ],
}

# The illustration of each fact, in the same order as FACTS.
PICTURES = {
    "asia": [v_asia_campfire, v_asia_paper, v_asia_polyps, v_asia_firebreak, v_asia_compost, v_asia_reef_life, v_asia_peat, v_asia_plastic, v_asia_nursery],
    "na": [v_na_switch, v_na_filters, v_na_triangle, v_na_led, v_na_treatment, v_na_regrow, v_na_standby, v_na_clean_air, v_na_report],
    "sa": [v_sa_guard, v_sa_wall, v_sa_nursery, v_sa_wind, v_sa_carbon, v_sa_together],
}


def build(key, backgrounds):
    d = Defs()
    frames = []
    for k, (fn, (_, head, body)) in enumerate(zip(PICTURES[key], FACTS[key])):
        bg = backgrounds[k](d)
        frames.append(card(k, bg, fn(d), head, body, d))
    write_strip("spr_trivia_bg_%s_fact" % key, W, H, frames, d, kit_defs())


def build_trivia_bg_asia_fact():
    bgs = [asia.hillside, asia.hall, asia.sea] * 3
    build("asia", bgs)


def build_trivia_bg_na_fact():
    build("na", [na.living_room, na.factory_yard, na.na_forest] * 3)


def build_trivia_bg_sa_fact():
    build("sa", [sa.island_coast, sa.city_coast] * 3)


BUILDERS = {"spr_trivia_bg_asia_fact": build_trivia_bg_asia_fact,
            "spr_trivia_bg_na_fact": build_trivia_bg_na_fact,
            "spr_trivia_bg_sa_fact": build_trivia_bg_sa_fact}

if __name__ == "__main__":
    import sys
    for n in sys.argv[1:] or sorted(BUILDERS):
        BUILDERS[n]()
        print("wrote", n)
