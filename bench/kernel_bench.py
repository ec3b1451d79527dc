#!/usr/bin/env python3
"""The resident kernel's figures in DOSBox (bench/README.md): conventional
memory a resident program keeps, round trips from protected mode to real
mode, and the programs' sizes. Needs the DOS build (scripts/dos).

    bench/kernel_bench.py [--build build/dos]
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "dosbox"))
import dosbox  # noqa: E402


def resident_bytes(build):
    run = dosbox.Run(build, "bench_resident")
    run.add_program("TSRTEST.EXE")
    result = run.play(["MEMFREE > BEFORE.TXT", "TSRTEST > NUL", "MEMFREE > AFTER.TXT"])
    return int(result.lines("BEFORE.TXT")[0]) - int(result.lines("AFTER.TXT")[0])


def round_trips(build, cycles):
    run = dosbox.Run(build, "bench_trips", cycles=cycles)
    run.add_program("RTTEST.EXE")
    result = run.play(["RTTEST BENCH > TRIPS.TXT"])
    trips = int(re.search(r": (\d+)", result.file("TRIPS.TXT")).group(1))
    return round(trips * 18.2065 / 18)


def main():
    dosbox.skip_without_dosbox()
    build = dosbox.build_folder()
    print(f"resident in conventional memory (TSRTEST): {resident_bytes(build)} bytes")
    for cycles in ("fixed 20000", "auto", "max"):
        print(f"round trips a second, cycles={cycles}: {round_trips(build, cycles)}")
    for program in ("TSRTEST.EXE", "RTTEST.EXE"):
        print(f"{program}: {os.path.getsize(os.path.join(build, program))} bytes")
    kernel = os.path.join(build, "host", "dos", "kernel.bin")
    print(f"kernel.bin (resident and start-up parts): {os.path.getsize(kernel)} bytes")


if __name__ == "__main__":
    main()
