"""The desktop icon: the logo's leaf over the sea, on a rounded tile.

Drawn for small sizes first: few shapes, thick outlines, no text, so it still
reads at 16 pixels in a menu. Writes assets/icon/ecocaptain.svg; the build
rasterises it into every size the icon theme asks for.
"""
import os
import kit
from kit import P, rrect, circle, path, shadowed

OUT = os.path.normpath(os.path.join(kit.HERE, "..", "icon", "ecocaptain.svg"))


def icon(s=512):
    o = ""
    # tile: sky above, sea below, kept inside the theme's usual 8% margin
    m = 24
    tile = (m, m, s - 2 * m, s - 2 * m)
    clip = '<clipPath id="tile"><rect x="%d" y="%d" width="%d" height="%d" rx="104"/></clipPath>' % tile
    inner = rrect(*tile, 104, "url(#gSky)")
    inner += circle(372, 150, 58, P["flame_yellow"], P["orange"], 8)
    inner += path("M0 330 Q64 300 128 330 T256 330 T384 330 T512 330 V512 H0 Z", "url(#gSea)")
    inner += path("M0 392 Q64 362 128 392 T256 392 T384 392 T512 392 V512 H0 Z", P["ocean_deep"],
                  extra='opacity="0.55"')
    o += '<g clip-path="url(#tile)">%s</g>' % inner
    o += rrect(*tile, 104, "none", kit.darker(P["ocean"], 0.3), 14)
    # the leaf, as on the title logo, large and centred a little left of the sun
    leaf = path("M236 92 C364 124 372 276 244 372 C116 300 120 150 236 92 Z", "url(#gLeaf)",
                P["leaf_dark"], 14)
    leaf += path("M238 128 Q252 250 244 356", "none", P["leaf_dark"], 13)
    leaf += path("M245 226 L296 190 M244 290 L196 252", "none", P["leaf_dark"], 11)
    o += shadowed(leaf)
    return kit.svg_doc(s, s, o, clip)


if __name__ == "__main__":
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as f:
        f.write(icon())
    print(OUT)
