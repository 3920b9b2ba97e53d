"""Shared drawing kit for EcoCaptain pictures.

Every generator script imports this so that colours, outlines, shadows and
buttons stay one family. Output is plain SVG text; the build rasterises the
committed SVGs, so scripts only run when a picture is redrawn.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SPRITES = os.path.normpath(os.path.join(HERE, "..", "sprites"))

with open(os.path.join(HERE, "palette.json")) as f:
    P = json.load(f)

FONT = "Dosis"          # headers, numbers, labels (ExtraBold = 800)
FONT_BODY = "Lato"      # longer text

OUTLINE = 4             # typical outline on characters and items
BTN_OUTLINE = 5
ICON_STROKE = 12
PANEL_OUTLINE = 8
PANEL_RADIUS = 40


# ---------------------------------------------------------------- colours
def _rgb(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


def _hex(c):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v))) for v in c)


def darker(h, f=0.3):
    """Outline colour: the fill, darkened (never black)."""
    return _hex([v * (1 - f) for v in _rgb(h)])


def lighter(h, f=0.3):
    return _hex([v + (255 - v) * f for v in _rgb(h)])


def mix(a, b, t):
    ca, cb = _rgb(a), _rgb(b)
    return _hex([x + (y - x) * t for x, y in zip(ca, cb)])


# ---------------------------------------------------------------- defs
def defs(extra=""):
    """Filters and gradients shared by all pictures. Ids are stable: use
    url(#shadow), url(#gOrange) ... in any picture."""
    g = []

    def lin(gid, top, bottom, x2="0", y2="1"):
        g.append('<linearGradient id="%s" x1="0" y1="0" x2="%s" y2="%s">'
                 '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                 '</linearGradient>' % (gid, x2, y2, top, bottom))

    # soft two-stop gradients, lit from the upper left
    lin("gOrange", P["orange_light"], P["orange"])
    lin("gCream", P["white"], P["cream"])
    lin("gSky", P["sky"], P["sky_light"])
    lin("gOcean", P["ocean"], P["ocean_deep"])
    lin("gSea", P["teal"], P["ocean"])
    lin("gLeaf", P["grass_light"], P["leaf"])
    lin("gLeafDark", P["leaf"], P["leaf_dark"])
    lin("gSand", P["sand"], P["sand_dark"])
    lin("gWood", P["wood"], P["wood_dark"])
    lin("gFire", P["flame_yellow"], P["fire"])
    lin("gGreen", "#6FD887", P["success"])
    lin("gRed", "#EE6A6E", P["wrong"])
    lin("gLocked", P["locked"], P["locked_dark"])
    lin("gSmog", P["smog"], P["pollution"])
    lin("gNet", "#A07CC0", P["net"])
    lin("gGold", "#FFE680", "#F5B335")
    lin("gSelected", "#BA560A", "#9C4306")
    g.append('<radialGradient id="gShine" cx="0.3" cy="0.25" r="0.7">'
             '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.55"/>'
             '<stop offset="1" stop-color="#FFFFFF" stop-opacity="0"/></radialGradient>')
    g.append('<radialGradient id="gVignette" cx="0.5" cy="0.5" r="0.75">'
             '<stop offset="0.6" stop-color="#145C8C" stop-opacity="0"/>'
             '<stop offset="1" stop-color="#145C8C" stop-opacity="0.35"/></radialGradient>')
    f = []
    # feDropShadow renders nothing in the rsvg-convert we build with, so the
    # same shadow is spelled out: blur the alpha, move it down, tint, merge.
    def drop(fid, dy, sd):
        f.append('<filter id="%s" x="-20%%" y="-20%%" width="140%%" height="150%%">'
                 '<feGaussianBlur in="SourceAlpha" stdDeviation="%g"/>'
                 '<feOffset dx="0" dy="%g" result="o"/>'
                 '<feFlood flood-color="%s" flood-opacity="0.3"/>'
                 '<feComposite in2="o" operator="in"/>'
                 '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>'
                 '</filter>' % (fid, sd, dy, P["ink"]))
    drop("shadow", 6, 4)
    drop("shadowSmall", 3, 2)  # for pieces under 100 units
    f.append('<filter id="blur8" x="-20%" y="-20%" width="140%" height="140%">'
             '<feGaussianBlur stdDeviation="8"/></filter>')
    return "<defs>" + "".join(g) + "".join(f) + extra + "</defs>"


# ---------------------------------------------------------------- files
def svg_doc(w, h, body, extra_defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" '
            'xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n'
            % (w, h, w, h, defs(extra_defs), body))


def strip(w, h, frames, extra_defs=""):
    """frames: list of SVG bodies, each drawn in its own 0..w x 0..h box.
    Each frame is a nested <svg>, so shadows never bleed into a neighbour."""
    parts = []
    for k, body in enumerate(frames):
        parts.append('<svg x="%d" y="0" width="%d" height="%d" viewBox="0 0 %d %d" '
                     'overflow="hidden">%s</svg>' % (k * w, w, h, w, h, body))
    return svg_doc(w * len(frames), h, "".join(parts), extra_defs)


def write(name, text):
    path = os.path.join(SPRITES, name + ".svg")
    with open(path, "w") as f:
        f.write(text)
    return path


# ---------------------------------------------------------------- text
def text(x, y, s, size, fill, weight=800, anchor="middle", family=FONT,
         stroke=None, sw=0, extra=""):
    st = ""
    if stroke:
        st = (' stroke="%s" stroke-width="%g" stroke-linejoin="round" '
              'paint-order="stroke"' % (stroke, sw))
    # y is the middle of the capitals; rsvg ignores dominant-baseline
    return ('<text x="%g" y="%g" font-family="%s" font-weight="%d" font-size="%g" '
            'fill="%s" text-anchor="%s"%s %s>%s</text>'
            % (x, y + size * 0.35, family, weight, size, fill, anchor, st, extra, s))


# ---------------------------------------------------------------- shapes
def rrect(x, y, w, h, r, fill, stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"%s %s/>'
            % (x, y, w, h, r, fill, s, extra))


def circle(cx, cy, r, fill, stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%g"' % (stroke, sw) if stroke else ""
    return '<circle cx="%g" cy="%g" r="%g" fill="%s"%s %s/>' % (cx, cy, r, fill, s, extra)


def path(d, fill="none", stroke=None, sw=0, extra=""):
    s = (' stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"'
         % (stroke, sw)) if stroke else ""
    return '<path d="%s" fill="%s"%s %s/>' % (d, fill, s, extra)


def group(body, transform=None, extra=""):
    t = ' transform="%s"' % transform if transform else ""
    return "<g%s %s>%s</g>" % (t, extra, body)


def shadowed(body, small=False):
    return '<g filter="url(#%s)">%s</g>' % ("shadowSmall" if small else "shadow", body)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append("%.1f,%.1f" % (cx + r * math.cos(a), cy + r * math.sin(a)))
    return " ".join(pts)


def star(cx, cy, r, lit=True, sw=5):
    """Rounded five-point star: gold when earned, pale when empty."""
    if lit:
        fill, st = "url(#gGold)", P["orange_dark"]
    else:
        fill, st = "#E8DCC0", P["sand_dark"]
    body = ('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" '
            'stroke-linejoin="round"/>' % (star_points(cx, cy, r, r * 0.48), fill, st, sw))
    if lit:
        body += ('<polygon points="%s" fill="#FFFFFF" opacity="0.45"/>'
                 % star_points(cx - r * 0.12, cy - r * 0.14, r * 0.42, r * 0.2))
    return body


def padlock(cx, cy, s, body=None, dark=None):
    """Padlock icon, s = overall height."""
    body = body or P["locked"]
    dark = dark or P["locked_dark"]
    w = s * 0.78
    bh = s * 0.58
    top = cy - s / 2
    sh = ('<path d="M%g %g v-%g a%g %g 0 0 1 %g 0 v%g" fill="none" stroke="%s" '
          'stroke-width="%g" stroke-linecap="round"/>'
          % (cx - w * 0.3, cy - s / 2 + s * 0.45, s * 0.12, w * 0.3, w * 0.3, w * 0.6,
             s * 0.12, dark, s * 0.11))
    b = rrect(cx - w / 2, top + s * 0.42, w, bh, s * 0.12, body, dark, max(3, s * 0.06))
    hole = circle(cx, top + s * 0.66, s * 0.07, dark) + rrect(
        cx - s * 0.03, top + s * 0.68, s * 0.06, s * 0.15, s * 0.03, dark)
    return sh + b + hole


# ---------------------------------------------------------------- buttons
def _shine_circle(cx, cy, r):
    return ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#FFFFFF" opacity="0.28" '
            'transform="rotate(-30 %g %g)"/>' % (cx - r * 0.32, cy - r * 0.48, r * 0.42,
                                                  r * 0.2, cx - r * 0.32, cy - r * 0.48))


def button_circle(size, icon, r=None):
    """Round orange button filling a size x size frame; icon(cx, cy, s) draws
    the cream icon inside a box of half-size s."""
    c = size / 2.0
    r = r if r is not None else c - 9
    body = circle(c, c, r, "url(#gOrange)", P["orange_dark"], BTN_OUTLINE)
    body += _shine_circle(c, c, r)
    return shadowed(body + icon(c, c, r * 0.52))


def button_rect(w, h, icon=None, light=False, inset=9, radius=None):
    """Rounded-square button (corner 28% of its smaller side)."""
    bw, bh = w - 2 * inset, h - 2 * inset - 3
    rad = radius if radius is not None else 0.28 * min(bw, bh)
    x, y = inset, inset - 1
    if light:
        body = rrect(x, y, bw, bh, rad, "url(#gCream)", P["orange"], BTN_OUTLINE)
    else:
        body = rrect(x, y, bw, bh, rad, "url(#gOrange)", P["orange_dark"], BTN_OUTLINE)
    body += ('<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="#FFFFFF" opacity="%g"/>'
             % (x + rad * 0.6, y + 7, bw - rad * 1.2, bh * 0.22, bh * 0.11,
                0.5 if light else 0.25))
    if icon:
        body += icon(w / 2.0, y + bh / 2.0, min(bw, bh) * 0.3)
    return shadowed(body)


def panel(x, y, w, h, r=PANEL_RADIUS, fill="url(#gCream)", stroke=None):
    return shadowed(rrect(x, y, w, h, r, fill, stroke or P["sand_dark"], PANEL_OUTLINE))


# ---------------------------------------------------------------- icons
# Each icon(cx, cy, s) draws in cream with round 12-unit strokes, s = half box.
CREAM = P["cream"]


def _st(d, sw=ICON_STROKE, col=CREAM):
    return path(d, "none", col, sw)


def icon_play(cx, cy, s):
    d = "M%g %g L%g %g L%g %g Z" % (cx - s * 0.55, cy - s * 0.8, cx + s * 0.85, cy,
                                     cx - s * 0.55, cy + s * 0.8)
    return path(d, CREAM, CREAM, ICON_STROKE)


def icon_pause(cx, cy, s):
    return _st("M%g %g V%g M%g %g V%g" % (cx - s * 0.4, cy - s * 0.7, cy + s * 0.7,
                                          cx + s * 0.4, cy - s * 0.7, cy + s * 0.7), 18)


def icon_cross(cx, cy, s):
    k = s * 0.7
    return _st("M%g %g L%g %g M%g %g L%g %g" % (cx - k, cy - k, cx + k, cy + k,
                                                cx + k, cy - k, cx - k, cy + k), 16)


def icon_tick(cx, cy, s, col=CREAM, sw=16):
    return _st("M%g %g L%g %g L%g %g" % (cx - s * 0.8, cy + s * 0.02, cx - s * 0.22,
                                         cy + s * 0.6, cx + s * 0.85, cy - s * 0.6), sw, col)


def icon_arrow(cx, cy, s, direction=1):
    """Arrow pointing right (direction 1) or left (-1)."""
    k = direction
    return _st("M%g %g H%g M%g %g L%g %g L%g %g" % (
        cx - k * s * 0.8, cy, cx + k * s * 0.75, cx + k * s * 0.1, cy - s * 0.65,
        cx + k * s * 0.78, cy, cx + k * s * 0.1, cy + s * 0.65), 14)


def icon_chevron(cx, cy, s, direction=1):
    k = direction
    return _st("M%g %g L%g %g L%g %g" % (cx - k * s * 0.35, cy - s * 0.8, cx + k * s * 0.45,
                                         cy, cx - k * s * 0.35, cy + s * 0.8), 16)


def icon_home(cx, cy, s):
    d = ("M%g %g L%g %g L%g %g M%g %g V%g H%g V%g" % (
        cx - s * 0.9, cy - s * 0.05, cx, cy - s * 0.85, cx + s * 0.9, cy - s * 0.05,
        cx - s * 0.6, cy - s * 0.25, cy + s * 0.8, cx + s * 0.6, cy - s * 0.25))
    door = rrect(cx - s * 0.18, cy + s * 0.2, s * 0.36, s * 0.6, 6, CREAM)
    return _st(d) + door


def icon_gear(cx, cy, s):
    teeth = []
    for i in range(8):
        a = math.radians(i * 45)
        teeth.append('<rect x="%g" y="%g" width="%g" height="%g" rx="5" fill="%s" '
                     'transform="rotate(%g %g %g)"/>' % (cx - s * 0.18, cy - s * 0.98,
                                                         s * 0.36, s * 0.4, CREAM,
                                                         i * 45, cx, cy))
    return ("".join(teeth) + circle(cx, cy, s * 0.68, CREAM)
            + circle(cx, cy, s * 0.26, P["orange"]))


def icon_exit(cx, cy, s):
    # a door with an arrow leaving it
    d = "M%g %g H%g V%g H%g" % (cx + s * 0.1, cy - s * 0.8, cx - s * 0.75, cy + s * 0.8,
                                cx + s * 0.1)
    a = "M%g %g H%g M%g %g L%g %g L%g %g" % (cx - s * 0.25, cy, cx + s * 0.85,
                                             cx + s * 0.45, cy - s * 0.4, cx + s * 0.88, cy,
                                             cx + s * 0.45, cy + s * 0.4)
    return _st(d) + _st(a)


def icon_replay(cx, cy, s):
    # 270-degree circular arrow, head at the upper right pointing clockwise
    r = s * 0.88
    a0, a1 = math.radians(20), math.radians(290)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    arc = "M%g %g A%g %g 0 1 1 %g %g" % (x0, y0, r, r, x1, y1)
    tx, ty = -math.sin(a1), math.cos(a1)
    nx, ny = math.cos(a1), math.sin(a1)
    L, W = s * 0.62, s * 0.5
    head = "M%g %g L%g %g L%g %g Z" % (x1 + tx * L, y1 + ty * L, x1 + nx * W, y1 + ny * W,
                                       x1 - nx * W, y1 - ny * W)
    return _st(arc) + path(head, CREAM, CREAM, 8)


def icon_hamburger(cx, cy, s):
    d = "".join("M%g %g H%g " % (cx - s * 0.72, cy + dy * s, cx + s * 0.72)
                for dy in (-0.55, 0, 0.55))
    return _st(d, 14)


def icon_globe(cx, cy, s):
    r = s * 0.9
    body = circle(cx, cy, r, "none", CREAM, 10)
    body += ('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" '
             'stroke-width="8"/>' % (cx, cy, r * 0.42, r, CREAM))
    body += _st("M%g %g H%g M%g %g H%g M%g %g H%g" % (
        cx - r, cy, cx + r, cx - r * 0.85, cy - r * 0.48, cx + r * 0.85,
        cx - r * 0.85, cy + r * 0.48, cx + r * 0.85), 8)
    return body


def icon_exclamation(cx, cy, s):
    return (_st("M%g %g V%g" % (cx, cy - s * 0.8, cy + s * 0.22), 20)
            + circle(cx, cy + s * 0.72, 12, CREAM))


def icon_speaker(cx, cy, s, waves=True):
    d = "M%g %g H%g L%g %g V%g L%g %g H%g Z" % (
        cx - s * 0.85, cy - s * 0.3, cx - s * 0.45, cx + s * 0.05, cy - s * 0.75,
        cy + s * 0.75, cx - s * 0.45, cy + s * 0.3, cx - s * 0.85)
    out = path(d, CREAM, CREAM, 8)
    if waves:
        out += _st("M%g %g Q%g %g %g %g" % (cx + s * 0.35, cy - s * 0.35, cx + s * 0.6, cy,
                                           cx + s * 0.35, cy + s * 0.35), 9)
        out += _st("M%g %g Q%g %g %g %g" % (cx + s * 0.6, cy - s * 0.7, cx + s * 1.05, cy,
                                           cx + s * 0.6, cy + s * 0.7), 9)
    return out


def icon_note(cx, cy, s):
    d = "M%g %g V%g L%g %g V%g" % (cx - s * 0.35, cy + s * 0.55, cy - s * 0.65,
                                  cx + s * 0.7, cy - s * 0.85, cy + s * 0.35)
    return (_st(d, 10)
            + '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" transform="rotate(-20 %g %g)"/>'
            % (cx - s * 0.6, cy + s * 0.6, s * 0.32, s * 0.24, CREAM, cx - s * 0.6, cy + s * 0.6)
            + '<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" transform="rotate(-20 %g %g)"/>'
            % (cx + s * 0.45, cy + s * 0.4, s * 0.32, s * 0.24, CREAM, cx + s * 0.45, cy + s * 0.4))
