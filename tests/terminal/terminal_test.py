#!/usr/bin/env python3
"""korvex in a real terminal, tmux at 80 x 25: the terminal given back when a
signal ends it during a pop-up, a terminal made too small and large again,
a click written in one go, and bursts of input pasted at once.

    terminal_test.py --korvex PATH --drive DIR CASE

DIR is the example drive. Each case runs a tmux server of its own and waits
for conditions, never for a fixed time. Exits 77, which CTest counts as
skipped, where tmux is missing.
"""

import argparse
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
WAIT_SECONDS = 30  # generous, for the sanitizer build: a wait ends as soon as its condition holds
FLAGS = ["alternate_on", "cursor_flag", "wrap_flag", "mouse_any_flag", "mouse_button_flag", "mouse_all_flag",
         "mouse_sgr_flag"]
# The modes as korvex sets them (every motion reported, which tmux holds in
# place of button events alone), and as a shell's terminal has them.
TAKEN_OVER = {"alternate_on": "1", "cursor_flag": "0", "wrap_flag": "0",
              "mouse_any_flag": "1", "mouse_button_flag": "0", "mouse_all_flag": "1", "mouse_sgr_flag": "1"}
GIVEN_BACK = {"alternate_on": "0", "cursor_flag": "1", "wrap_flag": "1",
              "mouse_any_flag": "0", "mouse_button_flag": "0", "mouse_all_flag": "0", "mouse_sgr_flag": "0"}
# What an xterm-compatible terminal sends.
ALT_F2, INSERT = "\x1b[1;3Q", "\x1b[2~"


class Failure(Exception):
    pass


class Pane:
    """korvex in the one pane of a tmux server of its own, started by a shell
    that keeps the terminal's settings (stty -g) before and after it, its
    process id and its exit status in the work directory, then stays."""

    def __init__(self, work, korvex, args):
        self.work = work
        self.socket = os.path.join(work, "tmux")
        command = " ".join(shlex.quote(arg) for arg in [korvex, "--home", os.path.join(work, "home")] + args)
        before, pid, status, after = (shlex.quote(self.file(name)) for name in ("before", "pid", "status", "after"))
        with open(self.file("run.sh"), "w") as script:
            script.write(f"""stty -g > {before}
sh -c 'echo $$ > "$0"; exec "$@"' {pid} {command}
echo $? > {status}
stty -g > {after}
exec sleep 600
""")
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "sh " + shlex.quote(self.file("run.sh")))

    def file(self, name):
        return os.path.join(self.work, name)

    def tmux(self, *args, check=True):
        # A server of its own even when the tests run inside tmux.
        environment = {name: value for name, value in os.environ.items() if name != "TMUX"}
        return subprocess.run(["tmux", "-S", self.socket] + list(args), check=check, env=environment,
                              capture_output=True, text=True).stdout

    def close(self):
        self.tmux("kill-server", check=False)

    def screen(self):
        return self.tmux("capture-pane", "-p")

    def flags(self):
        values = self.tmux("display-message", "-p", " ".join("#{%s}" % flag for flag in FLAGS)).split()
        return dict(zip(FLAGS, values))

    def wait(self, what, condition):
        deadline = time.monotonic() + WAIT_SECONDS
        while not condition():
            if time.monotonic() > deadline:
                raise Failure(f"waited in vain for {what}; the screen:\n{self.screen()}")
            time.sleep(0.02)

    def wait_for_text(self, text):
        self.wait(repr(text), lambda: text in self.screen())

    def read(self, name):
        with open(self.file(name)) as file:
            return file.read().strip()

    def paste(self, text):
        """Writes the text to the pane at once, as a terminal's paste does."""
        with open(self.file("paste"), "w", encoding="utf-8", newline="") as file:
            file.write(text)
        self.tmux("load-buffer", "-b", "burst", self.file("paste"))
        self.tmux("paste-buffer", "-r", "-d", "-b", "burst")


def check_flags(pane, expected, when):
    flags = pane.flags()
    if flags != expected:
        raise Failure(f"{when}: the terminal's modes are {flags}, not {expected}")


def popup(pane):
    """KVX resident and PB on the example program; the first pop-up's about box."""
    pane.wait_for_text("C:\\MAIN.BAS")
    pane.paste(ALT_F2)
    pane.wait_for_text("ABOUT")


def signal_case(number):
    """The signal during a pop-up ends korvex by that signal, and the terminal
    is as it was before korvex: the shell's settings, the modes off."""
    def run(pane, drive, work):
        popup(pane)
        check_flags(pane, TAKEN_OVER, "during the pop-up")
        os.kill(int(pane.read("pid")), number)
        # stty writes its line after the shell has made the file.
        pane.wait("the shell after korvex", lambda: os.path.exists(pane.file("after")) and pane.read("after"))
        if pane.read("status") != str(128 + number):
            raise Failure(f"korvex exited with {pane.read('status')}, not by signal {number}")
        if pane.read("after") != pane.read("before"):
            raise Failure(f"terminal settings were {pane.read('before')}, are {pane.read('after')}")
        check_flags(pane, GIVEN_BACK, "after korvex")
    return run


