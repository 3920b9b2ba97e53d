"""Writes the mission scene and entity SVGs into assets/sprites/.

Run: python3 assets/art/scenes/build.py [name ...]. The generated SVGs are committed, so the
game build never needs this script.
"""
import sys
import asia
import na
import sa

BUILDERS = {}
for mod in (asia, na, sa):
    for k in dir(mod):
        if k.startswith("build_"):
            BUILDERS[k[6:]] = getattr(mod, k)

if __name__ == "__main__":
    names = sys.argv[1:] or sorted(BUILDERS)
    for n in names:
        BUILDERS[n]()
        print("wrote", n)
