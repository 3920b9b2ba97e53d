"""Scenery parts reused by several backgrounds: hills, trees, clouds, grass."""
from scenekit import C, shade, mix, path, circle, ellipse, rect, g, smooth


def hill(points, fill, bottom=1080):
    """A filled ridge through points, closed down to the bottom."""
    d = smooth(points, closed=False)
    d += " L%.1f,%d L%.1f,%d Z" % (points[-1][0], bottom, points[0][0], bottom)
    return path(d, fill)


def cloud(cx, cy, s, fill="#FFFFFF", opacity=0.9):
    parts = [ellipse(cx, cy, 90 * s, 34 * s, fill),
             circle(cx - 40 * s, cy - 14 * s, 38 * s, fill),
             circle(cx + 18 * s, cy - 28 * s, 50 * s, fill),
             circle(cx + 62 * s, cy - 6 * s, 32 * s, fill)]
    return g("".join(parts), 'opacity="%s"' % opacity)


def pine(x, y, h, col=None, trunk=None):
    """Conifer standing with its foot at (x, y)."""
    col = col or C["leaf_dark"]
    trunk = trunk or C["wood_dark"]
    w = h * 0.42
    out = [rect(x - h * 0.03, y - h * 0.16, h * 0.06, h * 0.16, trunk)]
    for i, (t, b, ww) in enumerate([(0.0, 0.45, 0.55), (0.22, 0.68, 0.78), (0.45, 0.9, 1.0)]):
        top = y - h + h * t
        bot = y - h * 0.12 - h * (0.9 - b) * 0.9
        half = w * ww / 2 * 1.25
        c = shade(col, 1.0 + 0.06 * i)
        out.append(path("M%.1f,%.1f L%.1f,%.1f Q%.1f,%.1f %.1f,%.1f Z"
                        % (x, top, x + half, bot, x, bot + h * 0.05, x - half, bot), c))
        # lit left flank
        out.append(path("M%.1f,%.1f L%.1f,%.1f Q%.1f,%.1f %.1f,%.1f Z"
                        % (x, top, x - half * 0.2, bot + h * 0.03, x - half * 0.6, bot + h * 0.02, x - half, bot),
                        shade(c, 1.15), extra=' opacity="0.7"'))
    return g("".join(out))


def round_tree(x, y, h, col=None, trunk=None):
    col = col or C["leaf"]
    trunk = trunk or C["wood"]
    r = h * 0.3
    out = [path("M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f L%.1f,%.1f Z"
                % (x - h * 0.04, y, x - h * 0.025, y - h * 0.55, x + h * 0.025, y - h * 0.55, x + h * 0.04, y), trunk),
           circle(x - r * 0.55, y - h * 0.58, r * 0.8, shade(col, 0.92)),
           circle(x + r * 0.6, y - h * 0.6, r * 0.78, shade(col, 0.88)),
           circle(x, y - h + r, r, col),
           circle(x - r * 0.3, y - h + r * 0.75, r * 0.45, shade(col, 1.18), extra=' opacity="0.6"')]
    return g("".join(out))


def bush(x, y, s, col=None):
    col = col or C["leaf"]
    return g(ellipse(x, y - 14 * s, 60 * s, 30 * s, shade(col, 0.9)) +
             circle(x - 28 * s, y - 30 * s, 30 * s, col) +
             circle(x + 18 * s, y - 38 * s, 36 * s, col) +
             circle(x + 8 * s, y - 48 * s, 16 * s, shade(col, 1.2), extra=' opacity="0.6"'))


def tuft(x, y, s, col, opacity=0.7):
    """A few blades of grass."""
    d = ("M%.1f,%.1f q%.1f,%.1f %.1f,%.1f M%.1f,%.1f q%.1f,%.1f %.1f,%.1f M%.1f,%.1f q%.1f,%.1f %.1f,%.1f"
         % (x, y, -2 * s, -14 * s, -10 * s, -22 * s,
            x + 4 * s, y, 2 * s, -18 * s, 2 * s, -28 * s,
            x + 8 * s, y, 4 * s, -12 * s, 12 * s, -18 * s))
    return '<path d="%s" fill="none" stroke="%s" stroke-width="%.1f" stroke-linecap="round" opacity="%s"/>' % (
        d, col, 3 * s, opacity)


def sun(cx, cy, r, defs):
    return (circle(cx, cy, r * 2.6, defs.rad("#FFF6C8", "#FFF6C8", 0.6, 0)) +
            circle(cx, cy, r, "#FFF1B8"))
