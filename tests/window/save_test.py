#!/usr/bin/env python3
"""What the save file holds after a real window is closed, or the game left by its exit button:
nothing is written on the way out.

  save_test.py GAME

Closing once saved what the player never accepted: three spaces typed as a name, or effects muted
in the settings overlay that was never left through its back button.
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xscreen import Display, Game, report  # noqa: E402

PLAY = (960, 723.6)
AVATAR_DONE = (960, 918)
NAME_DONE = (1689.6, 885.6)
SETTINGS = (140, 140)
SETTINGS_BACK = (140, 940)
MUTE_EFFECTS = (556.8, 444)
EXIT = (1785.6, 129.6)
NAME_FIELD = (0x0D, 0x0D, 0x2A)  # the name field's corner, seen on the screen


def started(display, save=None):
    game = Game(sys.argv[1], display, "software", save=save)
    display.wait_for(lambda: "first frame presented" in game.output(), "the first frame", timeout=30)
    time.sleep(1)
    return game


def until(display, what, cond, again=None, timeout=20):
    """Waits for cond, doing `again` every 2 s (a press in a fade is rightly ignored)."""
    end = time.monotonic() + timeout
    next_try = time.monotonic() + 2
    while time.monotonic() < end:
        if cond():
            return
        if again and time.monotonic() > next_try:
            again()
            next_try = time.monotonic() + 2
        time.sleep(0.2)
    raise RuntimeError("timed out waiting for " + what)


def on_name_screen(game):
    x, y, w, h = game.geometry()
    s = min(w / 1920, h / 1080)
    px, py = x + (w - 1920 * s) / 2 + 480 * s, y + (h - 1080 * s) / 2 + 825 * s
    return game.display.shot().rgb(int(px), int(py)) == NAME_FIELD


def to_name_screen(display, game):
    """A new player: the title, the guide's introduction, the avatar, then the name screen."""
    game.click(*PLAY)
    time.sleep(1.5)
    # the introduction closes on a press anywhere, and the tutorial's step is saved then
    until(display, "the introduction to close", lambda: game.saved() is not None, lambda: game.click(960, 540))
    until(display, "the name screen", lambda: on_name_screen(game), lambda: game.click(*AVATAR_DONE))
    time.sleep(0.5)


def main():
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    with Display("openbox") as display:
        # A refused name, then the window closed.
        game = started(display)
        try:
            to_name_screen(display, game)
            before = game.saved()
            game.type("   ")
            time.sleep(0.3)
            game.click(*NAME_DONE)
            time.sleep(1)
            expect(on_name_screen(game), "three spaces were accepted as a name")
            expect(game.close() == 0, "closing the window did not end the game cleanly")
            expect(game.saved() == before, f"the file changed on closing: {before} -> {game.saved()}")
            expect(json.loads(game.saved())["play_name"] == "", "a refused name is in the file")
        finally:
            game.cleanup()

        # A confirmed name, then the window closed in the lobby.
        game = started(display)
        try:
            to_name_screen(display, game)
            game.type("ana")
            time.sleep(0.3)
            until(display, "the name to be saved", lambda: json.loads(game.saved())["play_name"] == "ANA",
                  lambda: game.click(*NAME_DONE))
            confirmed = game.saved()
            time.sleep(1.5)
            expect(game.close() == 0, "closing the window did not end the game cleanly")
            expect(game.saved() == confirmed, f"the file changed on closing: {confirmed} -> {game.saved()}")
        finally:
            game.cleanup()

        # Effects muted in the open settings, then the window closed without leaving them; and the
        # same through the back button, which does save.
        for back in (False, True):
            game = started(display, save=confirmed)
            try:
                game.click(*PLAY)
                time.sleep(2)
                game.click(*SETTINGS)
                time.sleep(1)
                game.click(*MUTE_EFFECTS)
                time.sleep(0.5)
                before = game.saved()
                if back:
                    until(display, "the settings' back button to save",
                          lambda: json.loads(game.saved())["audio_lvl_sfx"] == 0, lambda: game.click(*SETTINGS_BACK))
                expect(game.close() == 0, "closing the window did not end the game cleanly")
                sfx = json.loads(game.saved())["audio_lvl_sfx"]
                if back:
                    expect(sfx == 0, f"muted and left through back: effects saved at {sfx}")
                else:
                    expect(game.saved() == before, f"the file changed on closing: {before} -> {game.saved()}")
                    expect(sfx == 1, f"muted, closed without back: effects saved at {sfx}")
            finally:
                game.cleanup()

        # Fullscreen switched by its key on the title, then the title's exit button: the file
        # keeps the choice it had (the settings' back button is the one that writes it).
        windowed = json.dumps(dict(json.loads(confirmed), fulls=False))
        game = started(display, save=windowed)
        try:
            display.run("xdotool", "windowactivate", "--sync", game.id)
            display.run("xdotool", "key", "F11", check=True)
            time.sleep(1.5)
            expect(game.geometry()[2:] == (1920, 1080), f"F11 did not make the window fullscreen: {game.geometry()}")
            game.click(*EXIT)
            rc = game.wait()
            expect(rc == 0, f"the exit button ended the game with {rc}")
            expect(game.saved() == windowed, f"the file changed on the exit button: {windowed} -> {game.saved()}")
        finally:
            game.cleanup()

    return report(failures, "save file after closing the window", "as the game last saved it, every time")


if __name__ == "__main__":
    sys.exit(main())
