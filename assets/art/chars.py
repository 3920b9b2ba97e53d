"""Captains, TOVAKI and the guide RU.ZEVUV."""
from kit import P, darker, lighter, rrect, circle, path, group, shadowed, star_points
import kit

INK = P["ink"]

# Captains in avatar order; the portrait, the lobby figure and the name screen
# all use this list, so frame k is the same captain everywhere.
CAPTAINS = [
    dict(skin="#F6CFAE", hair="#7A4A2A", style="short", jacket=P["ocean_deep"], girl=False),
    dict(skin="#8D5A3B", hair="#2B1E18", style="puffs", jacket=P["teal"], girl=True),
    dict(skin="#E0AC7E", hair="#1F1A1A", style="ponytail", jacket=P["ocean"], girl=True),
    dict(skin="#C98E62", hair="#231A14", style="spiky", jacket=P["leaf_dark"], girl=False,
         glasses=True),
    dict(skin="#FADCC2", hair="#C8602A", style="braids", jacket=P["wood"], girl=True,
         freckles=True),
    dict(skin="#5E3B28", hair="#151010", style="buzz", jacket="#2F6FA0", girl=False),
]


def e(cx, cy, rx, ry, fill, stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s"%s %s/>' % (cx, cy, rx, ry, fill, s, extra)


def hair_back(c):
    h, d = c["hair"], darker(c["hair"], 0.3)
    st = c["style"]
    if st == "ponytail":
        return path("M60 -40 C150 -20 150 120 110 170 C95 120 90 60 60 30 Z", h, d, 4)
    if st == "braids":
        out = ""
        for sx in (-1, 1):
            for i in range(4):
                out += e(sx * 92, 40 + i * 34, 20 - i * 1.5, 20, h, d, 4)
            out += rrect(sx * 92 - 12, 168, 24, 14, 6, P["leaf"], P["leaf_dark"], 3)
        return out
    if st == "puffs":
        return (circle(-100, -70, 52, h, d, 4) + circle(100, -70, 52, h, d, 4))
    return ""


def hair_front(c):
    h, d = c["hair"], darker(c["hair"], 0.3)
    st = c["style"]
    if st in ("short", "ponytail", "braids"):
        return path("M-92 -10 C-95 -70 -60 -78 -20 -70 C10 -40 50 -50 70 -65 C95 -60 98 -30 94 -5 "
                    "C85 -40 60 -40 40 -38 C10 -30 -20 -35 -45 -48 C-60 -40 -80 -30 -92 -10 Z",
                    h, d, 4)
    if st == "puffs":
        return path("M-90 -20 C-90 -70 90 -70 90 -20 C70 -45 -70 -45 -90 -20 Z", h, d, 4)
    if st == "spiky":
        return path("M-94 -5 L-92 -60 L-60 -45 L-40 -72 L-10 -50 L20 -74 L40 -50 L70 -70 L92 -50 "
                    "L94 -5 C80 -30 50 -38 0 -38 C-50 -38 -80 -30 -94 -5 Z", h, d, 4)
    if st == "buzz":
        return path("M-90 -20 C-88 -68 88 -68 90 -20 C60 -42 -60 -42 -90 -20 Z", h, d, 3)
    return ""


def captain_hat(jacket):
    band = P["ocean_deep"]
    top = path("M-112 -62 C-130 -120 -70 -165 0 -165 C70 -165 130 -120 112 -62 Z",
               "url(#gCream)", "#C9BFA8", 5)
    b = rrect(-100, -78, 200, 34, 12, band, darker(band, 0.35), 4)
    visor = path("M-96 -46 Q0 -18 96 -46 Q70 -26 0 -24 Q-70 -26 -96 -46 Z", INK, INK, 4)
    anchor = (circle(0, -104, 26, P["orange_light"], P["orange_dark"], 4)
              + path("M0 -118 V-90 M-11 -100 Q0 -86 11 -100 M-7 -112 H7", "none",
                     P["orange_dark"], 4))
    return top + b + visor + anchor


def face(c, smile=1.0):
    sk, d = c["skin"], darker(c["skin"], 0.28)
    out = circle(-90, 14, 18, sk, d, 4) + circle(90, 14, 18, sk, d, 4)
    out += e(0, 10, 90, 98, sk, d, 4)
    # eyes look slightly up-left, toward the light
    for sx in (-1, 1):
        out += e(sx * 34, 12, 11, 15, INK)
        out += circle(sx * 34 - 3, 6, 4.5, "#FFFFFF")
        out += path("M%g %g q%g %g %g 0" % (sx * 34 - 15, -14, 15, -8, 30), "none",
                    darker(c["hair"], 0.1), 6)
    out += e(-52, 44, 15, 9, "#F08A7A", extra='opacity="0.45"')
    out += e(52, 44, 15, 9, "#F08A7A", extra='opacity="0.45"')
    if c.get("freckles"):
        for x, y in ((-58, 32), (-46, 38), (-62, 44), (58, 32), (46, 38), (62, 44)):
            out += circle(x, y, 2.6, "#B86E4A")
    out += path("M-4 30 q6 8 12 0", "none", d, 4)
    out += path("M-30 54 Q0 %g 30 54 Z" % (54 + 30 * smile), "#8E2F2F", darker(sk, 0.45), 4)
    out += path("M-18 %g Q0 %g 18 %g" % (62 + 10 * smile, 70 + 12 * smile, 62 + 10 * smile),
                "none", "#F07A7A", 5)
    if c.get("glasses"):
        for sx in (-1, 1):
            out += circle(sx * 34, 12, 24, "#FFFFFF", INK, 5, 'fill-opacity="0.15"')
        out += path("M-10 10 Q0 4 10 10", "none", INK, 5)
    return out


def side_hair(c):
    h, d = c["hair"], darker(c["hair"], 0.3)
    if c["style"] == "buzz":
        return ""
    long_ = c["style"] in ("ponytail", "braids", "puffs")
    out = ""
    for sx in (-1, 1):
        out += path("M%g -50 Q%g -10 %g %g Q%g -10 %g -40 Z" % (
            sx * 92, sx * 100, sx * 86, 20 if long_ else -2, sx * 74, sx * 70), h, d, 4)
    return out


def head(c):
    return (hair_back(c) + face(c) + hair_front(c) + side_hair(c)
            + captain_hat(c["jacket"]))


def torso(c, w=220, h=200):
    """Jacket with lapels, shirt and a gold button row; top centre at (0, 0)."""
    j, jd = c["jacket"], darker(c["jacket"], 0.35)
    body = path("M%g %g Q%g %g %g %g H%g Q%g %g %g %g Z" % (
        -w / 2, h, -w / 2, 10, -30, 0, 30, w / 2, 10, w / 2, h), j, jd, 5)
    shirt = path("M-30 0 L0 60 L30 0 Z", P["cream"], "#C9BFA8", 4)
    tie = path("M-10 10 L0 24 L10 10 Z M0 24 L-8 52 L0 62 L8 52 Z", P["orange"], P["orange_dark"], 3)
    lapel = (path("M-30 0 L-6 70 L-34 40 Z", lighter(j, 0.15), jd, 4)
             + path("M30 0 L6 70 L34 40 Z", lighter(j, 0.15), jd, 4))
    btn = "".join(circle(-18 + 36 * k, 110 + 40 * r, 7, P["orange_light"], P["orange_dark"], 3)
                  for k in (0, 1) for r in (0, 1))
    return body + shirt + tie + lapel + btn


def avatar(c, size=440):
    r = size / 2
    clip = '<clipPath id="av"><circle cx="%g" cy="%g" r="%g"/></clipPath>' % (r, r, r - 14)
    bg = circle(r, r, r - 14, "url(#gSky)")
    inner = path("M0 %g Q%g %g %g %g V%g H0 Z" % (r * 1.45, r, r * 1.3, size, r * 1.45, size),
                 P["teal"], extra='opacity="0.35"')
    inner += group(torso(c, 300, 160), "translate(%g %g)" % (r, r + 124))
    inner += group(head(c), "translate(%g %g) scale(1.05)" % (r, r + 8))
    ring = circle(r, r, r - 14, "none", P["orange"], 10)
    return shadowed(clip + bg + '<g clip-path="url(#av)">%s</g>' % inner + ring)


def figure(c, w=380, h=600):
    """Standing captain, feet on the bottom edge, waving with the right hand."""
    cx = w / 2
    j, jd = c["jacket"], darker(c["jacket"], 0.35)
    sk, skd = c["skin"], darker(c["skin"], 0.28)
    pants = P["ink"]
    o = ""
    # legs and shoes
    for sx in (-1, 1):
        o += rrect(cx + sx * 40 - 26, 420, 52, 140, 20, lighter(pants, 0.15), pants, 4)
        o += e(cx + sx * 46, 570, 44, 20, "#3A2A20", "#1E1510", 4)
    # arm down on the left side of the picture
    o += path("M%g 290 Q%g 360 %g 430" % (cx - 100, cx - 128, cx - 118), "none", jd, 46)
    o += path("M%g 290 Q%g 360 %g 430" % (cx - 100, cx - 128, cx - 118), "none", j, 36)
    o += circle(cx - 118, 442, 22, sk, skd, 4)
    # waving arm
    o += path("M%g 290 Q%g 250 %g 190" % (cx + 100, cx + 150, cx + 150), "none", jd, 46)
    o += path("M%g 290 Q%g 250 %g 190" % (cx + 100, cx + 150, cx + 150), "none", j, 36)
    o += e(cx + 152, 170, 26, 30, sk, skd, 4)
    o += group(torso(c, 220, 200), "translate(%g 250)" % cx)
    o += rrect(cx - 110, 420, 220, 22, 8, "#3A2A20", "#1E1510", 3)   # belt
    o += rrect(cx - 16, 418, 32, 26, 5, P["orange_light"], P["orange_dark"], 3)
    o += group(head(c), "translate(%g 160) scale(0.95)" % cx)
    # a little smaller than the frame, feet kept on the bottom edge: in the lobby the hat then
    # stays clear of the guide's greeting box above it
    return shadowed(group(o, "translate(%g %g) scale(0.85) translate(%g %g)" % (cx, h, -cx, -h)))


# ---------------------------------------------------------------- TOVAKI
def tovaki(w=420, h=560):
    """A wise sea turtle with round glasses and a notebook."""
    g, gd = "#6CC36A", darker("#6CC36A", 0.35)
    shell, shd = P["wood"], P["wood_dark"]
    cx = w / 2
    o = ""
    # shell rim behind the body
    o += e(cx, 330, 175, 190, shell, shd, 5)
    for x, y in ((-135, 250), (135, 250), (-150, 360), (150, 360), (-110, 460), (110, 460)):
        o += circle(cx + x, y, 26, lighter(shell, 0.12), shd, 3)
    # feet
    for sx in (-1, 1):
        o += e(cx + sx * 70, 530, 56, 26, g, gd, 5)
    # body and belly plate
    o += e(cx, 350, 140, 170, g, gd, 5)
    o += e(cx, 360, 104, 138, P["sand"], P["sand_dark"], 5)
    o += path("M%g 300 H%g M%g 365 H%g M%g 430 H%g M%g 228 V490" % (
        cx - 96, cx + 96, cx - 104, cx + 104, cx - 92, cx + 92, cx), "none", P["sand_dark"], 5)
    # arms holding a notebook
    o += rrect(cx - 70, 330, 140, 110, 14, P["ocean"], P["ocean_deep"], 5)
    o += rrect(cx - 56, 344, 112, 82, 8, P["cream"])
    o += path("M%g 368 H%g M%g 390 H%g M%g 412 H%g" % (cx - 40, cx + 40, cx - 40, cx + 30,
                                                      cx - 40, cx + 16), "none", P["sand_dark"], 6)
    o += path("M%g 400 l16 16 l28 -32" % (cx + 10), "none", P["success"], 7)
    for sx in (-1, 1):
        o += path("M%g 270 Q%g 330 %g 380" % (cx + sx * 120, cx + sx * 130, cx + sx * 72),
                  "none", gd, 46)
        o += path("M%g 270 Q%g 330 %g 380" % (cx + sx * 120, cx + sx * 130, cx + sx * 72),
                  "none", g, 36)
    # head
    o += rrect(cx - 34, 170, 68, 70, 30, g, gd, 5)
    o += e(cx, 130, 96, 86, g, gd, 5)
    for x, y, r in ((-50, 80, 12), (40, 74, 9), (60, 100, 7), (-20, 70, 7)):
        o += circle(cx + x, y, r, lighter(g, 0.25))
    for sx in (-1, 1):
        o += circle(cx + sx * 38, 128, 26, "#FFFFFF")
        o += circle(cx + sx * 38 - 2, 128, 13, INK)
        o += circle(cx + sx * 38 - 6, 123, 5, "#FFFFFF")
        o += circle(cx + sx * 38, 128, 30, "none", P["wood_dark"], 6)
    o += path("M%g 128 H%g" % (cx - 8, cx + 8), "none", P["wood_dark"], 6)
    o += path("M%g 168 Q%g 192 %g 168" % (cx - 34, cx, cx + 34), "none", gd, 6)
    o += e(cx - 62, 168, 14, 8, "#F08A7A", extra='opacity="0.5"')
    o += e(cx + 62, 168, 14, 8, "#F08A7A", extra='opacity="0.5"')
    return shadowed(o)


# ---------------------------------------------------------------- RU.ZEVUV
def zevuv(w=260, h=380):
    """The guide: a friendly solar robot, hovering on a little jet of air."""
    cx = w / 2
    body, bd = "#E9F4F7", "#9DB7C2"
    o = ""
    o += e(cx, 362, 60, 12, P["ink"], extra='opacity="0.18"')
    # antenna with a sun
    o += path("M%g 60 V30" % cx, "none", bd, 8)
    o += circle(cx, 24, 20, P["flame_yellow"], P["orange"], 5)
    for a in range(0, 360, 45):
        o += ('<rect x="%g" y="-2" width="10" height="4" rx="2" fill="%s" transform="translate(%g 24) rotate(%d) translate(24 0)"/>'
              % (-5, P["orange"], cx, a))
    # head with a screen face
    o += rrect(cx - 96, 56, 192, 150, 56, body, bd, 5)
    o += circle(cx - 100, 130, 16, P["teal"], darker(P["teal"], 0.3), 4)
    o += circle(cx + 100, 130, 16, P["teal"], darker(P["teal"], 0.3), 4)
    o += rrect(cx - 74, 78, 148, 106, 38, P["ocean_deep"], darker(P["ocean_deep"], 0.3), 4)
    for sx in (-1, 1):
        o += e(cx + sx * 30, 122, 14, 18, "#7FF0E6")
        o += circle(cx + sx * 30 - 4, 116, 5, "#FFFFFF")
    o += path("M%g 152 Q%g 170 %g 152" % (cx - 26, cx, cx + 26), "none", "#7FF0E6", 7)
    o += rrect(cx - 70, 84, 50, 14, 7, "#FFFFFF", extra='opacity="0.25"')
    # neck and body with a solar panel chest
    o += rrect(cx - 22, 204, 44, 16, 6, bd)
    o += rrect(cx - 76, 214, 152, 118, 44, body, bd, 5)
    o += rrect(cx - 46, 234, 92, 62, 10, P["ocean"], P["ocean_deep"], 4)
    o += path("M%g 234 V296 M%g 234 V296 M%g 265 H%g" % (cx - 15, cx + 15, cx - 46, cx + 46),
              "none", lighter(P["ocean"], 0.35), 3)
    o += rrect(cx - 22, 306, 44, 12, 6, P["leaf"], P["leaf_dark"], 3)
    # arms: one waves
    o += path("M%g 240 Q%g 270 %g 300" % (cx - 76, cx - 106, cx - 100), "none", bd, 22)
    o += circle(cx - 100, 306, 16, P["teal"], darker(P["teal"], 0.3), 4)
    o += path("M%g 240 Q%g 220 %g 180" % (cx + 76, cx + 108, cx + 104), "none", bd, 22)
    o += circle(cx + 104, 172, 16, P["teal"], darker(P["teal"], 0.3), 4)
    # hover jet
    o += path("M%g 330 L%g 350 H%g L%g 330 Z" % (cx - 30, cx - 20, cx + 20, cx + 30),
              bd, bd, 4)
    o += e(cx, 356, 18, 6, P["sky"], extra='opacity="0.8"')
    return shadowed(o)