def resize(pane, drive, work):
    """Narrower or lower than 80 x 25: the notice, whole in any window, and
    keys and clicks dropped meanwhile; back: the screen as it was."""
    popup(pane)
    pane.paste("\r")
    pane.wait_for_text("Include-files of MAIN.BAS")
    shown = pane.screen()
    for columns, rows in ((79, 25), (80, 24)):
        pane.tmux("resize-window", "-x", str(columns), "-y", str(rows))
        pane.wait_for_text(f"{columns} x {rows}. Please enlarge it.")
        pane.tmux("resize-window", "-x", "80", "-y", "25")
        pane.wait(f"the main window again after {columns} x {rows}", lambda: pane.screen() == shown)
    pane.tmux("resize-window", "-x", "20", "-y", "6")
    notice = ["Korvex needs a", "terminal of at least", "80 x 25 characters;", "this one is", "20 x 6. Please",
              "enlarge it."]
    pane.wait("the notice at 20 x 6", lambda: pane.screen().splitlines() == notice)
    # Esc and a click on Cancel would close the window hidden behind the notice.
    pane.paste("\x1b" + click(20, 60))
    # A notice of a new size is drawn before what came first is read, and read while it is up.
    pane.tmux("resize-window", "-x", "30", "-y", "8")
    pane.wait_for_text("30 x 8.")
    pane.tmux("resize-window", "-x", "80", "-y", "25")
    pane.wait("the main window again after 20 x 6", lambda: pane.screen() == shown)
    pane.paste("\x1b")
    pane.wait("PB again", lambda: "Include-files" not in pane.screen() and "C:\\MAIN.BAS" in pane.screen())


def click(row, col):
    """A press and its release as the terminal reports them, both at once."""
    return f"\x1b[<0;{col};{row}M\x1b[<0;{col};{row}m"


def click_in_one_write(pane, drive, work):
    """A click written in one go on a line of the procedure list, then Enter:
    Goto takes PB to that procedure."""
    popup(pane)
    pane.paste("\r")
    pane.wait_for_text("Include-files of MAIN.BAS")
    pane.paste(click(18, 13) + "\r")  # MainMenu ()
    def on_main_menu():
        row = int(pane.tmux("display-message", "-p", "#{cursor_y}"))
        return "Korvex" not in pane.screen() and pane.screen().splitlines()[row].startswith("\u2551SUB MainMenu")
    pane.wait("PB on SUB MainMenu", on_main_menu)


def wait_for_file(pane, path, expected):
    def saved():
        try:
            with open(path, "rb") as file:
                return file.read() == expected
        except FileNotFoundError:
            return False
    pane.wait(f"{os.path.basename(path)} saved as typed", saved)


def burst_keys(pane, drive, work):
    """10,000 keystrokes pasted into PB's editor arrive whole and in order."""
    pane.wait_for_text("C:\\NEW.BAS")
    line = "".join(chr(ord("a") + i % 26) for i in range(69))
    lines = "".join(f"{number:04d}{line}\r" for number in range(150))[:10_000].split("\r")
    pane.paste("\r".join(lines))
    pane.tmux("send-keys", "F2")
    wait_for_file(pane, os.path.join(drive, "NEW.BAS"), "\r\n".join(lines).encode("ascii"))


def burst_mouse(pane, drive, work):
    """10,000 events pasted into PB: Ins for overwriting, then clicks all over
    a grid of dots, each followed by the letter to put there. A click lost or
    out of its place puts a letter in the wrong cell."""
    pane.wait_for_text("C:\\GRID.BAS")
    grid = [["."] * 70 for _ in range(20)]
    events, state = [INSERT], 1
    for number in range(3333):
        state = (state * 1103515245 + 12345) % 2 ** 31
        line, column = state % 20, (state // 20) % 70
        letter = chr(ord("A") + number % 26)
        row, col = line + 3, column + 2  # where the cell is on the screen
        events.append(f"\x1b[<0;{col};{row}M\x1b[<0;{col};{row}m{letter}")
        grid[line][column] = letter
    pane.paste("".join(events))
    pane.tmux("send-keys", "F2")
    wait_for_file(pane, os.path.join(drive, "GRID.BAS"), "".join("".join(cells) + "\r\n" for cells in grid).encode())


# The case, the files of its drive (the example drive when None), and the commands typed at the prompt.
CASES = {
    "signal_term": (signal_case(signal.SIGTERM), None, ["KVX", "PB MAIN.BAS"]),
    "signal_hup": (signal_case(signal.SIGHUP), None, ["KVX", "PB MAIN.BAS"]),
    "signal_int": (signal_case(signal.SIGINT), None, ["KVX", "PB MAIN.BAS"]),
    "resize": (resize, None, ["KVX", "PB MAIN.BAS"]),
    "click_in_one_write": (click_in_one_write, None, ["KVX", "PB MAIN.BAS"]),
    "burst_keys": (burst_keys, {}, ["PB NEW.BAS"]),
    "burst_mouse": (burst_mouse, {"GRID.BAS": ("." * 70 + "\r\n") * 20}, ["PB GRID.BAS"]),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--korvex", required=True)
    parser.add_argument("--drive", required=True, help="the example drive")
    parser.add_argument("case", choices=CASES)
    args = parser.parse_args()
    if shutil.which("tmux") is None:
        print("tmux is missing: skipped")
        return SKIPPED
    run, files, commands = CASES[args.case]
    with tempfile.TemporaryDirectory(prefix="korvex-terminal-") as work:
        drive = args.drive
        if files is not None:
            drive = os.path.join(work, "drive")
            os.mkdir(drive)
            for name, text in files.items():
                with open(os.path.join(drive, name), "w", newline="") as file:
                    file.write(text)
        options = ["--drive", "C=" + drive]
        for command in commands:
            options += ["-c", command]
        pane = Pane(work, os.path.abspath(args.korvex), options)
        try:
            run(pane, drive, work)
        except (Failure, subprocess.CalledProcessError) as failure:
            print(f"{args.case}: {failure}", file=sys.stderr)
            return 1
        finally:
            pane.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
