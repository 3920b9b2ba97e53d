"""Small helpers shared by the mission scene and entity pictures.

Each picture is one SVG strip: frame k sits at x = k * width. Frames are nested <svg>
viewports, so every frame is drawn in its own 0..w, 0..h coordinates and clipped there.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
SPRITES = os.path.join(ROOT, "assets", "sprites")

with open(os.path.join(ROOT, "assets", "art", "palette.json")) as f:
    C = json.load(f)


def _rgb(h):
    h = h.lstrip("#")
    return [int(h[i:i + 2], 16) for i in (0, 2, 4)]


def _hex(rgb):
    return "#%02X%02X%02X" % tuple(max(0, min(255, round(v))) for v in rgb)


def shade(h, f):
    """Darker (f < 1) or lighter (f > 1, towards white) version of a colour."""
    r = _rgb(h)
    if f <= 1:
        return _hex([v * f for v in r])
    t = f - 1
    return _hex([v + (255 - v) * t for v in r])


def mix(a, b, t):
    ra, rb = _rgb(a), _rgb(b)
    return _hex([ra[i] + (rb[i] - ra[i]) * t for i in range(3)])


def outline(h):
    """Outline colour: a darker shade of the shape's own fill."""
    return shade(h, 0.68)


# Shared definitions: the one drop shadow and a soft glow for lit things.
SHADOW_ID = "sh"
DEFS_COMMON = (
    '<filter id="sh" x="-20%" y="-20%" width="140%" height="150%">'
    # feDropShadow spelled out: the build's rsvg-convert drops elements that use feDropShadow
    '<feGaussianBlur in="SourceAlpha" stdDeviation="4"/><feOffset dx="0" dy="6" result="o"/>'
    '<feFlood flood-color="#23303D" flood-opacity="0.3"/><feComposite in2="o" operator="in"/>'
    '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge>'
    '</filter>'
    '<filter id="blur8" x="-50%" y="-50%" width="200%" height="200%">'
    '<feGaussianBlur stdDeviation="8"/></filter>'
    '<filter id="blur20" x="-50%" y="-50%" width="200%" height="200%">'
    '<feGaussianBlur stdDeviation="20"/></filter>'
)


class Defs:
    """Collects gradient definitions for one file, each emitted once."""

    def __init__(self):
        self.items = {}

    def lin(self, c1, c2, x1=0, y1=0, x2=0, y2=1):
        gid = "g%d" % len(self.items)
        key = ("lin", c1, c2, x1, y1, x2, y2)
        for k, v in self.items.items():
            if v[0] == key:
                return "url(#%s)" % k
        self.items[gid] = (key, '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">'
                                '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
                                '</linearGradient>' % (gid, x1, y1, x2, y2, c1, c2))
        return "url(#%s)" % gid

    def rad(self, c1, c2, o1=1, o2=0, cx=0.5, cy=0.5, r=0.5):
        gid = "g%d" % len(self.items)
        key = ("rad", c1, c2, o1, o2, cx, cy, r)
        for k, v in self.items.items():
            if v[0] == key:
                return "url(#%s)" % k
        self.items[gid] = (key, '<radialGradient id="%s" cx="%s" cy="%s" r="%s">'
                                '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
                                '<stop offset="1" stop-color="%s" stop-opacity="%s"/>'
                                '</radialGradient>' % (gid, cx, cy, r, c1, o1, c2, o2))
        return "url(#%s)" % gid

    def svg(self):
        return "".join(v[1] for v in self.items.values())


def lit(d, fill, defs, x1=0.2, y1=0, x2=0.8, y2=1):
    """A soft two-stop fill lit from the upper left."""
    return defs.lin(shade(fill, 1.18), shade(fill, 0.9), x1, y1, x2, y2)


def write_strip(name, w, h, frames, defs, extra_defs=""):
    """frames: list of SVG fragments, one per frame, in frame-local coordinates."""
    n = len(frames)
    body = []
    for k, fr in enumerate(frames):
        body.append('<svg x="%d" y="0" width="%d" height="%d" viewBox="0 0 %d %d" overflow="hidden">%s</svg>'
                    % (k * w, w, h, w, h, fr))
    text = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d" viewBox="0 0 %d %d">\n<defs>%s%s%s</defs>\n%s\n</svg>\n'
            % (n * w, h, n * w, h, DEFS_COMMON, defs.svg(), extra_defs, "\n".join(body)))
    os.makedirs(SPRITES, exist_ok=True)
    with open(os.path.join(SPRITES, name + ".svg"), "w") as f:
        f.write(text)


def path(d, fill, stroke=None, sw=4, extra=""):
    s = '<path d="%s" fill="%s"' % (d, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, sw)
    return s + extra + "/>"


def circle(cx, cy, r, fill, stroke=None, sw=4, extra=""):
    s = '<circle cx="%s" cy="%s" r="%s" fill="%s"' % (cx, cy, r, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, sw)
    return s + extra + "/>"


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=4, extra=""):
    s = '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"' % (cx, cy, rx, ry, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s"' % (stroke, sw)
    return s + extra + "/>"


def rect(x, y, w, h, fill, rx=0, stroke=None, sw=4, extra=""):
    s = '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"' % (x, y, w, h, rx, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, sw)
    return s + extra + "/>"


def line(x1, y1, x2, y2, stroke, sw=4, extra=""):
    return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round"%s/>'
            % (x1, y1, x2, y2, stroke, sw, extra))


def g(content, extra=""):
    return "<g%s>%s</g>" % ((" " + extra) if extra else "", content)


def shadowed(content):
    return '<g filter="url(#sh)">%s</g>' % content


def wave_path(y, amp, period, x0, x1, bottom=None, phase=0.0):
    """A smooth wavy edge from x0 to x1 (closed down to `bottom` if given)."""
    import math
    pts = []
    steps = max(8, int((x1 - x0) / (period / 8)))
    for i in range(steps + 1):
        x = x0 + (x1 - x0) * i / steps
        pts.append((x, y + amp * math.sin(2 * math.pi * (x / period) + phase)))
    d = "M%.1f,%.1f" % pts[0]
    for p in pts[1:]:
        d += " L%.1f,%.1f" % p
    if bottom is not None:
        d += " L%.1f,%.1f L%.1f,%.1f Z" % (x1, bottom, x0, bottom)
    return d


def smooth(points, closed=True):
    """Catmull-Rom through points, as cubic Bezier path data."""
    n = len(points)
    if n < 3:
        return "M" + " L".join("%.1f,%.1f" % p for p in points)
    d = "M%.1f,%.1f" % points[0]
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if closed or i > 0 else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else p2
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C%.1f,%.1f %.1f,%.1f %.1f,%.1f" % (c1 + c2 + p2)
    if closed:
        d += " Z"
    return d
