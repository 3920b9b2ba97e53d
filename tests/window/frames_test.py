#!/usr/bin/env python3
"""--frames N in a window: the run shows its frames and ends by itself, as tools and tests that
start a window expect (it was ignored, and such a run never ended).

  frames_test.py GAME
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xscreen import Display, Game, report  # noqa: E402

FRAMES = 90


def main():
    with Display("none") as display:
        game = Game(sys.argv[1], display, "software", args=("--frames", str(FRAMES)))
        try:
            rc = game.wait(timeout=60)
            took = time.monotonic() - game.started
            said = game.output()
        finally:
            game.cleanup()
    failures = []
    if rc != 0:
        failures.append(f"ended with {rc}")
    if "first frame presented" not in said:
        failures.append("ended before its first frame was shown")
    return report(failures, f"--frames {FRAMES} in a window", f"ended by itself after {took:.1f} s", said)


if __name__ == "__main__":
    sys.exit(main())
