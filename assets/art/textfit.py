"""Text widths from the installed font files, so picture texts can be wrapped
into lines that fit (SVG text does not wrap by itself). Kerning is ignored;
leave a little slack."""
import os
import struct

# the very files the build draws the pictures' lettering with
_FONTS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fonts"))
FONT_FILES = {
    ("Dosis", 800): os.path.join(_FONTS, "Dosis-ExtraBold.otf"),
    ("Dosis", 700): os.path.join(_FONTS, "Dosis-Bold.otf"),
    ("Lato", 700): os.path.join(_FONTS, "Lato-Bold.ttf"),
    ("Lato", 900): os.path.join(_FONTS, "Lato-Black.ttf"),
}

_cache = {}


def _load(path):
    data = open(path, "rb").read()
    num = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(num):
        tag, _, off, ln = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode()] = (off, ln)
    upem = struct.unpack(">H", data[tables["head"][0] + 18:tables["head"][0] + 20])[0]
    nh = struct.unpack(">H", data[tables["hhea"][0] + 34:tables["hhea"][0] + 36])[0]
    ho = tables["hmtx"][0]
    adv = [struct.unpack(">H", data[ho + 4 * i:ho + 4 * i + 2])[0] for i in range(nh)]
    cmap = {}
    co = tables["cmap"][0]
    n_sub = struct.unpack(">H", data[co + 2:co + 4])[0]
    subs = []
    for i in range(n_sub):
        pid, eid, off = struct.unpack(">HHI", data[co + 4 + 8 * i:co + 12 + 8 * i])
        subs.append((pid, eid, co + off))
    for pid, eid, so in subs:
        fmt = struct.unpack(">H", data[so:so + 2])[0]
        if fmt == 4 and not cmap:
            segx2 = struct.unpack(">H", data[so + 6:so + 8])[0]
            seg = segx2 // 2
            ends = struct.unpack(">%dH" % seg, data[so + 14:so + 14 + segx2])
            starts = struct.unpack(">%dH" % seg, data[so + 16 + segx2:so + 16 + 2 * segx2])
            deltas = struct.unpack(">%dh" % seg, data[so + 16 + 2 * segx2:so + 16 + 3 * segx2])
            ro = so + 16 + 3 * segx2
            ranges = struct.unpack(">%dH" % seg, data[ro:ro + segx2])
            for k in range(seg):
                for c in range(starts[k], min(ends[k], 0x2FFF) + 1):
                    if ranges[k] == 0:
                        gl = (c + deltas[k]) & 0xFFFF
                    else:
                        a = ro + 2 * k + ranges[k] + 2 * (c - starts[k])
                        gl = struct.unpack(">H", data[a:a + 2])[0]
                        if gl:
                            gl = (gl + deltas[k]) & 0xFFFF
                    cmap[c] = gl
    return upem, adv, cmap


def width(s, size, family="Lato", weight=700):
    path = FONT_FILES[(family, weight)]
    if path not in _cache:
        _cache[path] = _load(path)
    upem, adv, cmap = _cache[path]
    total = 0
    for ch in s:
        gl = cmap.get(ord(ch), 0)
        total += adv[min(gl, len(adv) - 1)]
    return total * size / upem


def wrap(s, size, max_w, family="Lato", weight=700):
    """Greedy word wrap; returns the lines."""
    lines, cur = [], ""
    for word in s.split():
        t = (cur + " " + word) if cur else word
        if cur and width(t, size, family, weight) > max_w:
            lines.append(cur)
            cur = word
        else:
            cur = t
    if cur:
        lines.append(cur)
    return lines
