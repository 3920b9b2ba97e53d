"""Lesson illustrations drawn behind the guide's speech box.

Run: python3 assets/art/scenes/lessons.py [name ...]. Each picture rebuilds the mission
screen from the game's own pictures (read from assets/sprites, at the places the missions
draw them) and adds the move the lesson explains: an arrow for a drag, a hand with rings for
a tap. BOX holds where the speech box and its NEXT box stand, so the move stays clear of them.
"""
import json
import math
import os
import re
import sys

from pieces import kit_defs, place, hand, tap_rings, move_arrow, text_lines
from scenekit import C, Defs, shade, mix, outline, path, circle, ellipse, rect, line, write_strip, SPRITES
import sa
import kit
from nature import hill, pine

W, H = 1920, 1080
with open(os.path.join(SPRITES, "..", "manifest.json")) as f:
    MANIFEST = json.load(f)["sprites"]

_embed_n = [0]


def embed(name, frame=0, x=0, y=0, s=1.0, opacity=1.0, origin=True):
    """Frame `frame` of a game picture with its origin at (x, y), scaled by s. The picture's
    ids are renamed so its gradients cannot clash with this file's."""
    m = MANIFEST[name]
    fw, fh = m["width"], m["height"]
    src = open(os.path.join(SPRITES, name + ".svg")).read()
    src = re.sub(r"<\?xml[^>]*\?>", "", src)
    _embed_n[0] += 1
    p = "e%d_" % _embed_n[0]
    src = re.sub(r'id="([^"]+)"', lambda mm: 'id="%s%s"' % (p, mm.group(1)), src)
    src = re.sub(r"url\(#([^)]+)\)", lambda mm: "url(#%s%s)" % (p, mm.group(1)), src)
    src = re.sub(r'href="#([^"]+)"', lambda mm: 'href="#%s%s"' % (p, mm.group(1)), src)
    i = src.find("<svg")
    j = src.find(">", i)
    head = src[i:j]
    for attr in ("width", "height", "viewBox", "x", "y"):
        head = re.sub(r'\s%s="[^"]*"' % attr, "", head)
    head += ' x="0" y="0" width="%d" height="%d" viewBox="%d 0 %d %d" overflow="hidden"' % (
        fw, fh, frame * fw, fw, fh)
    body = head + src[j:]
    ox, oy = (m["xorig"], m["yorig"]) if origin else (0, 0)
    op = ' opacity="%s"' % opacity if opacity != 1 else ""
    return '<g transform="translate(%.1f %.1f) scale(%g) translate(%g %g)"%s>%s</g>' % (
        x, y, s, -ox, -oy, op, body)


def levelbar_corner(name, lost):
    """A corner level bar as the mission draws it: frames 0 and 1, fill cut from the left."""
    o = embed(name, 0, 64, 64) + embed(name, 1, 64, 64)
    cid = "lb%d" % (_embed_n[0] + 1)
    x0 = 64 + 178 + 438 * lost
    o += '<clipPath id="%s"><rect x="%g" y="64" width="%g" height="170"/></clipPath>' % (cid, x0, 438 * (1 - lost))
    o += '<g clip-path="url(#%s)">%s</g>' % (cid, embed(name, 2, 64, 64))
    return o


def levelbar_centre(lost):
    w = MANIFEST["spr_levelbar"]["width"]
    x = 960 - w / 2
    o = embed("spr_levelbar", 0, x, 183.6) + embed("spr_levelbar", 1, x, 183.6)
    cid = "lbc%d" % (_embed_n[0] + 1)
    o += '<clipPath id="%s"><rect x="%g" y="183.6" width="%g" height="96"/></clipPath>' % (cid, x + 40, (w - 80) * lost)
    o += '<g clip-path="url(#%s)">%s</g>' % (cid, embed("spr_levelbar", 2, x, 183.6))
    o += embed("spr_icon_fire", 0, x + 40 + (w - 80) * lost, 183.6 + 48, 0.75)
    return o


def header(label):
    o = embed("spr_header", 0, 0, 0)
    o += text_lines([label], 960, 108, 60, C["white"], 0, "Dosis", 800, "middle")
    return o


def timer():
    return embed("spr_timer_bg", 0, 1620 - 124, 955 - 71) + embed("spr_clock", 0, 1560, 955)


