#!/usr/bin/env python3
"""One whole pop-up over a 10,000-line file, counted in instructions.

Generates a main program of 10,000 lines declaring 100 procedures (the
procedure list's limit) and runs two headless sessions over it under
callgrind, both with KVX resident and PB showing the file: one ends there,
the other goes on with the pop-up: the hotkey, the screen check, the scan,
the about box closed, the main window, Goto on the procedure declared
first (so that PB's backward search crosses the whole file), the keystrokes
fed, and PB at the declaration. The difference is the pop-up. Beside it:
korvex list on the same file, and the wake-up handler alone. Prints a
Markdown table; given --before, a second korvex is measured the same way
in the same run.

    bench/popup_bench.py [--korvex build/dev/korvex] [--before OTHER_KORVEX]
"""

import os
import re
import subprocess
import sys
import tempfile

from basic_source import file_text, program
from measure import builds, instructions, korvex_arguments

LINES = 10_000
PROCEDURES = 100
DECLARATION = re.compile(r"(?:SUB|FUNCTION) (\w+)|DEF (FN\w+)")
GOAL_INSTRUCTIONS = 4_000_000
GOAL_OWN_PART = 1_200_000  # the wake-up handler: the scan, the windows, the keystrokes left


def first_declaration(lines):
    """The name and line number of the first procedure of the file, and its
    place in the alphabetical procedure list (from 0)."""
    names = []
    for number, line in enumerate(lines, 1):
        match = DECLARATION.match(line)
        if match:
            names.append((match.group(1) or match.group(2), number))
    name, number = names[0]
    place = sorted(entry for entry, _ in names).index(name)
    return name, number, place


def scripts(lines):
    """The script that stops with PB showing the file, and the one that goes
    on with the whole pop-up."""
    _, number, place = first_declaration(lines)
    asleep = ["expect 2 C:\\BIG.BAS"]
    popup = asleep + [
        "key Alt+F2",
        "expect 6 ABOUT",
        "key Enter",
        "expect 5 Include-files of BIG.BAS",
        "key " + " ".join(["Down"] * place + ["Enter"]),
        f"expect {24} \u2550 {number}:1 =",
    ]
    return "\n".join(asleep) + "\n", "\n".join(popup) + "\n"


def measure(korvex, work, lines, source, drive):
    """The counts of the table's rows for one korvex."""
    sessions = {}
    for name, text in zip(("asleep", "popup"), scripts(lines)):
        script = os.path.join(work, name + ".kvs")
        with open(script, "w", encoding="utf-8") as file:
            file.write(text)
        home = os.path.join(work, "home-" + name)
        sessions[name] = [korvex, "--headless", "--script", script, "--drive", "C=" + drive, "--home", home,
                          "-c", "KVX", "-c", "PB BIG.BAS"]
        # Each must tell its whole story before it is counted.
        result = subprocess.run(sessions[name], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if result.returncode != 0:
            sys.exit(f"the {name} session failed: {result.stderr.strip()}")
    listed = instructions([korvex, "list", source])
    asleep = instructions(sessions["asleep"])
    whole = instructions(sessions["popup"])
    if None in (listed, asleep, whole):
        sys.exit("valgrind is missing: run scripts/setup")
    popup = whole - asleep
    wake = instructions(sessions["popup"], "*Kvx::WakeUp*")
    return {
        "`korvex list` of the file (the whole process)": listed,
        "the pop-up: hotkey to PB at the declaration": popup,
        "of it, the wake-up handler (`Kvx::WakeUp`)": wake,
        "of that, the scan (`ScanSource`)": instructions(sessions["popup"], "analysis::ScanSource*"),
        "of it, after the wake-up: feeding and PB's search": popup - wake,
        "of that, PB's backward search (`ide::Find`)": instructions(sessions["popup"], "ide::Find*"),
    }


def main():
    args = korvex_arguments(__doc__, before=True).parse_args()
    binaries = builds(args)

    with tempfile.TemporaryDirectory() as work:
        drive = os.path.join(work, "drive")
        os.mkdir(drive)
        lines = program(LINES, PROCEDURES, 11)
        source = os.path.join(drive, "BIG.BAS")
        with open(source, "wb") as file:
            file.write(file_text(lines))
        counts = {label: measure(korvex, work, lines, source, drive) for label, korvex in binaries.items()}

        size = os.path.getsize(source)
        print(f"file: {LINES:,} lines, {size:,} bytes, {PROCEDURES} procedures\n")
        print("| what | " + " | ".join(f"{label} (instructions)" for label in counts) + " |")
        print("|---|" + "---|" * len(counts))
        for what in counts["after"]:
            print(f"| {what} | " + " | ".join(f"{rows[what]:,}" for rows in counts.values()) + " |")
        after = counts["after"]
        popup, own = after["the pop-up: hotkey to PB at the declaration"], after["of it, the wake-up handler (`Kvx::WakeUp`)"]
        print(f"\ngoals: the pop-up at most {GOAL_INSTRUCTIONS:,}: {'met' if popup <= GOAL_INSTRUCTIONS else 'MISSED'}; "
              f"Korvex's own part at most {GOAL_OWN_PART:,}: {'met' if own <= GOAL_OWN_PART else 'MISSED'}")


if __name__ == "__main__":
    main()
