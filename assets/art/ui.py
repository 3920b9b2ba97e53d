"""Menu, character and mission-chrome pictures."""
import sys
import kit
from kit import P, strip, write, text, rrect, circle, path, group, shadowed

DRAW = {}


def pic(fn):
    DRAW["spr_" + fn.__name__] = fn
    return fn


# ------------------------------------------------------------------ buttons
def round_btn(size, icon):
    return strip(size, size, [kit.button_circle(size, icon)])


@pic
def btn_exit():
    return round_btn(150, kit.icon_cross)


@pic
def btn_settings():
    return round_btn(150, kit.icon_gear)


@pic
def btn_back():
    return round_btn(150, lambda x, y, s: kit.icon_arrow(x, y, s, -1))


@pic
def btn_back_large():
    return round_btn(200, lambda x, y, s: kit.icon_arrow(x, y, s, -1))


@pic
def btn_next():
    return round_btn(150, lambda x, y, s: kit.icon_arrow(x, y, s, 1))


@pic
def btn_home():
    return round_btn(150, kit.icon_home)


@pic
def btn_pause():
    return round_btn(150, kit.icon_pause)


@pic
def btn_hamburger():
    return round_btn(150, kit.icon_hamburger)


@pic
def btn_globe():
    return round_btn(180, kit.icon_globe)


@pic
def btn_exclamation():
    return round_btn(180, kit.icon_exclamation)


@pic
def btn_correct():
    return round_btn(180, kit.icon_tick)


@pic
def btn_replay():
    return round_btn(180, kit.icon_replay)


@pic
def btn_further():
    return round_btn(180, lambda x, y, s: kit.icon_arrow(x, y, s, 1))


@pic
def btn_saved():
    return round_btn(110, kit.icon_tick)


@pic
def btn_audio_sfx():
    return round_btn(140, kit.icon_speaker)


@pic
def btn_audio_music():
    return round_btn(140, kit.icon_note)


def labelled(w, h, label, icon=None, size=54, light=False):
    def ic(cx, cy, s):
        out = ""
        tx = cx
        if icon:
            out += icon(cx - w * 0.3, cy, s * 0.62)
            tx = cx + w * 0.1
        col = P["orange"] if light else P["cream"]
        sh = P["orange_dark"]
        out += text(tx, cy + 2, label, size, col, stroke=None if light else sh,
                    sw=0 if light else 6)
        return out
    return strip(w, h, [kit.button_rect(w, h, ic, light=light)])


@pic
def btn_play():
    return labelled(220, 130, "PLAY", kit.icon_play, 54)


@pic
def btn_play2():
    return labelled(220, 120, "PLAY", kit.icon_play, 50)


@pic
def btn_ready():
    return labelled(260, 120, "READY!", None, 58)


@pic
def btn_cool():
    return labelled(260, 120, "COOL!", None, 58)


@pic
def btn_empty_long():
    # cream body: the game writes the orange label on top
    return strip(420, 120, [kit.button_rect(420, 120, None, light=True)])


@pic
def btn_next_selection():
    w, h = 140, 200
    return strip(w, h, [kit.button_rect(w, h, lambda x, y, s: kit.icon_chevron(x, y, s * 1.5, 1))])


def main(names):
    for n, fn in DRAW.items():
        if names and n not in names:
            continue
        write(n, fn())


if __name__ == "__main__":
    main(set(sys.argv[1:]))
