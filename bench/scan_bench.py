#!/usr/bin/env python3
"""The scan's speed and memory, for korvex and optionally an older build, side by side.

Generates the 10 MB file of list_bench.py and a copy indented with tabs,
then measures for each korvex: the scan's instructions per byte under
callgrind (ScanSource alone), the instructions of korvex list of an empty
file, the median wall time of korvex list of the 10 MB file against a
program that only reads it in 64 KiB blocks and counts its line ends with
memchr (korvex_bench_count_line_ends), and the peak memory of korvex list
from 100 KB to 100 MB. The outputs of the two builds are compared byte for
byte. Prints a Markdown table.

    bench/scan_bench.py [--korvex build/dev/korvex] [--before OTHER_KORVEX] [--runs 31]
"""

import os
import re
import subprocess
import sys
import tempfile

from basic_source import basic_file
from list_bench import peak_memory, wall_times
from measure import builds, instructions, korvex_arguments


def tab_indented(text):
    """The same lines with each two blanks of indentation a tab."""
    lines = []
    for line in text.split(b"\r\n"):
        blanks = len(line) - len(line.lstrip(b" "))
        lines.append(b"\t" * ((blanks + 1) // 2) + line[blanks:])
    return b"\r\n".join(lines)


def main():
    here = os.path.dirname(__file__)
    parser = korvex_arguments(__doc__, before=True)
    parser.add_argument("--counter", default=os.path.join(here, "..", "build", "dev", "bench",
                                                          "korvex_bench_count_line_ends"))
    parser.add_argument("--runs", type=int, default=31)
    args = parser.parse_args()
    binaries = builds(args)
    counter = os.path.abspath(args.counter)
    if not os.path.exists(counter):
        sys.exit("build the benchmarks first: korvex_bench_count_line_ends is missing")

    with tempfile.TemporaryDirectory() as drive:
        large = basic_file(300_000, 10_000_000, 1)
        files = {"BIG.BAS": large, "TABS.BAS": tab_indented(large), "EMPTY.BAS": b"", "SMALL.BAS": large[:100_000],
                 "HUGE.BAS": large * 10}
        paths = {}
        for name, text in files.items():
            paths[name] = os.path.join(drive, name)
            with open(paths[name], "wb") as file:
                file.write(text)

        outputs = {}
        rows = []
        for label, korvex in binaries.items():
            listing = lambda name: [korvex, "list", "--includes", "--headers", paths[name]]
            outputs[label] = [subprocess.run(listing(name) + ["--details"], capture_output=True).stdout
                              for name in ("BIG.BAS", "TABS.BAS")]
            for name, what in (("BIG.BAS", "generated file"), ("TABS.BAS", "the same indented with tabs")):
                scan = instructions(listing(name), "analysis::ScanSource*")
                rows.append((f"scan of the 10 MB {what}, instructions per byte", label,
                             f"{scan / len(files[name]):.2f}"))
            rows.append(("`korvex list` of an empty file, instructions", label,
                         f"{instructions([korvex, 'list', paths['EMPTY.BAS']]):,}"))
            walls = wall_times({"korvex": listing("BIG.BAS"), "count": [counter, paths["BIG.BAS"]]}, args.runs)
            rows.append(("`korvex list` of the 10 MB file against reading it in 64 KiB blocks and counting "
                         "its line ends with memchr (median ms)", label,
                         f"{walls['korvex'] / walls['count']:.2f} x ({walls['korvex']:.2f} against "
                         f"{walls['count']:.2f})"))
            memory = [peak_memory(listing(name)) for name in ("SMALL.BAS", "BIG.BAS", "HUGE.BAS")]
            rows.append(("peak memory of `korvex list`, 100 KB / 10 MB / 100 MB (KB)", label,
                         " / ".join(f"{kb:,}" for kb in memory)))

        print("| what | korvex | figure |")
        print("|---|---|---|")
        for what, label, figure in sorted(rows, key=lambda row: [r[0] for r in rows].index(row[0])):
            print(f"| {what} | {label} | {figure} |")
        if len(outputs) == 2:
            same = outputs["before"] == outputs["after"]
            print(f"\nthe two builds' `korvex list --details` of both files: {'the same' if same else 'DIFFER'}")


if __name__ == "__main__":
    main()
