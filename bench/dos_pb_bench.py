#!/usr/bin/env python3
"""PB.EXE on large sources in DOSBox, at the tests' fixed 20,000 cycles, in
BIOS timer ticks counted inside DOS: from the start of `PB MAIN.BAS` to its
screen drawn, and from F2 to the save done after a one-character edit; the
saved file checked against the source with that edit.

    bench/dos_pb_bench.py [build/dos]

The sources are those of bench/basic_source.py, of 10,000 lines (310 KB)
and 50,000 lines (1.56 MB). PLAY.COM looks for the screen at each tick, one
wait of two looks after another (as bench/dos_popup_bench.py does).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "dosbox"))

import dosbox  # noqa: E402
from basic_source import file_text, program  # noqa: E402

SIZES = (10_000, 50_000)
MOST_TICKS = 500  # each count, as PLAY.COM's schedule holds it
BOTTOM_LINE, MARKER_COLUMN = 23, 16  # PB's "=" unchanged, "*" changed


def counted(schedule, row, col, text):
    """Waits for the text one tick at a time: each wait that runs out is a tick."""
    for _ in range(MOST_TICKS):
        schedule.until(row, col, text, ticks=2)
    return schedule


def pb_run(build, name, source):
    run = dosbox.Run(build, name)
    run.add_program("PB.EXE")
    run.add_file("MAIN.BAS", source)
    return run


# Two runs, as PLAY.COM counts one total of waits that ran out: the start
# alone, then the start waited for at once and the save counted.
def measure(build, lines):
    source = file_text(program(lines, lines // 100, 11))
    start = pb_run(build, f"bench_pb_start_{lines}", source)
    counted(start.schedule, BOTTOM_LINE, MARKER_COLUMN, "=").wait(9).key("Alt+X")
    started = start.play(["PLAY C:\\PLAY.DAT", "PB MAIN.BAS", "PLAY W"], timeout=600)
    save = pb_run(build, f"bench_pb_save_{lines}", source)
    save.schedule.until(BOTTOM_LINE, MARKER_COLUMN, "=", ticks=MOST_TICKS).wait(9).key("x")
    save.schedule.until(BOTTOM_LINE, MARKER_COLUMN, "*").key("F2")
    counted(save.schedule, BOTTOM_LINE, MARKER_COLUMN, "=").wait(9).key("Alt+X")
    saved = save.play(["PLAY C:\\PLAY.DAT", "PB MAIN.BAS", "PLAY W"], timeout=600)
    with open(os.path.join(saved.drive, "MAIN.BAS"), "rb") as f:
        if f.read() != b"x" + source:
            raise SystemExit(f"{lines} lines: the saved file is not the source with the edit")
    return started.timeouts + 1, saved.timeouts + 1


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/dos")
    if dosbox.dosbox() is None:
        raise SystemExit("dosbox is not installed")
    for lines in SIZES:
        start, save = measure(build, lines)
        print(f"{lines:,} lines: PB MAIN.BAS to its screen {start} ticks; F2 to the file saved {save} ticks")


if __name__ == "__main__":
    main()
