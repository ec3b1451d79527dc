"""Generated BASIC sources for the benchmarks: deterministic, of our own making.

The one source of them: the scripts import it, and the C++ benchmarks run it
to make their projects:

    bench/basic_source.py DIRECTORY LINES PROCEDURES INCLUDES          (write_project)
    bench/basic_source.py --workspace DIRECTORY FILES LINES PROCEDURES (write_workspace)
    bench/basic_source.py --navigation DIRECTORY FILES LINES CALLERS   (write_navigation)
"""

import os
import random
import sys

BODY_LINES = [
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
    lines += [rng.choice(BODY_LINES) for _ in range(body_lines)]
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
    return file_text(lines)


def program(lines_wanted, procedures, seed, includes=0, first=1):
    """A program of exactly lines_wanted lines declaring the given number of
    procedures, numbered from first and spread evenly over it, and naming the
    include files INC1.INC to INCn.INC at its top, as a list of lines."""
    rng = random.Random(seed)
    lines = ["' generated for the korvex pop-up benchmark"]
    lines += [f"$INCLUDE \"{include_name(number)}\"" for number in range(1, includes + 1)]
    lines.append("DEFINT A-Z")
    for count in range(1, procedures + 1):
        room = (lines_wanted - len(lines)) // (procedures - count + 1)
        lines += procedure(rng, first + count - 1, max(0, room - 3))
    while len(lines) < lines_wanted:
        lines.append(rng.choice(BODY_LINES))
    return lines[:lines_wanted]


def include_name(number):
    return f"INC{number}.INC"


def write_project(directory, lines_wanted, procedures, includes, seed=11):
    """MAIN.BAS of program() in directory, and the include files it names,
    each declaring one SUB."""
    with open(os.path.join(directory, "MAIN.BAS"), "wb") as file:
        file.write(file_text(program(lines_wanted, procedures, seed, includes)))
    for number in range(1, includes + 1):
        name = include_name(number)
        with open(os.path.join(directory, name), "wb") as file:
            file.write(file_text([f"' {name}", f"SUB INC{number}Helper", "END SUB"]))


def write_workspace(directory, files, lines_wanted, procedures):
    """files programs of program(), their procedures numbered on from file to
    file so that each name is declared once, a hundred to a folder
    (SRC0/P0.BAS, ...)."""
    for number in range(files):
        folder = os.path.join(directory, f"SRC{number // 100}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"P{number}.BAS"), "wb") as file:
            file.write(file_text(program(lines_wanted, procedures, number, first=number * procedures + 1)))


COMMON_INCLUDE = [
    "' INC/COMMON.INC: what many programs share",
    "SUB DrawFrame (top, left, wide, high)",
    "  LOCATE top, left: PRINT STRING$(wide, \"-\")",
    "  IF high > 2 THEN CALL DrawFrame(top + 1, left, wide, high - 1)",
    "END SUB",
]

# Lines that name DrawFrame without calling it: none is a reference.
DECOYS = [
    "  PRINT \"DrawFrame\"; DrawFrameWidth",
    "  ' DrawFrame draws the box",
    "  DATA DrawFrame, 3",
]


def statement_start(rng, lines):
    """A place after the include lines where a line may go in: not after a
    line that goes on in the next one."""
    while True:
        at = rng.randrange(3, len(lines))
        if not lines[at - 1].endswith("_"):
            return at


def write_navigation(directory, files, lines_wanted, callers):
    """write_workspace()'s programs, ten procedures each, and INC/COMMON.INC
    declaring DrawFrame, which callers of the programs (spread evenly)
    include and call from 500 places in all, three or two times each, beside
    lines that name it in a string, a comment, DATA and a longer name."""
    os.makedirs(os.path.join(directory, "INC"), exist_ok=True)
    with open(os.path.join(directory, "INC", "COMMON.INC"), "wb") as file:
        file.write(file_text(COMMON_INCLUDE))
    step = files // callers
    calls_left = 500
    for number in range(files):
        lines = program(lines_wanted, 10, number, first=number * 10 + 1)
        caller = number % step == 0 and number // step < callers
        if caller:
            rng = random.Random(number)
            calls = min(calls_left, 3 if (number // step) % 2 == 0 else 2)
            calls_left -= calls
            lines.insert(1, "$INCLUDE \"COMMON.INC\"")
            for line in ["  CALL DrawFrame(1, 1, 80, 24)"] * calls + [rng.choice(DECOYS)]:
                lines.insert(statement_start(rng, lines), line)
        folder = os.path.join(directory, f"SRC{number // 100}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, f"P{number}.BAS"), "wb") as file:
            file.write(file_text(lines))


def file_text(lines):
    """The lines as a DOS text file."""
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


if __name__ == "__main__":
    if sys.argv[1] == "--workspace":
        write_workspace(sys.argv[2], *map(int, sys.argv[3:6]))
    elif sys.argv[1] == "--navigation":
        write_navigation(sys.argv[2], *map(int, sys.argv[3:6]))
    else:
        directory, lines_wanted, procedures, includes = sys.argv[1], *map(int, sys.argv[2:5])
        write_project(directory, lines_wanted, procedures, includes)
