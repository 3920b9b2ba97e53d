"""A virtual X display with the game in a real window, and what the display server shows of it.

What the screen shows is read from a grab of the whole X screen (xwd -root), not from the
renderer: a window manager, a compositor or a lost expose can make the two differ.
"""
import os
import random
import shutil
import signal
import struct
import subprocess
import tempfile
import time

SCREEN_W, SCREEN_H = 1920, 1080
CANVAS_W, CANVAS_H = 1920, 1080


class Shot:
    """A grab of the X screen: 32-bit pixels, read through the colour masks the file gives."""

    def __init__(self, data):
        head = struct.unpack(">25I", data[:100])
        (header_size, _version, fmt, _depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad, bpp,
         bytes_per_line, _visual, red, green, blue, _bits, _entries, ncolors) = head[:20]
        # 32 bits a pixel, or 24 packed (lines padded as the header says) when windows of
        # another visual are on the screen
        self.bpp = bpp // 8
        if fmt != 2 or bpp not in (24, 32) or bytes_per_line < width * self.bpp:
            raise ValueError(f"grab in a format this test does not read (format {fmt}, {bpp} bits, "
                             f"{bytes_per_line} bytes a line)")
        self.w, self.h, self.stride = width, height, bytes_per_line
        self.order = "little" if byte_order == 0 else "big"
        self.shifts = [(m, (m & -m).bit_length() - 1) for m in (red, green, blue)]
        self.data = data
        self.pixels = data[header_size + ncolors * 12:]
        if len(self.pixels) < self.stride * height:
            raise ValueError("grab cut short")

    def rgb(self, x, y):
        at = y * self.stride + x * self.bpp
        v = int.from_bytes(self.pixels[at:at + self.bpp], self.order)
        return tuple((v & m) >> s for m, s in self.shifts)

    def black_blocks(self, rect, block=48, step=6, dark=12):
        """Blocks of rect (x, y, w, h) in which every sampled pixel is black or nearly."""
        x0, y0, w, h = rect
        found = []
        for by in range(y0, y0 + h - block + 1, block):
            for bx in range(x0, x0 + w - block + 1, block):
                if all(max(self.rgb(x, y)) <= dark
                       for y in range(by, by + block, step) for x in range(bx, bx + block, step)):
                    found.append((bx, by))
        return found


def canvas_rect(win):
    """Where the canvas lies on the screen inside a window (x, y, w, h), without the bars beside
    it, a few pixels in from its edges (filtering blends the bars into the outermost ones)."""
    x, y, w, h = win
    s = min(w / CANVAS_W, h / CANVAS_H)
    cw, ch = int(CANVAS_W * s), int(CANVAS_H * s)
    cx, cy = x + (w - cw) // 2, y + (h - ch) // 2
    # only what lies on the screen can be seen
    l, t = max(cx + 3, 0), max(cy + 3, 0)
    r, b = min(cx + cw - 3, SCREEN_W), min(cy + ch - 3, SCREEN_H)
    return (l, t, r - l, b - t)


def need(*tools):
    missing = [t for t in tools if not shutil.which(t)]
    if missing:
        raise SystemExit("missing: " + " ".join(missing) + " (scripts/deps.sh installs them)")


