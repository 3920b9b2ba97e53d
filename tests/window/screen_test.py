#!/usr/bin/env python3
"""The whole picture on the X screen, from the title's first seconds through what a desktop does
to a window: covered by another one, unmapped and mapped, minimised and restored, resized.

  screen_test.py GAME RENDERER WM     RENDERER: opengl or software; WM: none, openbox or compositor

A window the game believed kept its pixels once showed only what moved over black: the renderer's
own read-back never saw it, a grab of the screen does.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xscreen import SCREEN_H, SCREEN_W, Display, Game, canvas_rect, report  # noqa: E402

PLAY = (960, 723.6)


def main():
    binary, renderer, wm = sys.argv[1:4]
    failures = []
    with Display(wm) as display:
        game = Game(binary, display, renderer, args=("--frames", str(90 * 60)))
        try:
            def check(moment):
                # The fault this looks for stays until a fade draws everything again; a frame
                # late on a loaded machine comes within a second or two, so a few looks are allowed.
                for look in range(4):
                    if look:
                        time.sleep(1)
                    geo = game.geometry()
                    shot = display.shot()
                    black = shot.black_blocks(canvas_rect(geo))
                    if not black:
                        if look:
                            print(f"{moment}: whole at look {look + 1}")
                        return
                if os.environ.get("ECO_WINDOW_SHOTS"):  # to look at: convert xwd:FILE
                    name = f"{renderer}-{wm}-{len(failures)}.xwd"
                    with open(os.path.join(os.environ["ECO_WINDOW_SHOTS"], name), "wb") as f:
                        f.write(shot.data)
                failures.append(f"{moment}: {len(black)} black blocks of 48 px inside the canvas "
                                f"(window {geo}, first at {black[0]})")

            game.at(5)
            # A machine this loaded may not have shown a first frame yet: the picture is what is
            # judged here, not how soon it came.
            if "first frame presented" not in game.output():
                display.wait_for(lambda: "first frame presented" in game.output(), "the first frame", timeout=30)
                time.sleep(1.5)  # past the fade-in
            check("the title, 5 s after start")
            if wm != "none":
                # by now the window manager has told its frame: the window and the frame fit the
                # screen, and the window uses most of it
                x, y, w, h = game.geometry()
                left, right, top, bottom = game.frame()
                if w + left + right > SCREEN_W or h + top + bottom > SCREEN_H:
                    failures.append(f"the window {w} x {h} with its frame {left, right, top, bottom} "
                                    f"does not fit the {SCREEN_W} x {SCREEN_H} screen")
                if w < 0.9 * SCREEN_W and h < 0.9 * SCREEN_H:
                    failures.append(f"the window is {w} x {h}: smaller than it need be")

            game.click(*PLAY)
            time.sleep(2.5)
            check("the lobby, after PLAY")

            cover = subprocess.Popen(["xlogo", "-geometry", "900x600+300+200"], env=display.env)
            display.wait_for(lambda: display.run("xdotool", "search", "--name", "xlogo").strip() != "",
                             "the covering window")
            time.sleep(0.5)
            cover.terminate()
            cover.wait()
            time.sleep(0.8)
            check("after another window covered it")

            display.run("xdotool", "windowunmap", "--sync", game.id, check=True)
            time.sleep(0.3)
            display.run("xdotool", "windowmap", "--sync", game.id, check=True)
            time.sleep(0.8)
            check("unmapped and mapped again")

            if wm != "none":  # minimising needs a window manager
                display.run("xdotool", "windowminimize", "--sync", game.id, check=True)
                time.sleep(0.4)
                display.run("xdotool", "windowactivate", "--sync", game.id, check=True)
                time.sleep(0.8)
                check("minimised and restored")

            display.run("xdotool", "windowsize", "--sync", game.id, "1280", "720", check=True)
            time.sleep(0.8)
            check("resized to 1280 x 720")

            rc = game.close()
            if rc != 0:
                failures.append(f"the game ended with {rc} when its window was closed")
        except Exception as e:  # a step that could not be done is a failure, with the game's words
            failures.append(f"{type(e).__name__}: {e}")
        finally:
            log = game.output()
            game.cleanup()
    return report(failures, f"{renderer}, window manager {wm}", "the whole picture every time", log)


if __name__ == "__main__":
    sys.exit(main())
