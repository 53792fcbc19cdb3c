#!/usr/bin/env python3
"""Plays a game script in the real window through the X server's own mouse and keyboard, the way a
child at the computer would: every tap is a click that goes through the window system, SDL and the
game's input, every wait is real time, every `shot` is what the window shows.

    tools/window-play.py PROGRAM SCRIPT OUT_DIR [--size 1024x768] [--letterbox] [--xvfb] [-- EXTRA ARGS...]

Needs DISPLAY (a desktop, or --xvfb for an X server of its own), xdotool and xwd. Writes OUT_DIR/trace.txt (the program's trace),
OUT_DIR/run.log and one PNG per `shot`, named after the script's file name. The desktop host's treat
break card is real here: where a script says the host answers `isInterstialClosed true`, the card's
button is clicked, as a child would; `background`, `foreground` and other host lines are left out.
At the end the scenes and order writes of the trace are compared with the script's `# expect` lines.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

CANVAS_W, CANVAS_H = 960.0, 640.0
# The treat break card's "On we go!" button, in canvas points (the card is centred on the canvas).
CARD_BUTTON = (480.0, 225.0)
STEP = 1.0 / 60.0
HERE = os.path.dirname(os.path.abspath(__file__))
XWD_PIXELS = os.path.join(HERE, "..", "tests", "render", "xwd_pixels.py")


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


class Window:
    def __init__(self, window_id, letterbox):
        self.id = window_id
        self.dumps = {}
        info = subprocess.run(["xwininfo", "-id", window_id], check=True, capture_output=True, text=True).stdout
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        self.width = int(fields["Width"])
        self.height = int(fields["Height"])
        if letterbox:
            scale = min(self.width / CANVAS_W, self.height / CANVAS_H)
            self.sx = self.sy = scale
            self.ox = (self.width - CANVAS_W * scale) / 2
            self.oy = (self.height - CANVAS_H * scale) / 2
        else:
            self.sx, self.sy = self.width / CANVAS_W, self.height / CANVAS_H
            self.ox = self.oy = 0.0

    def to_window(self, x, y):
        """A canvas point (origin bottom left) as a window pixel (origin top left)."""
        return round(self.ox + x * self.sx), round(self.oy + (CANVAS_H - y) * self.sy)

    def move(self, x, y):
        wx, wy = self.to_window(x, y)
        xdotool("mousemove", "--window", self.id, wx, wy)

    def shot(self, path):
        """Dumps the window now; the dump becomes a PNG after the play (converting takes seconds)."""
        dump = path + ".xwd"
        with open(dump, "wb") as out:
            subprocess.run(["xwd", "-id", self.id, "-silent"], check=True, stdout=out)
        self.dumps[path] = dump  # a name shot again keeps its latest picture, as a headless run does

    def convert_shots(self):
        while self.dumps:
            path, dump = self.dumps.popitem()
            try:
                subprocess.run([sys.executable, XWD_PIXELS, dump, "--png", path], check=True)
            finally:
                os.remove(dump)

    def remove_dumps(self):
        """The dumps not converted (a play that failed part way): scratch, not results."""
        for dump in self.dumps.values():
            if os.path.exists(dump):
                os.remove(dump)
        self.dumps.clear()


def start_xvfb(out):
    """An X server on a free display number, made this process's DISPLAY."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1200x24", "-nolisten", "tcp"],
                              pass_fds=[write_end], stderr=open(os.path.join(out, "xvfb.log"), "w"))
    os.close(write_end)
    with os.fdopen(read_end) as display:
        number = display.readline().strip()
    if not number:
        sys.exit("window-play: Xvfb did not start (see xvfb.log)")
    os.environ["DISPLAY"] = ":" + number
    return server


def expected(lines, what):
    """The script's `# expect scenes …` words, or its `# expect state NAME VALUE` lines in order."""
    if what == "scenes":
        return next((line.split()[3:] for line in lines if line.startswith("# expect scenes ")), None)
    found = [" ".join(line.split()[3:]) for line in lines if line.startswith("# expect state ")]
    return found or None