def pointer_ring(x, y, r):
    """A soft glowing ring that points out a place on the screen."""
    return (circle(x, y, r, "none", C["flame_yellow"], 10, extra=' opacity="0.95"') +
            circle(x, y, r + 16, "none", C["flame_yellow"], 6, extra=' opacity="0.4"'))


def pointer_box(x, y, w, h):
    return (rect(x, y, w, h, "none", 36, C["flame_yellow"], 10, extra=' opacity="0.95"') +
            rect(x - 16, y - 16, w + 32, h + 32, "none", 50, C["flame_yellow"], 6, extra=' opacity="0.4"'))


BAR_BOX = (44, 52, 700, 196)


def dim(op=0.25):
    return rect(0, 0, W, H, C["ink"], extra=' opacity="%s"' % op)


def bins():
    return "".join(embed("spr_trashbin", i, 630 + 378 * i, 383.4) for i in range(3))


# ---------------------------------------------------------------- Asia
def t09():
    # drag each piece into its bin: the bottle goes to the yellow plastic bin
    o = [embed("spr_bg_game_asia", 1), header("TRASH LEFT"), bins()]
    o.append(embed("spr_trash", 0, 330, 760))
    o.append(embed("spr_trash", 1, 620, 760, 1.25))
    o.append(embed("spr_trash", 2, 900, 760))
    o.append(move_arrow([(640, 680), (760, 520), (990, 470)]))
    o.append(hand(620, 770, 1.0))
    o.append(embed("spr_black_trashbin", 0, 1776, 1080))
    return o


def t10():
    # a piece left on the belt falls into the waste bin, and a heart is lost
    o = [embed("spr_bg_game_asia", 1), bins()]
    o.append(embed("spr_trash", 5, 1560, 760, 1.1))
    o.append(move_arrow([(1440, 700), (1600, 640), (1740, 830)], C["fire"], dashed=True))
    o.append(embed("spr_black_trashbin", 0, 1776, 1080))
    o.append(embed("spr_heart", 1, 1500, 620, 0.8))
    o.append(hand(1540, 770, 0.9))
    o.append(tap_rings(1540, 770, 60))
    o.append(header("TRASH LEFT"))
    for i in range(3):
        o.append(embed("spr_heart", 1 if i == 2 else 0, 105.6 + 108 * i, 75.6, 0.57))
    return o


def reef(boats):
    o = [embed("spr_bg_game_asia", 2)]
    for k, x in enumerate((260, 560, 1500, 1780)):
        o.append(embed("spr_a3_corals_alive", k % 4, x, 1030))
    o += boats
    return o


def t14():
    o = reef([embed("spr_a3_ships", 0, 330, 250), embed("spr_a3_ships", 1, 1560, 260, 1.0)])
    o.append(move_arrow([(470, 330), (560, 420), (560, 820)], C["fire"], dashed=True))
    o.append(pointer_ring(330, 250, 150))
    o.append(header("CORAL COUNTED"))
    return o


def t15():
    o = reef([embed("spr_a3_ships", 0, 420, 250)])
    o.append(move_arrow([(300, 170), (180, 110), (90, 200)]))
    o.append(hand(440, 260, 1.0))
    o.append(tap_rings(440, 260, 70))
    o.append(header("CORAL COUNTED"))
    return o


# ---------------------------------------------------------------- North America: appliances
APPLIANCES = [("spr_appliance_fan", 250, 730), ("spr_appliance_lightA", 625, 360),
              ("spr_appliance_aircon", 1100, 200), ("spr_appliance_tv", 1160, 530),
              ("spr_appliance_lightB", 1730, 560)]


def room(on):
    o = [embed("spr_bg_game_na", 0)]
    for k, (n, x, y) in enumerate(APPLIANCES):
        o.append(embed(n, 1 if on[k] else 0, x, y))
    return o


def t20():
    o = room([1, 1, 1, 1, 1])
    for n, x, y in APPLIANCES[:2]:
        o.append(pointer_ring(x, y, 150))
    return o


def t21():
    o = room([1, 0, 1, 1, 0]) + [levelbar_corner("spr_levelbar_electricity", 0.55)]
    o.append(move_arrow([(640, 420), (640, 320), (600, 270)]))
    o.append(pointer_box(*BAR_BOX))
    return o


