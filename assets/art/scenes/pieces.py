"""Small drawing parts shared by the fact, quiz and lesson pictures: placing mission
pieces, the pointing hand, move arrows, fish, water drops."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "..")))

import kit  # noqa: E402
import textfit  # noqa: E402
from scenekit import C, shade, mix, outline, path, circle, ellipse, rect, line, g  # noqa: E402


def kit_defs():
    """The kit's gradients and shadows (gOrange, url(#shadow) ...), without the blur
    filter that scenekit already defines under the same id."""
    d = kit.defs()[len("<defs>"):-len("</defs>")]
    i = d.find('<filter id="blur8"')
    if i >= 0:
        d = d[:i] + d[d.find("</filter>", i) + len("</filter>"):]
    return d


def place(body, x, y, s=1.0, rot=0, sy=None):
    t = "translate(%.1f %.1f)" % (x, y)
    if rot:
        t += " rotate(%.1f)" % rot
    if s != 1 or sy is not None:
        t += " scale(%g %g)" % (s, s if sy is None else sy)
    return '<g transform="%s">%s</g>' % (t, body)


def centred(body, w, h, cx, cy, s=1.0, rot=0):
    """Place a picture drawn in a w x h box with its centre at (cx, cy)."""
    return place(place(body, -w / 2, -h / 2), cx, cy, s, rot)


def hand(x, y, s=1.0, rot=0):
    """The game's pointing hand, fingertip at (x, y); the hand comes from the lower right."""
    sk, d = "#F6CFAE", kit.darker("#F6CFAE", 0.3)
    o = kit.rrect(-16, 0, 32, 80, 16, sk, d, 4)
    o += kit.rrect(-28, 60, 96, 90, 34, sk, d, 4)
    for i, xx in enumerate((14, 36, 58)):
        o += kit.rrect(xx - 12, 56 + i * 3, 24, 44, 12, sk, d, 4)
    o += kit.path("M-28 110 Q-52 90 -46 70 Q-30 66 -16 96", sk, d, 4)
    o += kit.rrect(-30, 130, 100, 40, 16, C["orange"], C["orange_dark"], 4)
    o += ellipse(-4, 16, 8, 10, "#FFFFFF", extra=' opacity="0.5"')
    return '<g filter="url(#sh)">%s</g>' % place(o, x, y, s, -35 + rot)


def tap_rings(x, y, r=46, col=None):
    """Rings around a fingertip: a tap happens here."""
    col = col or C["white"]
    return (circle(x, y, r, "none", col, 8, extra=' opacity="0.9"') +
            circle(x, y, r * 1.55, "none", col, 6, extra=' opacity="0.45"'))


def move_arrow(pts, col=None, sw=22, head=46, dashed=False):
    """A thick curved arrow through pts (start, control, end), orange like everything
    the player acts on, with a darker rim so it reads on any background."""
    col = col or C["orange_light"]
    rim = C["orange_dark"]
    (x0, y0), (cx, cy), (x1, y1) = pts
    # stop the shaft short of the tip so the head covers it
    dx, dy = x1 - cx, y1 - cy
    ln = math.hypot(dx, dy) or 1
    ux, uy = dx / ln, dy / ln
    bx, by = x1 - ux * head * 0.8, y1 - uy * head * 0.8
    d = "M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f" % (x0, y0, cx, cy, bx, by)
    dash = ' stroke-dasharray="%d %d"' % (sw * 1.6, sw * 1.2) if dashed else ""
    nx, ny = -uy, ux
    hp = "M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f Z" % (
        x1, y1, bx - ux * head * 0.3 + nx * head * 0.75, by - uy * head * 0.3 + ny * head * 0.75,
        bx - ux * head * 0.3 - nx * head * 0.75, by - uy * head * 0.3 - ny * head * 0.75)
    o = ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round"%s/>'
         % (d, rim, sw + 10, dash))
    o += path(hp, rim, rim, 12)
    o += ('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round"%s/>'
          % (d, col, sw, dash))
    o += path(hp, col, col, 3)
    return '<g filter="url(#sh)">%s</g>' % o


def fish(x, y, s, col, face=1):
    """A small friendly reef fish; face 1 looks right."""
    o = path("M-34,0 Q-10,-26 22,-8 Q34,0 22,8 Q-10,26 -34,0 Z", col, outline(col), 4)
    o += path("M-30,0 L-52,-16 L-48,0 L-52,16 Z", shade(col, 0.9), outline(col), 4)
    o += path("M-6,-14 Q0,0 -6,14", "none", shade(col, 1.3), 5, extra=' opacity="0.8"')
    o += circle(14, -3, 5, C["ink"]) + circle(15.5, -4.5, 1.8, C["white"])
    return place(o, x, y, s) if face == 1 else place(o, x, y, -s, sy=s)


def drop(x, y, s, col=None):
    col = col or C["sky"]
    return place(path("M0,-22 Q16,0 12,8 Q8,20 0,20 Q-8,20 -12,8 Q-16,0 0,-22 Z", col,
                      outline(col), 3) + ellipse(-4, 4, 3, 6, C["white"], extra=' opacity="0.7"'),
                 x, y, s)


def sprout(x, y, s=1.0):
    """Two leaves on a stem, a sign that something grows."""
    o = path("M0,0 Q-2,-30 0,-52", "none", C["leaf_dark"], 7)
    o += path("M0,-40 Q-34,-56 -42,-30 Q-18,-22 0,-40 Z", C["leaf"], outline(C["leaf"]), 4)
    o += path("M0,-50 Q30,-74 44,-46 Q18,-36 0,-50 Z", C["grass_light"], outline(C["leaf"]), 4)
    return place(o, x, y, s)


def wind(x, y, s, col=None, op=0.9):
    col = col or C["white"]
    d = ("M0,0 H120 Q150,0 150,-24 Q150,-46 128,-46 Q108,-46 108,-28 "
         "M0,30 H170 Q196,30 196,52 Q196,72 176,72 Q160,72 160,58")
    return place('<path d="%s" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" '
                 'opacity="%s"/>' % (d, col, op), x, y, s)


def text_lines(lines, x, y, size, fill, lh, family="Lato", weight=700, anchor="start",
               stroke=None, sw=0):
    """One <text> per line; y is the first line's baseline."""
    st = ""
    if stroke:
        st = (' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"'
              % (stroke, sw))
    return "".join('<text x="%g" y="%g" font-family="%s" font-weight="%d" font-size="%g" '
                   'fill="%s" text-anchor="%s"%s>%s</text>'
                   % (x, y + i * lh, family, weight, size, fill, anchor, st, esc(s))
                   for i, s in enumerate(lines))


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def fit_lines(s, size, max_w, family="Lato", weight=700, max_lines=99):
    """Wrap s; shrink the size until it fits max_lines. Returns (lines, size)."""
    while True:
        ls = textfit.wrap(s, size, max_w, family, weight)
        if len(ls) <= max_lines or size < 30:
            return ls, size
        size -= 2
