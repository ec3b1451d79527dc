#!/usr/bin/env python3
"""Include lookups in a large directory against the same in a small one.

Generates a main program with 40 include lines and puts it, with lower-case
host names as Linux projects have them, into a directory of 41 files and
into one of 10,000, once with the include files there and once without
them. Counts the instructions of `korvex list --includes` in each under
callgrind (the process reads the large directory at least once, and that
counts), and of a second pop-up over the same program in a headless
session with KVX resident over PB (two pop-ups less one). Prints a Markdown
table with the large directory's ratio to the small one; given --before, a
second korvex is measured the same way in the same run.

    bench/directory_bench.py [--korvex build/dev/korvex] [--before OTHER_KORVEX]
"""

import os
import sys
import tempfile

from basic_source import file_text, program
from measure import builds, instructions, korvex_arguments

INCLUDES = 40
LARGE = 10_000


def make_drive(path, files, with_includes):
    """main.bas and its include files (or other files in their place), then
    other files up to the count."""
    os.mkdir(path)
    lines = [f'$INCLUDE "INC{number:02}.INC"' for number in range(1, INCLUDES + 1)] + program(1_000, 30, 5)
    with open(os.path.join(path, "main.bas"), "wb") as file:
        file.write(file_text(lines))
    names = [f"inc{number:02}.inc" if with_includes else f"other{number:02}.txt" for number in range(1, INCLUDES + 1)]
    names += [f"file{number:05}.dat" for number in range(files - 1 - INCLUDES)]
    for name in names:
        open(os.path.join(path, name), "wb").close()


SCRIPT_ONE = """expect 2 C:\\MAIN.BAS
key Alt+F2
expect 6 ABOUT
key Enter
expect 5 Include-files of MAIN.BAS
key Esc
expect 2 C:\\MAIN.BAS
"""
SCRIPT_TWO = SCRIPT_ONE + """key Alt+F2
expect 5 Include-files of MAIN.BAS
key Esc
expect 2 C:\\MAIN.BAS
"""


def second_popup(korvex, drive, work):
    """Instructions of a second pop-up over the program: two pop-ups less one."""
    counts = []
    for name, text in (("one", SCRIPT_ONE), ("two", SCRIPT_TWO)):
        script = os.path.join(work, name + ".kvs")
        with open(script, "w", encoding="utf-8") as file:
            file.write(text)
        home = os.path.join(work, "home-" + name)
        counts.append(instructions([korvex, "--headless", "--script", script, "--drive", "C=" + drive,
                                    "--home", home, "-c", "KVX", "-c", "PB MAIN.BAS"]))
    if None in counts:
        sys.exit("valgrind is missing: run scripts/setup")
    return counts[1] - counts[0]


def measure(korvex, drives, work):
    """Instructions of each case, small and large."""
    rows = {}
    for present in (True, False):
        counts = [instructions([korvex, "list", "--includes", os.path.join(drives[(files, present)], "main.bas")])
                  for files in (INCLUDES + 1, LARGE)]
        if None in counts:
            sys.exit("valgrind is missing: run scripts/setup")
        rows["includes there" if present else "includes missing"] = counts
    rows["second pop-up"] = [second_popup(korvex, drives[(files, True)], work) for files in (INCLUDES + 1, LARGE)]
    return rows


def main():
    args = korvex_arguments(__doc__, before=True).parse_args()
    binaries = builds(args)

    with tempfile.TemporaryDirectory() as work:
        drives = {}
        for files in (INCLUDES + 1, LARGE):
            for present in (True, False):
                drives[(files, present)] = os.path.join(work, f"d{files}-{'inc' if present else 'none'}")
                make_drive(drives[(files, present)], files, present)
        print(f"| what | korvex | {INCLUDES + 1} files | {LARGE:,} files | ratio |")
        print("|---|---|---|---|---|")
        for label, korvex in binaries.items():
            for what, (small, large) in measure(korvex, drives, work).items():
                print(f"| {what} | {label} | {small:,} | {large:,} | {large / small:.2f} |")


if __name__ == "__main__":
    main()