def main():
    # A SIGTERM ends the play through the clean-up below, as Ctrl-C does.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program")
    parser.add_argument("script")
    parser.add_argument("out")
    parser.add_argument("--size", default="960x640")
    parser.add_argument("--letterbox", action="store_true")
    parser.add_argument("--xvfb", action="store_true", help="play on an X server of its own (Xvfb)")
    parser.add_argument("extra", nargs="*")
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    lines = open(args.script).read().splitlines()
    command = [args.program, "--trace", "--size", args.size, "--data-dir", os.path.join(args.out, "data")]
    if args.letterbox:
        command.append("--letterbox")
    command += args.extra
    trace = open(os.path.join(args.out, "trace.txt"), "w")
    log = open(os.path.join(args.out, "run.log"), "w")
    xvfb = start_xvfb(args.out) if args.xvfb else None
    env = dict(os.environ)
    env.pop("SDL_VIDEODRIVER", None)
    game = subprocess.Popen(command, stdout=trace, stderr=log, env=env)
    window = None
    try:
        window_id = subprocess.run(["xdotool", "search", "--sync", "--name", "^FrostyTreatStand$"], check=True,
                                   capture_output=True, text=True, timeout=30).stdout.split()[0]
        window = Window(window_id, args.letterbox)
        print(f"window {window.width} x {window.height}{' letterboxed' if args.letterbox else ''}")
        play(window, lines, args.out)
        time.sleep(1)
        window.convert_shots()
    finally:
        if window:
            window.remove_dumps()
        if game.poll() is None:
            game.terminate()
        game.wait(timeout=30)
        trace.close()
        log.close()
        if xvfb:
            xvfb.terminate()

    events = [line.split() for line in open(os.path.join(args.out, "trace.txt"))]
    played = {
        "scenes": [e[3] for e in events if e[2:3] == ["scene"]],
        "state": [" ".join(e[3:5]) for e in events if e[2:3] == ["state"]],
    }
    status = 0
    for what, seen in played.items():
        wanted = expected(lines, what)
        print(f"{what}: " + ", ".join(seen))
        if wanted is not None and seen != wanted:
            print(f"expected {what}: " + ", ".join(wanted))
            status = 1
    return status


def play(window, lines, out):
    start = time.monotonic()
    game_time = 0.0  # where the script is, in seconds from the start

    def until(t):
        # Each command keeps its distance from the one before: when the tool falls behind (a busy
        # machine, a slow dump), the rest of the script moves later instead of rushing to catch up.
        nonlocal start
        delay = start + t - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        else:
            start -= delay

    for raw in lines:
        words = raw.split("#", 1)[0].split()
        if not words:
            continue
        command, rest = words[0], words[1:]
        numbers = []
        try:
            numbers = [float(w) for w in rest]
        except ValueError:
            pass
        until(game_time)
        if command == "wait":
            game_time += numbers[0]
        elif command == "tap":
            window.move(*numbers)
            xdotool("mousedown", 1)
            time.sleep(STEP)
            xdotool("mouseup", 1)
            game_time += STEP
        elif command in ("down", "move", "up", "cancel"):
            window.move(*numbers)
            if command == "down":
                xdotool("mousedown", 1)
            elif command in ("up", "cancel"):
                xdotool("mouseup", 1)
        elif command == "drag":
            x1, y1, x2, y2, seconds = numbers
            window.move(x1, y1)
            xdotool("mousedown", 1)
            steps = max(1, round(seconds / STEP))
            for i in range(1, steps + 1):
                until(game_time + i * STEP)
                f = i / steps
                window.move(x1 + (x2 - x1) * f, y1 + (y2 - y1) * f)
            xdotool("mouseup", 1)
            game_time += seconds
        elif command == "key":
            if int(numbers[0]) == 6:
                xdotool("key", "--window", window.id, "Escape")
        elif command == "shot":
            path = os.path.join(out, os.path.basename(rest[0]))
            window.shot(path)
        elif command == "host" and rest == ["isInterstialClosed", "true"]:
            window.move(*CARD_BUTTON)
            xdotool("click", 1)
        elif command == "quit":
            break
        # background, foreground and the other host lines have no counterpart at a real window


if __name__ == "__main__":
    sys.exit(main())
