#!/usr/bin/env python3
"""korvex list beside wc -l and Universal Ctags on generated BASIC files.

Generates a 10 MB file of 300,000 lines and a program of about 140 KB
(both deterministic), then measures for each command the wall time (median
of warm runs), the peak memory, and under callgrind the instructions per
byte of input: of the whole process, and for korvex of the scan alone.
A series of sizes shows whether the scan is linear. Prints a Markdown table.

    bench/list_bench.py [--korvex build/dev/korvex] [--runs 21]
"""

import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

KEYWORDS_OF_BODIES = [
    "  x = x + 1",
    "  PRINT \"Total:\"; total; TAB(20); count%",
    "  IF a > b THEN a = b ELSE b = a",
    "  ' keep the running count",
    "  CALL ShowItem(item$, count%)",
    "  FOR i = 1 TO n: sum = sum + values(i): NEXT i",
    "  LOCATE row, col: COLOR 14, 1",
    "  text$ = LEFT$(text$, 20) + SPACE$(4)",
    "\tSELECT CASE key%",
    "\t  CASE 27: EXIT LOOP",
    "\tEND SELECT",
    "  DO WHILE NOT EOF(1): LINE INPUT #1, l$: LOOP",
]


def procedure(rng, number, body_lines):
    """One SUB, FUNCTION or DEF FN with a body, as a list of lines."""
    kind = rng.choice(["SUB", "SUB", "FUNCTION", "DEF"])
    name = f"Proc{number}"
    if kind == "DEF":
        return [f"DEF FN{name}(a, b) = a * {number} + b"]
    tail = rng.choice(["", " STATIC", " PUBLIC", " SHARED"])
    if number % 3:
        lines = [f"{kind} {name} (item AS STRING, count AS INTEGER){tail}"]
    else:
        lines = [f"{kind} {name} (values() AS DOUBLE, _", f"    n AS INTEGER){tail}"]
    lines += [rng.choice(KEYWORDS_OF_BODIES) for _ in range(body_lines)]
    lines.append(f"END {kind}")
    return lines


def basic_file(lines_wanted, size_wanted, seed):
    """A BASIC program of lines_wanted lines, brought to about size_wanted bytes with comments."""
    rng = random.Random(seed)
    lines = ["' generated for the korvex list benchmark", "$INCLUDE \"STOCK.INC\"", "$INCLUDE \"LIB.H\"", "DEFINT A-Z"]
    number = 0
    while len(lines) < lines_wanted:
        number += 1
        lines += procedure(rng, number, rng.randint(20, 60))
    lines = lines[:lines_wanted]
    comment = "  ' " + "n" * 16
    short = size_wanted - sum(len(line) + 2 for line in lines)
    if short >= len(comment):
        step = max(1, lines_wanted * len(comment) // short)
        lines = [line + comment if index % step == 0 and not line.endswith("_") else line
                 for index, line in enumerate(lines)]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def wall_times(commands, runs):
    """Median wall time in ms of each command over warm runs, taken in turn so
    that all meet the same conditions; the first round warms the cache."""
    times = {what: [] for what in commands}
    for index in range(runs + 1):
        for what, command in commands.items():
            start = time.perf_counter()
            subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            if index > 0:
                times[what].append((time.perf_counter() - start) * 1000)
    return {what: statistics.median(spent) for what, spent in times.items()}


def peak_memory(command):
    """Peak resident memory in KB, as GNU time reports it."""
    with tempfile.NamedTemporaryFile(mode="r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1])


def instructions(command, toggle=None):
    """Instructions executed under callgrind, of the process or of one function."""
    if shutil.which("valgrind") is None:
        return None
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "callgrind.out")
        options = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"]
        if toggle:
            options.append(f"--toggle-collect={toggle}")
        result = subprocess.run(options + command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        for line in result.stderr.splitlines():
            if "Collected :" in line:
                return int(line.split(":")[-1].strip())
    return None


def per_byte(count, size):
    return "n/a" if count is None else f"{count / size:.2f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--korvex", default=os.path.join(os.path.dirname(__file__), "..", "build", "dev", "korvex"))
    parser.add_argument("--runs", type=int, default=21)
    args = parser.parse_args()
    korvex = os.path.abspath(args.korvex)
    if shutil.which("ctags") is None:
        sys.exit("Universal Ctags is missing: run scripts/setup")

    with tempfile.TemporaryDirectory() as drive:
        files = {
            "large": ("BIG.BAS", basic_file(300_000, 10_000_000, 1)),
            "program": ("PROGRAM.BAS", basic_file(4_000, 140_000, 2)),
        }
        for name, text in files.values():
            with open(os.path.join(drive, name), "wb") as file:
                file.write(text)

        print("| file | size | command | time (ms) | x wc -l | x ctags | peak memory (KB) | instructions/byte |")
        print("|---|---|---|---|---|---|---|---|")
        for label, (name, text) in files.items():
            path = os.path.join(drive, name)
            commands = {
                "wc -l": ["wc", "-l", path],
                "ctags": ["ctags", "--language-force=Basic", "-f", "-", path],
                "korvex list": [korvex, "list", "--includes", "--headers", path],
            }
            walls = wall_times(commands, args.runs)
            for what, command in commands.items():
                wall = walls[what]
                count = instructions(command)
                print(f"| {label} | {len(text):,} | `{what}` | {wall:.2f} | {wall / walls['wc -l']:.2f} "
                      f"| {wall / walls['ctags']:.2f} | {peak_memory(command):,} | {per_byte(count, len(text))} |")
            scan = instructions(commands["korvex list"], "analysis::ScanSource*")
            print(f"| {label} | {len(text):,} | the scan alone (`ScanSource`) | | | | | {per_byte(scan, len(text))} |")

        print()
        print("| lines | size | korvex list time (ms) | scan instructions/byte |")
        print("|---|---|---|---|")
        for lines in (37_500, 75_000, 150_000, 300_000):
            path = os.path.join(drive, f"L{lines}.BAS")
            text = basic_file(lines, lines * 10_000_000 // 300_000, 1)
            with open(path, "wb") as file:
                file.write(text)
            wall = wall_times({"korvex list": [korvex, "list", path]}, args.runs)["korvex list"]
            scan = instructions([korvex, "list", path], "analysis::ScanSource*")
            print(f"| {lines:,} | {len(text):,} | {wall:.2f} | {per_byte(scan, len(text))} |")


if __name__ == "__main__":
    main()
