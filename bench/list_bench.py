#!/usr/bin/env python3
"""korvex list beside wc -l and Universal Ctags on generated BASIC files.

Generates a 10 MB file of 300,000 lines and a program of about 140 KB
(both deterministic), then measures for each command the wall time (median
of warm runs), the peak memory, and under callgrind the instructions per
byte of input: of the whole process, and for korvex of the scan alone.
A series of sizes shows whether the scan is linear. Prints a Markdown table.

    bench/list_bench.py [--korvex build/dev/korvex] [--runs 21]
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from basic_source import basic_file
from measure import instructions, korvex_arguments


def run_times(commands, runs):
    """The wall times in ms of each command over warm runs, taken in turn so
    that all meet the same conditions; the first round warms the cache."""
    times = {what: [] for what in commands}
    for index in range(runs + 1):
        for what, command in commands.items():
            start = time.perf_counter()
            subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            if index > 0:
                times[what].append((time.perf_counter() - start) * 1000)
    return times


def wall_times(commands, runs):
    """Median wall time in ms of each command over warm runs (run_times)."""
    return {what: statistics.median(spent) for what, spent in run_times(commands, runs).items()}


def peak_memory(command):
    """Peak resident memory in KB, as GNU time reports it."""
    with tempfile.NamedTemporaryFile(mode="r") as report:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + command,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        return int(report.read().split()[-1])


def per_byte(count, size):
    return "n/a" if count is None else f"{count / size:.2f}"


def main():
    parser = korvex_arguments(__doc__)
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
