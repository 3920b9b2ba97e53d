#!/usr/bin/python3
"""Cuts the game's fonts down to the characters the game can show, for the web page's download.

Kept in every font: printable ASCII (all of the game's own texts) and every character the name
font maps, since a name typed with any of them is shown in the other fonts too (the guide's
greeting, the lobby). The rest (Lato's Greek, Cyrillic, Vietnamese, IPA...) is most of the bytes.
Licences are copied beside the fonts.

usage: subset_fonts.py FONT_DIR OUT_DIR NAME_FONT_FILE
"""
import os
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def kept_characters(name_font):
    chars = set(range(0x20, 0x7F))
    chars.update(cp for cp in TTFont(name_font).getBestCmap() if cp >= 0x20)
    return chars


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    src, out, name_font = sys.argv[1:]
    chars = kept_characters(name_font)
    os.makedirs(out, exist_ok=True)
    for name in sorted(os.listdir(src)):
        path = os.path.join(src, name)
        if name.endswith('.txt'):
            shutil.copyfile(path, os.path.join(out, name))
            continue
        if not name.endswith(('.ttf', '.otf')):
            continue
        opts = subset.Options()
        opts.layout_features = ['*']  # kerning and ligatures as in the whole font
        opts.name_IDs = ['*']          # the copyright and licence lines stay in the font
        opts.name_languages = ['*']
        opts.notdef_outline = True
        opts.glyph_names = False
        opts.hinting = False           # the game's rasteriser does not hint
        font = TTFont(path)
        sub = subset.Subsetter(opts)
        sub.populate(unicodes=sorted(chars))
        sub.subset(font)
        tmp = os.path.join(out, name + '.tmp')
        font.save(tmp)
        os.replace(tmp, os.path.join(out, name))


if __name__ == '__main__':
    main()
