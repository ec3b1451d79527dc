#!/usr/bin/env python3
"""korvex tags beside Universal Ctags on a generated directory of BASIC files.

Generates (deterministically) a tree of 1,000 .bas files, 15 MB in all, in
20 folders, then measures `korvex tags -R DIR` and
`ctags -R --languages=Basic DIR`, each writing its tags file into the
temporary directory: the wall time (median of warm runs, taken in turn) and
the peak memory. Then the peak memory of korvex tags over trees of the same
15 MB in 100 to 4,000 files, and over trees of 250 to 4,000 files of the
same size each, to show what the memory follows. Prints Markdown tables.

    bench/tags_bench.py [--korvex build/dev/korvex] [--runs 21]
"""

import os
import shutil
import statistics
import sys
import tempfile

from basic_source import basic_file
from list_bench import peak_memory, run_times
from measure import korvex_arguments

TOTAL_SIZE = 15_000_000
FOLDERS = 20
BYTES_PER_LINE = 33  # of the generated text, roughly


def make_tree(root, files, size_each):
    """files sources of about size_each bytes in FOLDERS folders below root."""
    lines = max(10, size_each // BYTES_PER_LINE)
    for number in range(files):
        folder = os.path.join(root, f"part{number % FOLDERS:02}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"prog{number:04}.bas"), "wb") as file:
            file.write(basic_file(lines, size_each, number))


def wall_times(commands, runs):
    """Median and fastest wall time in ms of each command over warm runs."""
    return {what: (statistics.median(spent), min(spent)) for what, spent in run_times(commands, runs).items()}


def tree_size(root):
    return sum(os.path.getsize(os.path.join(top, name)) for top, _, names in os.walk(root) for name in names)


def tag_count(path):
    with open(path, "rb") as file:
        return sum(1 for line in file if not line.startswith(b"!_TAG_"))


def main():
    parser = korvex_arguments(__doc__)
    parser.add_argument("--runs", type=int, default=21)
    args = parser.parse_args()
    korvex = os.path.abspath(args.korvex)
    if shutil.which("ctags") is None:
        sys.exit("Universal Ctags is missing: run scripts/setup")

    with tempfile.TemporaryDirectory() as work:
        tree = os.path.join(work, "tree")
        make_tree(tree, 1_000, TOTAL_SIZE // 1_000)
        commands = {
            "ctags": ["ctags", "-R", "--languages=Basic", "-f", os.path.join(work, "ctags.tags"), tree],
            "korvex tags": [korvex, "tags", "-R", "-o", os.path.join(work, "korvex.tags"), tree],
        }
        walls = wall_times(commands, args.runs)
        print("| command | files | size | tags | median time (ms) | x ctags | fastest (ms) | x ctags | peak memory (KB) |")
        print("|---|---|---|---|---|---|---|---|---|")
        for what, command in commands.items():
            tags = tag_count(command[command.index("-f" if what == "ctags" else "-o") + 1])
            (median, fastest), (ctags_median, ctags_fastest) = walls[what], walls["ctags"]
            print(f"| `{what}` | 1,000 | {tree_size(tree):,} | {tags:,} | {median:.1f} | {median / ctags_median:.2f} "
                  f"| {fastest:.1f} | {fastest / ctags_fastest:.2f} | {peak_memory(command):,} |")

        print()
        print("| files | size each | tags | korvex tags peak memory (KB) |")
        print("|---|---|---|---|")
        series = [(files, TOTAL_SIZE // files) for files in (100, 1_000, 4_000)]
        series += [(files, TOTAL_SIZE // 1_000) for files in (250, 500, 2_000, 4_000)]
        for files, size_each in series:
            tree = os.path.join(work, f"tree{files}x{size_each}")
            make_tree(tree, files, size_each)
            output = os.path.join(work, "series.tags")
            memory = peak_memory([korvex, "tags", "-o", output, tree])
            print(f"| {files:,} | {size_each:,} | {tag_count(output):,} | {memory:,} |")
            shutil.rmtree(tree)


if __name__ == "__main__":
    main()
