#!/usr/bin/env python3
"""korvex on a pseudo-terminal of its own that plays the terminal: the first
bytes korvex writes ask how the terminal has the modes it changes, and the
last put each back as the terminal said, or reset it when it said nothing;
on EXIT at the prompt and on SIGTERM.

    modes_test.py --korvex PATH --drive DIR CASE

CASE is answered_exit, answered_term, silent_exit or silent_term. Waits for
conditions, never for a fixed time.
"""

import argparse
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

WAIT_SECONDS = 30  # generous, for the sanitizer build: a wait ends as soon as its condition holds
MODES = [1049, 25, 7, 1002, 1003, 1006, 1036]
QUERY = "".join(f"\x1b[?{mode}$p" for mode in MODES) + "\x1b[c"
ENTER = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[?1036h"
# A terminal with every mode set answers so, then its device attributes.
ANSWER_SET = "".join(f"\x1b[?{mode};1$y" for mode in MODES) + "\x1b[?64;1;2c"
LEAVE = {
    "answered": "\x1b[0m\x1b[?1036h\x1b[?1006h\x1b[?1003h\x1b[?1002h\x1b[?7h\x1b[?25h\x1b[?1049h",
    "silent": "\x1b[0m\x1b[?1036l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?7h\x1b[?25h\x1b[?1049l",
}
PROMPT = "C:\\>"


class Failure(Exception):
    pass


def run(korvex, drive, work, answers, ending):
    """korvex's whole output and its exit status."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    command = [korvex, "--home", os.path.join(work, "home"), "--drive", "C=" + drive]
    if ending == "exit":
        command += ["-c", "EXIT"]
    environment = dict(os.environ, TERM="xterm-256color")
    process = subprocess.Popen(command, stdin=slave, stdout=slave, stderr=slave, env=environment,
                               start_new_session=True)
    os.close(slave)
    output, answered, signalled = b"", False, False
    deadline = time.monotonic() + WAIT_SECONDS
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.05)
            if ready:
                try:
                    data = os.read(master, 65536)
                except OSError:  # the last holder of the terminal has closed it
                    break
                if not data:
                    break
                output += data
            text = output.decode("latin-1")
            if answers and not answered and text.startswith(QUERY):
                os.write(master, answers.encode())
                answered = True
            if ending == "term" and not signalled and PROMPT in text:
                process.send_signal(signal.SIGTERM)
                signalled = True
        else:
            process.kill()
            raise Failure(f"korvex did not end; it wrote {output[-200:]!r}")
        return output.decode("latin-1"), process.wait(timeout=WAIT_SECONDS)
    finally:
        os.close(master)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--korvex", required=True)
    parser.add_argument("--drive", required=True, help="the example drive")
    parser.add_argument("case", choices=["answered_exit", "answered_term", "silent_exit", "silent_term"])
    args = parser.parse_args()
    terminal, ending = args.case.split("_")
    with tempfile.TemporaryDirectory(prefix="korvex-modes-") as work:
        try:
            output, status = run(os.path.abspath(args.korvex), args.drive, work,
                                 ANSWER_SET if terminal == "answered" else "", ending)
            expected_status = -signal.SIGTERM if ending == "term" else 0
            if status != expected_status:
                raise Failure(f"korvex ended with {status}, not {expected_status}")
            if not output.startswith(QUERY + ENTER):
                raise Failure(f"the first bytes are {output[:120]!r}, not the query and then the modes set")
            if not output.endswith(LEAVE[terminal]):
                raise Failure(f"the last bytes are {output[-80:]!r}, not {LEAVE[terminal]!r}")
        except Failure as failure:
            print(f"{args.case}: {failure}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