def t22():
    o = room([1, 1, 0, 0, 0])
    o.append(hand(250, 720, 1.1))
    o.append(tap_rings(250, 720, 70))
    o.append(levelbar_corner("spr_levelbar_electricity", 0.3))
    return o


# ---------------------------------------------------------------- North America: factory
def factory(levels, clouds):
    o = [embed("spr_bg_game_na", 1), embed("spr_bg_na_g3", 0)]
    for k, (x, y, s) in enumerate(clouds):
        o.append(embed("spr_polluted_cloud", k % 3, x, y, s))
    for i in range(3):
        x = 310 + 400 * i
        o.append(embed("spr_polluted_water_chute", 0, x, 900))
        if levels[i]:
            o.append(embed("spr_polluted_water", i, x, 900, 1, levels[i]))
            o.append(embed("spr_polluted_water_bubble", i, x, 900, 1, levels[i]))
    return o


def t25():
    o = factory([1, 1, 0], [(700, 300, 1.0), (1500, 250, 1.1), (380, 190, 0.9)])
    o.append(pointer_ring(700, 300, 160))
    o.append(pointer_ring(310, 900, 170))
    return o


def t26():
    o = factory([1, 0, 0], [(520, 260, 1.1)])
    o.append(hand(540, 280, 1.1))
    o.append(tap_rings(540, 280, 70))
    o.append(hand(330, 880, 1.0))
    o.append(tap_rings(330, 880, 60))
    o.append(levelbar_corner("spr_levelbar_pollution", 0.2))
    return o


def t27():
    o = factory([0, 1, 0], [(300, 230, 0.9)]) + [levelbar_corner("spr_levelbar_pollution", 0.3), timer()]
    o.append(pointer_box(1484, 872, 408, 168))
    o.append(move_arrow([(1520, 760), (1560, 800), (1600, 840)]))
    return o


def t28():
    o = factory([1, 1, 1], [(300, 300, 1.0), (700, 250, 1.0), (1100, 300, 0.9), (1500, 260, 1.1)])
    o.append(levelbar_corner("spr_levelbar_pollution", 0.8))
    o.append(pointer_box(*BAR_BOX))
    return o


# ---------------------------------------------------------------- fires (Asia, North America and the forest)
def bar_close(x0, y0, s, lost):
    """The fire level bar as the mission draws it, at any size; returns it and the fire's x."""
    o = embed("spr_levelbar", 0, x0, y0, s) + embed("spr_levelbar", 1, x0, y0, s)
    cid = "bar%d" % (_embed_n[0] + 1)
    o += '<clipPath id="%s"><rect x="%g" y="%g" width="%g" height="%g"/></clipPath>' % (
        cid, x0 + 40 * s, y0, 720 * s * lost, 96 * s)
    o += '<g clip-path="url(#%s)">%s</g>' % (cid, embed("spr_levelbar", 2, x0, y0, s))
    fx = x0 + (40 + 720 * lost) * s
    o += embed("spr_icon_fire", 0, fx, y0 + 48 * s, 0.75 * s)
    return o, fx


def little_tree(x, y, s):
    o = rect(x - 7 * s, y - 10 * s, 14 * s, 30 * s, C["wood"], 4 * s)
    o += path("M%g %g L%g %g L%g %g Z" % (x - 42 * s, y, x, y - 90 * s, x + 42 * s, y), C["leaf"], outline(C["leaf"]), 4)
    o += path("M%g %g L%g %g L%g %g Z" % (x - 32 * s, y - 40 * s, x, y - 110 * s, x + 32 * s, y - 40 * s),
              C["grass_light"], outline(C["leaf"]), 4)
    return o


