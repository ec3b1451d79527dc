#!/usr/bin/env python3
"""korvex in a real xterm on a virtual X display, driven by X key and mouse
events: Alt's mode (metaSendsEscape) as the user had it once korvex has
ended, a quick click on the procedure list, which tmux in the xterm
hands on in one write, press and release, and the pointer following the
mouse as it moves with no button held.

    xterm_test.py --korvex PATH --drive DIR CASE

DIR is the example drive. Waits for conditions, never for a fixed time.
Exits 77, which CTest counts as skipped, where Xvfb, xterm, xdotool or tmux
is missing.
"""

import argparse
import os
import select
import shlex
import shutil
import subprocess
import sys
import tempfile
import termios
import time
import tty

SKIPPED = 77
WAIT_SECONDS = 30  # generous, for the sanitizer build: a wait ends as soon as its condition holds
TITLE = "korvex-xterm-test"


class Failure(Exception):
    pass


def wait(what, condition):
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"waited in vain for {what}")
        time.sleep(0.05)


def ask_meta_sends_escape(path):
    """In the xterm after korvex: how xterm has metaSendsEscape, as it answers."""
    fd = sys.stdin.fileno()
    saved = termios.tcgetattr(fd)
    tty.setraw(fd)
    try:
        os.write(sys.stdout.fileno(), b"\x1b[?1036$p\x1b[c")
        answer, deadline = b"", time.monotonic() + WAIT_SECONDS
        while not answer.endswith(b"c") and time.monotonic() < deadline:
            if select.select([fd], [], [], 0.1)[0]:
                answer += os.read(fd, 256)
    finally:
        termios.tcsetattr(fd, termios.TCSADRAIN, saved)
    with open(path, "w") as file:
        file.write(answer.decode("latin-1"))


class Display:
    """An X server of its own, and xterm and xdotool on it."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                                        "-nolisten", "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):  # written once the server takes clients
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read)
        self.environment = {name: value for name, value in os.environ.items() if name != "TMUX"}
        self.environment.update(DISPLAY=":" + number.decode().strip(), LC_ALL="C.UTF-8")
        self.xterms = []

    def xterm(self, options, command):
        self.xterms.append(subprocess.Popen(["xterm", "-title", TITLE, "-b", "0", "-geometry", "80x25"] + options +
                                            ["-e", "sh", "-c", command], env=self.environment,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        return self.xterms[-1]

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(arg) for arg in args], env=self.environment, check=True,
                              capture_output=True, text=True).stdout

    def close(self):
        for xterm in self.xterms:
            xterm.kill()
            xterm.wait()
        self.server.kill()
        self.server.wait()


def korvex_command(args, work, *typed):
    command = [args.korvex, "--home", os.path.join(work, "home"), "--drive", "C=" + args.drive]
    for line in typed:
        command += ["-c", line]
    return " ".join(shlex.quote(arg) for arg in command)


def modes(display, args, work):
    """With metaSendsEscape on or off, xterm has it so again after korvex,
    which turns it on while it runs."""
    for setting, state in (("true", "1"), ("false", "2")):
        answer = os.path.join(work, f"answer-{setting}")
        command = korvex_command(args, work, "EXIT") + "; " + " ".join(
            shlex.quote(arg) for arg in [sys.executable, os.path.abspath(__file__), "--ask", answer])
        xterm = display.xterm(["-xrm", f"XTerm*metaSendsEscape: {setting}"], command)
        xterm.wait(timeout=WAIT_SECONDS)
        with open(answer) as file:
            text = file.read()
        if f"\x1b[?1036;{state}$y" not in text:
            raise Failure(f"with metaSendsEscape {setting}, xterm answers {text!r} after korvex")


class KorvexInTmux:
    """korvex in tmux in an xterm, which tmux asks for the mouse modes korvex
    asks it for: the screen through tmux, the mouse through xdotool."""

    def __init__(self, display, args, work, *typed):
        self.display = display
        self.socket = os.path.join(work, "tmux")
        with open(os.path.join(work, "tmux.conf"), "w") as conf:
            conf.write("set -g status off\nset -s escape-time 10\n")
        tmux_command = ["tmux", "-S", self.socket, "-f", os.path.join(work, "tmux.conf"), "new-session",
                        korvex_command(args, work, *typed)]
        display.xterm([], " ".join(shlex.quote(arg) for arg in tmux_command))

    def tmux(self, *tmux_args):
        return subprocess.run(["tmux", "-S", self.socket] + list(tmux_args), env=self.display.environment,
                              check=True, capture_output=True, text=True).stdout

    def screen(self, *options):
        result = subprocess.run(["tmux", "-S", self.socket, "capture-pane", "-p"] + list(options),
                                env=self.display.environment, capture_output=True, text=True)
        return result.stdout if result.returncode == 0 else ""

    def line(self, row):
        """A row of the screen, with its colours."""
        return self.screen("-e", "-S", str(row - 1), "-E", str(row - 1))

    def find_window(self):
        self.window = wait("the xterm's window", lambda: self.display.xdotool("search", "--name", TITLE).split())[0]
        geometry = dict(line.split("=") for line in
                        self.display.xdotool("getwindowgeometry", "--shell", self.window).split())
        self.cell = int(geometry["WIDTH"]) / 80, int(geometry["HEIGHT"]) / 25
        self.display.xdotool("windowfocus", self.window)

    def move_to(self, row, col, *then):
        """The pointer to the middle of a cell, then xdotool's commands there."""
        width, height = self.cell
        self.display.xdotool("mousemove", "--window", self.window, int((col - 0.5) * width),
                             int((row - 0.5) * height), *then)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], env=self.display.environment, capture_output=True)


