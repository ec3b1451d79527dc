#!/usr/bin/env python3
"""A DOS program's size and each layer's part of its 32-bit image, from
the link map of the DOS build (scripts/dos): KVX.EXE, or PB.EXE.

    bench/dos_sizes.py [build/dos] [KVX|PB]

Code (.text) and constant data (.rodata) are counted per library; a
template's one copy counts where the linker first took it from.
"""
import os
import re
import sys
from collections import defaultdict

# An input section of the map: VMA, LMA, size, alignment, then the object.
SECTION = re.compile(r"^\s*[0-9a-f]+\s+[0-9a-f]+\s+([0-9a-f]+)\s+\d+\s{9}(\S.*?):\((\.\w+)")
LIBRARY = re.compile(r"lib(korvex_\w+)\.a\(")
OUTPUT = re.compile(r"^\s*[0-9a-f]+\s+[0-9a-f]+\s+[0-9a-f]+\s+\d+\s(\.\w+)")

NAMES = {
    "korvex_analysis": "analysis", "korvex_toolkit": "toolkit", "korvex_services": "services",
    "korvex_popup": "popup", "korvex_shell": "shell", "korvex_kvx": "kvx",
    "korvex_pc": "platform/real/pc", "korvex_dos": "platform/real/dos",
    "korvex_resident": "platform/real/resident", "korvex_real": "platform/real (kernel's interface)",
    "korvex_runtime": "host/dos (runtime)", "korvex_ide": "apps/ide",
}


def owner(path, program):
    match = LIBRARY.search(path)
    if match:
        return NAMES.get(match.group(1), match.group(1))
    if path == "<internal>":
        return "strings and constants the linker merged"
    start = "korvex_image_start" in path or f"{program}_image" in path
    return f"start-up and host/{program.lower()}" if start else "other"


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/dos"
    program = sys.argv[2] if len(sys.argv) > 2 else "KVX"
    sizes = defaultdict(lambda: [0, 0])
    output = None
    with open(os.path.join(build, f"host/{program.lower()}/{program}.map")) as lines:
        for line in lines:
            section = OUTPUT.match(line)
            if section:
                output = section.group(1)
            match = SECTION.match(line)
            if match and output in (".text", ".rodata"):
                sizes[owner(match.group(2), program)][output == ".rodata"] += int(match.group(1), 16)
    print(f"{program}.EXE: {os.path.getsize(os.path.join(build, program + '.EXE')):,} bytes")
    print()
    print("| part | code | constant data |")
    print("|---|---|---|")
    for name, (code, data) in sorted(sizes.items(), key=lambda item: -item[1][0]):
        print(f"| {name} | {code:,} | {data:,} |")
    code = sum(size[0] for size in sizes.values())
    data = sum(size[1] for size in sizes.values())
    print(f"| all | {code:,} | {data:,} |")


if __name__ == "__main__":
    main()