def state_card(x, y, lost, mark, word, col):
    """A small card: the bar at one moment, a badge and its word (GOOD, CAREFUL, LOST)."""
    o = kit.shadowed(kit.rrect(x, y, 700, 108, 30, "url(#gCream)", C["sand_dark"], 5))
    bar, _ = bar_close(x + 24, y + 24, 0.46, lost)
    o += bar
    bx, by = x + 448, y + 54
    if mark == "tick":
        o += circle(bx, by, 34, col, outline(col), 4) + path("M%g,%g L%g,%g L%g,%g" % (
            bx - 16, by + 1, bx - 5, by + 13, bx + 17, by - 12), "none", C["white"], 9)
    elif mark == "warn":
        o += path("M%g,%g L%g,%g L%g,%g Z" % (bx, by - 34, bx + 36, by + 28, bx - 36, by + 28), col, outline(col), 4)
        o += rect(bx - 4, by - 14, 8, 26, C["white"], 4) + circle(bx, by + 19, 5, C["white"])
    else:
        o += circle(bx, by, 34, col, outline(col), 4) + path("M%g,%g L%g,%g M%g,%g L%g,%g" % (
            bx - 14, by - 14, bx + 14, by + 14, bx + 14, by - 14, bx - 14, by + 14), "none", C["white"], 9)
    o += text_lines([word], x + 500, y + 70, 44, shade(col, 0.75), 0, "Dosis", 800)
    return o


def t31(d):
    # Shown in the Asian and North American fire lessons and in the forest rescue lesson, so the
    # woods behind it belong to no continent. The speech box sits lower left in all three, the
    # NEXT box lower right: the close view of the bar is at the top, and down the right three
    # moments of it say what it means: green is good, half orange take care, full orange is lost.
    o = [rect(0, 0, W, H, d.lin(C["sky"], C["sky_light"], 0, 0, 0, 1))]
    o.append(hill([(0, 700), (300, 650), (700, 690), (1100, 640), (1500, 680), (1920, 650)],
                  mix(C["sky"], C["leaf"], 0.4)))
    for x in range(30, W, 120):
        o.append(pine(x, 760 + (x * 37) % 40, 150 + (x * 53) % 60, mix(C["leaf_dark"], C["sky"], 0.25)))
    o.append(hill([(0, 820), (400, 790), (900, 815), (1400, 785), (1920, 805)],
                  d.lin(C["grass_light"], C["leaf"], 0, 0, 0, 1)))
    o.append(dim(0.35))
    lost = 0.45
    o.append(kit.panel(250, 40, 1420, 450))
    s = 1.45
    x0, y0 = 960 - 800 * s / 2, 80
    bar, fx = bar_close(x0, y0, s, lost)
    o.append(bar)
    # under the burning side the fires, under the green side the forest still safe
    ground = y0 + 96 * s + 200
    o.append(ellipse(x0 + 260, ground + 6, 230, 26, shade(C["sand_dark"], 0.9), extra=' opacity="0.35"'))
    o.append(ellipse(x0 + 860, ground + 6, 300, 26, C["leaf"], extra=' opacity="0.3"'))
    for x, sc in ((x0 + 150, 0.62), (x0 + 290, 0.75), (x0 + 420, 0.58)):
        o.append(embed("spr_fire", 0, x, ground - 100 * sc + 20, sc))
    for x, sc in ((x0 + 650, 0.9), (x0 + 780, 1.05), (x0 + 910, 0.85), (x0 + 1040, 1.0)):
        o.append(little_tree(x, ground, sc))
    # more fires, more orange: the burning side grows to the right
    o.append(move_arrow([(fx - 200, y0 + 96 * s + 40), (fx - 40, y0 + 96 * s + 60), (fx + 170, y0 + 96 * s + 40)],
                        C["flame_yellow"], 18, 40))
    # what the bar says, moment by moment
    for k, (lv, mark, word, col) in enumerate(((0.12, "tick", "GOOD!", C["success"]),
                                               (0.55, "warn", "CAREFUL", C["orange"]),
                                               (1.0, "cross", "LOST", C["wrong"]))):
        o.append(state_card(1168, 530 + k * 124, lv, mark, word, col))
    return o


def t32():
    o = [embed("spr_bg_game_na", 2), header("FIRE EXTINGUISHED"), levelbar_centre(0.3)]
    for x, y in ((480, 700), (760, 860), (260, 900)):
        o.append(embed("spr_fire", 0, x, y))
    o.append(hand(500, 720, 1.1))
    o.append(tap_rings(500, 720, 80))
    return o


# ---------------------------------------------------------------- South America
SPOTS = [(200, 330), (410, 300), (620, 300), (820, 340), (200, 500), (440, 485), (680, 480), (240, 675),
         (470, 670), (700, 660), (500, 870), (740, 860)]


