#!/usr/bin/env python3
"""The keys a desktop player expects, pressed on a real keyboard of a real X display.

  keys_test.py GAME

F11 and Alt+Enter switch fullscreen and Escape leaves it; Tab moves the ring over the title's
buttons until the screen shows it around the exit button, and Enter presses it: the game ends.
No mouse is used.
"""
import math
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xscreen import SCREEN_H, SCREEN_W, Display, Game, report  # noqa: E402

# a captain who has seen every lesson: the title's buttons take keys at once
SAVE = ('{"play_name":"ANA","play_avatar":1,"tut_last_check":56,"fulls":false,'
        '"stage_stat_asia":[1,0,0,0,0,0,0,0,0]}')


EXIT = (1785.6, 129.6)
YELLOW = (0xFF, 0xD4, 0x00)


def ring_around(display, game, cx, cy):
    """Whether the screen shows the ring's yellow band around a point of the canvas."""
    x, y, w, h = game.geometry()
    s = min(w / 1920, h / 1080)
    ox, oy = x + (w - 1920 * s) / 2, y + (h - 1080 * s) / 2
    shot = display.shot()
    hits = 0
    for r in range(50, 130, 4):
        for a in range(0, 360, 20):
            px = int(ox + (cx + r * math.cos(math.radians(a))) * s)
            py = int(oy + (cy + r * math.sin(math.radians(a))) * s)
            if 0 <= px < shot.w and 0 <= py < shot.h and all(abs(p - q) < 40 for p, q in zip(shot.rgb(px, py), YELLOW)):
                hits += 1
    return hits >= 12


def yellow(display, game):
    """Where the screen shows the ring's yellow, on a coarse grid over the canvas."""
    x, y, w, h = game.geometry()
    shot = display.shot()
    return frozenset((px, py) for py in range(max(y, 0), min(y + h, shot.h), 6)
                     for px in range(max(x, 0), min(x + w, shot.w), 6)
                     if all(abs(p - q) < 40 for p, q in zip(shot.rgb(px, py), YELLOW)))


def main():
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    with Display("openbox") as display:
        game = Game(sys.argv[1], display, "software", save=SAVE)
        try:
            display.wait_for(lambda: "first frame presented" in game.output(), "the first frame", timeout=30)
            time.sleep(1)
            key = lambda *k: display.run("xdotool", "key", "--delay", "120", *k, check=True)  # noqa: E731

            def full():
                _, _, w, h = game.geometry()
                return (w, h) == (SCREEN_W, SCREEN_H)

            def becomes(want, what):
                try:
                    display.wait_for(lambda: full() == want, what, timeout=10)
                except RuntimeError:
                    failures.append(what)

            start = full()
            expect(not start, "the window started fullscreen")
            key("F11")
            becomes(True, "F11 did not make the window fullscreen")
            key("Escape")
            becomes(False, "Escape did not leave fullscreen")
            key("alt+Return")
            becomes(True, "Alt+Enter did not make the window fullscreen")
            key("alt+Return")
            becomes(False, "Alt+Enter did not leave fullscreen")
            expect(game.proc.poll() is None, "the game ended on the way")
            # Tab until the screen shows the ring around the exit button (nearest first it is the
            # third: play, the sign, exit), then Enter presses it and the game ends
            tabs = 0
            while tabs < 8 and not ring_around(display, game, *EXIT):
                # a busy machine may draw a Tab late: the next Tab waits until the ring has moved,
                # or an unseen Tab would carry the ring past the exit button
                before = yellow(display, game)
                key("Tab")
                tabs += 1
                try:
                    display.wait_for(lambda: yellow(display, game) != before, "the ring to move", timeout=20)
                except RuntimeError:
                    failures.append(f"Tab {tabs} did not move the ring")
                    break
            expect(ring_around(display, game, *EXIT), f"{tabs} Tabs never showed the ring on the exit button")
            expect(game.proc.poll() is None, "Tab pressed something")
            key("Return")
            try:
                code = game.wait(timeout=20)
                expect(code == 0, f"the game ended with {code}")
            except RuntimeError:
                failures.append("Enter on the exit button did not end the game")
        finally:
            game.cleanup()

    return report(failures, "desktop keys", "fullscreen, Escape, the ring and Enter as a player expects")


if __name__ == "__main__":
    sys.exit(main())