def click(display, args, work):
    """A click on MainMenu, then Enter: Goto takes PB there."""
    korvex = KorvexInTmux(display, args, work, "KVX", "PB MAIN.BAS")
    try:
        wait("PB on MAIN.BAS", lambda: "C:\\MAIN.BAS" in korvex.screen())
        korvex.find_window()
        display.xdotool("key", "alt+F2")
        wait("the about box", lambda: "ABOUT" in korvex.screen())
        display.xdotool("key", "Return")
        wait("the main window", lambda: "Include-files of MAIN.BAS" in korvex.screen())
        korvex.move_to(18, 13, "click", "1")  # MainMenu ()
        display.xdotool("key", "Return")
        def on_main_menu():
            row = int(korvex.tmux("display-message", "-p", "#{cursor_y}"))
            lines = korvex.screen().splitlines()
            return "Korvex" not in korvex.screen() and row < len(lines) and lines[row].startswith("\u2551SUB ")
        wait("PB on a SUB", on_main_menu)
        line = korvex.screen().splitlines()[int(korvex.tmux("display-message", "-p", "#{cursor_y}"))]
        if not line.startswith("\u2551SUB MainMenu"):
            raise Failure(f"PB went to {line.strip()!r}, not to SUB MainMenu")
    finally:
        korvex.close()


def pointer(display, args, work):
    """The pointer block follows the mouse with no button held: its cell is
    drawn in other colours, and the cell it left as before."""
    korvex = KorvexInTmux(display, args, work, "PB MAIN.BAS")
    try:
        wait("PB on MAIN.BAS", lambda: "C:\\MAIN.BAS" in korvex.screen())
        korvex.find_window()
        before = {row: korvex.line(row) for row in (12, 20)}
        korvex.move_to(20, 40)
        wait("the pointer on row 20", lambda: korvex.line(20) != before[20])
        korvex.move_to(12, 40)
        wait("the pointer on row 12, and row 20 as before",
             lambda: korvex.line(12) != before[12] and korvex.line(20) == before[20])
    finally:
        korvex.close()


CASES = {"modes": modes, "click": click, "pointer": pointer}


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--ask":
        ask_meta_sends_escape(sys.argv[2])
        return 0
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--korvex", required=True)
    parser.add_argument("--drive", required=True, help="the example drive")
    parser.add_argument("case", choices=CASES)
    args = parser.parse_args()
    args.korvex = os.path.abspath(args.korvex)
    missing = [tool for tool in ("Xvfb", "xterm", "xdotool", "tmux") if shutil.which(tool) is None]
    if missing:
        print(f"{', '.join(missing)} missing: skipped")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="korvex-xterm-") as work:
        display = None
        try:
            display = Display()
            CASES[args.case](display, args, work)
        except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as failure:
            print(f"{args.case}: {failure}", file=sys.stderr)
            return 1
        finally:
            if display is not None:
                display.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