class Display:
    """Xvfb on a display number of its own, with a window manager and a compositor if asked."""

    def __init__(self, wm="none"):
        need("Xvfb", "xwd", "xdotool", "xwininfo", "xprop", "wmctrl")
        self.procs = []
        # -noreset: an X server starts over whenever its last client leaves, and refuses
        # clients meanwhile; every xprop and xdotool here is such a client. A display that
        # cannot be reached at once is started again, on another number.
        for attempt in range(5):
            self.xvfb_said = tempfile.TemporaryFile(mode="w+")
            read, write = os.pipe()
            # The first try lets Xvfb pick a free number; a number whose lock file was lost while
            # its server still runs is picked again each time, so later tries name one at random.
            pick = [] if attempt == 0 else [f":{random.randrange(20, 1000)}"]
            xvfb = subprocess.Popen(["Xvfb", *pick, "-displayfd", str(write), "-screen", "0",
                                     f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                                    stdout=self.xvfb_said, stderr=subprocess.STDOUT)
            os.close(write)
            with os.fdopen(read) as f:
                number = f.readline().strip()
            self.name = ":" + number
            # A desktop has a session bus; without one, libdbus would fork a helper to start one
            # (SDL asks for it at start), and a child forked while the sanitised build's picture
            # workers hold the allocator's lock waits for it for ever.
            self.env = dict(os.environ, DISPLAY=self.name, DBUS_SESSION_BUS_ADDRESS="disabled:")
            # A server that could not make its own socket may still answer through another
            # server's: the display is then not ours, whatever xprop says.
            if number and subprocess.run(["xprop", "-root", "-display", self.name], capture_output=True,
                                         timeout=30).returncode == 0 and not self._listener_failed():
                self.procs.append(xvfb)
                break
            xvfb.kill()
            xvfb.wait()
        else:
            self.xvfb_said.seek(0)
            raise SystemExit("Xvfb did not start: " + self.xvfb_said.read())
        self.wm = wm
        if wm in ("openbox", "compositor"):
            need("openbox")
            said = tempfile.TemporaryFile(mode="w+")
            openbox = subprocess.Popen(["openbox"], env=self.env, stdout=said, stderr=subprocess.STDOUT)
            self.procs.append(openbox)

            def managing():
                if openbox.poll() is not None:
                    said.seek(0)
                    raise RuntimeError("openbox ended: " + said.read() + self.server_state())
                # openbox names itself on the root window once it manages the screen
                return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
            try:
                self.wait_for(managing, "openbox to start", timeout=30)
            except Exception:
                self.close()
                raise
        if wm == "compositor":
            need("xcompmgr")
            self.procs.append(subprocess.Popen(["xcompmgr"], env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
            time.sleep(0.5)

    def _listener_failed(self):
        self.xvfb_said.flush()
        self.xvfb_said.seek(0)
        said = self.xvfb_said.read()
        self.xvfb_said.seek(0, os.SEEK_END)
        return "server already running" in said or "CreateListener() failed" in said

    def server_state(self):
        xvfb = self.procs[0]
        self.xvfb_said.seek(0)
        return f" (Xvfb on {self.name} {'running' if xvfb.poll() is None else 'ended'}: {self.xvfb_said.read()})"

    def run(self, *args, check=False):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=30)
        if check and r.returncode != 0:
            raise RuntimeError(f"{' '.join(args)}: {r.stderr.strip()}")
        return r.stdout

    def wait_for(self, cond, what, timeout=15.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if cond():
                return
            time.sleep(0.05)
        raise RuntimeError("timed out waiting for " + what)

    def shot(self):
        data = subprocess.run(["xwd", "-root", "-silent", "-display", self.name], capture_output=True,
                              timeout=30, check=True).stdout
        return Shot(data)

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
        for p in self.procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Game:
    """The game in a window on the display, with a save folder of its own."""

    def __init__(self, binary, display, renderer, args=(), save=None):
        self.display = display
        self.dir = tempfile.mkdtemp(prefix="eco-window-")
        self.save_dir = os.path.join(self.dir, "save")
        os.makedirs(self.save_dir)
        if save is not None:
            with open(os.path.join(self.save_dir, "savedata.json"), "w") as f:
                f.write(save)
        env = dict(display.env, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER=renderer)
        self.log_path = os.path.join(self.dir, "game.log")
        self.log = open(self.log_path, "w")
        self.started = time.monotonic()
        self.proc = subprocess.Popen([binary, "--windowed", "--save-dir", self.save_dir, *args], env=env,
                                     stdout=self.log, stderr=subprocess.STDOUT)
        self.id = None
        try:
            # a sanitised build on a loaded machine may take long to start; the wait ends as soon
            # as the window is there
            display.wait_for(self.find_window, "the game's window on the screen", timeout=90)
        except RuntimeError as e:
            ids = display.run("xdotool", "search", "--pid", str(self.proc.pid)).split()
            raise RuntimeError(f"{e}; its windows {ids}{display.server_state()}; it said:\n{self.output()}") from None

    def find_window(self):
        if self.proc.poll() is not None:
            raise RuntimeError("the game ended before its window showed" + self.display.server_state() + ":\n" +
                               self.output())
        ids = self.display.run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), "--name",
                               "EcoCaptain").split()
        self.id = ids[0] if ids else None
        return self.id is not None

    def geometry(self):
        """The window's inside on the screen: x, y, w, h."""
        info = {}
        for line in self.display.run("xwininfo", "-id", self.id).splitlines():
            k, _, v = line.strip().partition(":")
            info[k] = v.strip()
        return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]), int(info["Width"]),
                int(info["Height"]))

    def frame(self):
        """The window manager's frame: left, right, top, bottom (zero without one)."""
        out = self.display.run("xprop", "-id", self.id, "_NET_FRAME_EXTENTS")
        if "=" not in out:
            return (0, 0, 0, 0)
        return tuple(int(v) for v in out.split("=")[1].split(","))

    def click(self, cx, cy):
        """A click at a point of the canvas, through the X server as a mouse would."""
        x, y, w, h = self.geometry()
        s = min(w / CANVAS_W, h / CANVAS_H)
        px, py = (w - CANVAS_W * s) / 2 + cx * s, (h - CANVAS_H * s) / 2 + cy * s
        self.display.run("xdotool", "mousemove", "--window", self.id, str(int(px)), str(int(py)), check=True)
        time.sleep(0.1)
        self.display.run("xdotool", "click", "1", check=True)

    def type(self, text):
        self.display.run("xdotool", "type", "--delay", "60", text, check=True)

    def at(self, seconds):
        """Waits until this long after the game was started."""
        time.sleep(max(0.0, self.started + seconds - time.monotonic()))

    def close(self):
        """Closes the window as its close button would: the window manager is asked to close it
        (it sends the window the close request); without one, as a session ending (SDL takes
        both as the request to quit)."""
        if self.display.wm == "none":
            self.proc.send_signal(signal.SIGTERM)
            return self.wait()
        self.display.run("wmctrl", "-i", "-c", self.id, check=True)
        try:
            return self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        self.display.run("wmctrl", "-i", "-c", self.id)  # a loaded machine's request gone astray
        return self.wait()

    def wait(self, timeout=20):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise RuntimeError("the game did not end:\n" + self.output())

    def saved(self):
        path = os.path.join(self.save_dir, "savedata.json")
        if not os.path.exists(path):
            return None
        with open(path) as f:
            return f.read()

    def output(self):
        self.log.flush()
        with open(self.log_path) as f:
            return f.read()

    def cleanup(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        shutil.rmtree(self.dir, ignore_errors=True)


def report(failures, what, passed, said=None):
    """Prints each failure (and what the game said, if given) and a summary line; the exit code."""
    for f in failures:
        print("FAIL:", f)
    if failures and said is not None:
        print("the game said:\n" + said)
    print(f"{what}: {'failed' if failures else passed}")
    return 1 if failures else 0