def island(stages):
    o = [embed("spr_bg_game_sa", 0), embed("spr_bg_sa_g1", 0, 0, 0)]
    for k, (x, y) in enumerate(SPOTS):
        st = stages.get(k)
        if st is None:
            o.append(embed("spr_indicatorA", 0, x, y))
        elif st >= 0:
            o.append(embed("spr_seed_crop", st, x, y))
    o.append(embed("spr_seed", 0, 196, 900))
    return o


def t38():
    o = island({1: 4, 4: 3, 2: -1, 5: -1, 7: -1, 8: -1, 10: -1, 11: -1, 3: -1, 6: -1, 9: -1})
    o.append(embed("spr_seed_crop", 0, 470, 700, 1.0, 0.6))
    o.append(move_arrow([(230, 840), (300, 690), (440, 680)]))
    o.append(hand(196, 890, 1.0))
    return o


def t39():
    o = island({0: 4, 1: 4, 4: 3, 5: 1, 2: -1, 3: -1, 6: -1, 9: -1, 10: -1, 11: -1})
    o.append(hand(440, 470, 1.1))
    o.append(tap_rings(440, 440, 70))
    for k, (dx, dy) in enumerate(((-120, -140), (110, -150))):
        o.append(text_lines(["TAP!"], 440 + dx, 440 + dy, 56, C["white"], 0, "Dosis", 800, "middle",
                            C["orange_dark"], 10))
    return o


def t40():
    o = island({0: 4, 1: 3, 4: 2, 5: 4, 8: 1}) + [levelbar_corner("spr_levelbar_typhoon", 0.5)]
    o.append(move_arrow([(1700, 820), (1400, 900), (1080, 820)], C["smog"]))
    o.append(pointer_box(*BAR_BOX))
    return o


def wall_slots():
    d = math.atan2(895 - 515, 1110 - 450)
    return [(450 + math.cos(d) * (i + 0.5) * 95, 515 + math.sin(d) * (i + 0.5) * 95) for i in range(8)]


def city(built, gap):
    o = [embed("spr_bg_game_sa", 1), embed("spr_bg_game_sa_g2_overlay", 0, 0, 0)]
    for k, (x, y) in enumerate(wall_slots()):
        if k in built:
            o.append(embed("spr_brick", 1, x, y))
        elif k == gap:
            o.append(embed("spr_brick", 0, x, y))
    o.append(embed("spr_bg_game_sa_g2_overlay", 1, 0, 0))
    o.append(embed("spr_brick_container", 0, 196, 900))
    return o


def t44():
    slots = wall_slots()
    o = city({0, 1, 5}, 3)
    gx, gy = slots[3]
    o.append(embed("spr_brick", 1, gx, gy, 1.0, 0.5))
    o.append(move_arrow([(260, 820), (420, 700), (gx - 40, gy + 30)]))
    o.append(hand(196, 890, 1.0))
    return o


def t45():
    slots = wall_slots()
    o = city({0, 1, 5}, None)
    gx, gy = slots[3]
    o.append(embed("spr_brick", 1, gx, gy, 0.7))
    o.append(hand(gx, gy + 10, 1.1))
    o.append(tap_rings(gx, gy, 70))
    for dx, dy in ((-130, -120), (120, -130)):
        o.append(text_lines(["TAP!"], gx + dx, gy + dy, 56, C["white"], 0, "Dosis", 800, "middle",
                            C["orange_dark"], 10))
    return o


def t50():
    o = [embed("spr_bg_game_sa", 2)]
    o.append(embed("spr_animal", 3, 320, 820))
    o.append(embed("spr_fire", 0, 450, 820, 1.1))
    o.append(embed("spr_animal", 4, 790, 880))
    o.append(embed("spr_fire", 0, 910, 870, 1.0))
    o.append(hand(470, 830, 1.1))
    o.append(tap_rings(470, 830, 90))
    return o


NEEDS_DEFS = {"spr_tutorial_31"}
PICTURES = {"spr_tutorial_%s" % fn.__name__[1:]: fn for fn in
            (t09, t10, t14, t15, t20, t21, t22, t25, t26, t27, t28, t31, t32, t38, t39, t40, t44, t45, t50)}


if __name__ == "__main__":
    for n in sys.argv[1:] or sorted(PICTURES):
        d = Defs()
        parts = PICTURES[n](d) if n in NEEDS_DEFS else PICTURES[n]()
        write_strip(n, W, H, ["".join(parts)], d, kit_defs())
        print("wrote", n)
