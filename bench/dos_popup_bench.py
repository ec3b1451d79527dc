#!/usr/bin/env python3
"""The pop-up of KVX.EXE in DOSBox at its default cycles, in BIOS timer
ticks counted inside DOS: from the hotkey over the test IDE to the main
window drawn, against the scan of the same file by the same code
(KVXSCAN.EXE), and the conventional memory KVX keeps while resident.

    bench/dos_popup_bench.py [build/dos]

The file is the one bench/popup_bench.py pops up over: 10,000 lines (310
KB) declaring 100 procedures. The hotkey's time is the second pop-up's (the
first shows the about box): PLAY.COM looks for the main window at each
tick, one wait of two looks after another, so that the window shows at the
tick after the last wait that ran out.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "dosbox"))

import dosbox  # noqa: E402
from basic_source import file_text, program  # noqa: E402

LINES, PROCEDURES = 10_000, 100
SCANS = 20
MAIN_WINDOW = (4, 12, "Include-files of MAIN.BAS")
LIST_LAST = (19, 12, "FNProc57")  # the procedure list's last row
MOST_TICKS = 200  # what PLAY.COM's schedule holds of these waits


class Speed(dosbox.Run):
    """A run at DOSBox's own default core and cycles, or at the tests' fixed cycles."""

    def __init__(self, build, name, default):
        super().__init__(build, name)
        self.default = default

    def config(self):
        path = super().config()
        if self.default:
            with open(path) as f:
                text = f.read()
            text = text.replace("core=normal", "core=auto").replace("cycles=fixed 20000", "cycles=auto")
            with open(path, "w") as f:
                f.write(text)
        return path


def project(run):
    run.add_program("KVX.EXE")
    run.add_program("KVXSCAN.EXE")
    run.add_file("MAIN.BAS", file_text(program(LINES, PROCEDURES, 11)))


# One run, so that both are measured at the speed DOSBox has reached: the
# pop-ups over the IDE, then the scans once the IDE has ended.
def ticks(build, default):
    run = Speed(build, "bench_popup", default)
    project(run)
    schedule = run.schedule.until(0, 5, "File").key("Alt+F2").until(5, 37, "ABOUT").key("Enter")
    schedule.until(*MAIN_WINDOW).key("Esc").until(0, 5, "File").wait(18).key("Alt+F2")
    for _ in range(MOST_TICKS):
        schedule.until(*LIST_LAST, ticks=2)
    schedule.snap().key("Esc").wait(18).key("Alt+X")
    result = run.play(["PLAY C:\\PLAY.DAT", "KVX > KVX.TXT", "IDE MAIN.BAS", f"KVXSCAN MAIN.BAS {SCANS} > SCAN.TXT",
                       "PLAY W"], timeout=300)
    if not result.screens or MAIN_WINDOW[2] not in result.screens[0].row(MAIN_WINDOW[0]):
        raise SystemExit("the main window did not come")
    return result.timeouts + 1, int(result.file("SCAN.TXT")) / SCANS


def resident_bytes(build):
    run = Speed(build, "bench_memory", True)
    project(run)
    result = run.play(["MEMFREE > FREE0.TXT", "KVX > KVX.TXT", "MEMFREE > FREE1.TXT"])
    return int(result.file("FREE0.TXT")) - int(result.file("FREE1.TXT"))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/dos")
    if dosbox.dosbox() is None:
        raise SystemExit("dosbox is not installed")
    for default, speed in ((True, "default cycles"), (False, "fixed 20000 cycles")):
        popup, scan = ticks(build, default)
        print(f"{speed}: hotkey to the main window drawn {popup} ticks; the scan of the file {scan:.2f} ticks "
              f"({SCANS} scans); {popup - scan:+.2f}")
    print(f"conventional memory kept while resident: {resident_bytes(build):,} bytes")


if __name__ == "__main__":
    main()
