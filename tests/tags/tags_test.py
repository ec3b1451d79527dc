#!/usr/bin/env python3
"""korvex tags over the fixture project tests/fixtures/tags, checked with
the programs that read tags files: vim lands on each declaration with
:tag NAME, readtags finds each tag by its binary search, and the files
themselves match the ones beside this script.

    tags_test.py --korvex PATH --fixture DIR CASE

Each case runs in a copy of the fixture, which is drive C: and the current
directory. Exits 77, which CTest counts as skipped, where vim or readtags
is missing.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
HERE = os.path.dirname(os.path.abspath(__file__))

# Every tag of `korvex tags --header-dir C:\HDR proj`: name, file, line.
# Draw and Total% are declared in two files, draw differs from Draw only in
# case, LIB.INC is both in the directory and an include of MAIN.BAS, GFX.H
# and OUT.INC are includes from outside it, LEVEL.INC is found from
# game.bas's own folder, MISSING.INC is found nowhere, and mixed.bas has
# both CR LF and LF line ends. Names are in UTF-8, which the file declares;
# MAIN.BAS holds Größe in code page 437. ALIKE.BAS declares FN Half, and
# lines one search address finds alike, which vim tells apart by the line:
# field it starts the search at: Zähler and Zöhler, which differ only in a
# code page letter, and Log twice.
PROJECT_TAGS = [
    (b"Draw", "proj/MAIN.BAS", 11),
    (b"Draw", "proj/sub/game.bas", 2),
    (b"Draw.Box", "proj/MAIN.BAS", 19),
    (b"FNHalf", "proj/sub/ALIKE.BAS", 5),
    (b"FNMax", "proj/MAIN.BAS", 8),
    (b"FNPi", "proj/MAIN.BAS", 9),
    (b"GfxLine", "hdr/GFX.H", 2),
    ("Größe".encode(), "proj/MAIN.BAS", 26),
    (b"Later", "proj/MAIN.BAS", 29),
    (b"LevelLoad", "proj/sub/LEVEL.INC", 1),
    (b"LibInit", "proj/LIB.INC", 1),
    (b"Log", "proj/sub/ALIKE.BAS", 6),
    (b"Log", "proj/sub/ALIKE.BAS", 8),
    (b"LibSum", "proj/LIB.INC", 3),
    (b"MacOne", "proj/Mac.Bas", 1),
    (b"MacTwo", "proj/Mac.Bas", 3),
    (b"MixedCrLf", "proj/sub/mixed.bas", 2),
    (b"MixedLf", "proj/sub/mixed.bas", 4),
    (b"Name$", "proj/MAIN.BAS", 33),
    (b"Outside", "common/OUT.INC", 1),
    (b"Plot", "proj/MAIN.BAS", 23),
    (b"Shared.Helper", "proj/inc/SHARED.INC", 1),
    (b"Total%", "proj/MAIN.BAS", 15),
    (b"Total%", "proj/sub/game.bas", 6),
    ("Zähler".encode(), "proj/sub/ALIKE.BAS", 1),
    ("Zöhler".encode(), "proj/sub/ALIKE.BAS", 3),
    (b"draw", "proj/sub/game.bas", 4),
]
PROJECT_ARGS = ["--header-dir", "C:\\HDR", "proj"]


class Failure(Exception):
    pass


class Skipped(Exception):
    pass


def run(command, cwd, expect_rc=0, env=None):
    done = subprocess.run(command, cwd=cwd, capture_output=True, env=env)
    if done.returncode != expect_rc:
        raise Failure(f"{command}: exit {done.returncode}, expected {expect_rc}\n{done.stderr.decode(errors='replace')}")
    return done


def same_as(actual, name):
    """The bytes match the file beside this script; with KORVEX_UPDATE_GOLDEN
    set in the environment (scripts/update-golden), they are written over it."""
    path = os.path.join(HERE, name)
    with open(path, "rb") as file:
        wanted = file.read()
    if actual == wanted:
        return
    if "KORVEX_UPDATE_GOLDEN" in os.environ:
        with open(path, "wb") as file:
            file.write(actual)
        print(f"rewrote {name}")
        return
    raise Failure(f"differs from {name}:\n{actual.decode('latin1')}")


def vim_string(text):
    """A double-quoted vim string of bytes, the others as \\x escapes."""
    return '"' + "".join(chr(b) if 32 <= b < 127 and b not in b'"\\' else f"\\x{b:02x}" for b in text) + '"'


def check_vim(work, tags_file, expected, locale):
    """Jumps to each match of each name, as the locale's encoding spells it,
    with :[count]tag NAME and compares where vim lands, and the line there,
    with the declarations expected. vim reads the sources as it would
    without editors/vim: code page 437 as latin1, or as bytes."""
    names = {}
    for name, path, line in expected:
        names.setdefault(name, []).append((path, line))
    script = os.path.join(work, "check.vim")
    with open(script, "w", encoding="ascii") as file:
        file.write(f"set hidden fileformats=unix,dos,mac tags={tags_file}\nlet found = []\n")
        for name, places in names.items():
            for count in range(1, len(places) + 1):
                # vim finds a line it cannot match by guessing, and says so only in v:statusmsg.
                file.write(f"let v:errmsg = '' | let v:statusmsg = ''\nsilent! execute '{count}tag ' . iconv({vim_string(name)}, 'utf-8', &encoding)\n"
                           f"call add(found, expand('%') . \"\\t\" . line('.') . \"\\t\" . v:errmsg . "
                           f"(v:statusmsg =~ '^E' ? v:statusmsg : ''))\n")
        file.write("call writefile(found, 'vim.out')\nqa!\n")
    env = dict(os.environ, LANG=locale, LC_ALL=locale)
    run(["vim", "-u", "NONE", "-i", "NONE", "-N", "-es", "-S", script], work, env=env)
    with open(os.path.join(work, "vim.out"), "rb") as file:
        landed = iter(file.read().decode("latin1").splitlines())
    for name, places in names.items():
        reached = set()
        for _ in places:
            path, line, error = next(landed).split("\t")
            if error:
                raise Failure(f"{locale}: :tag {name!r}: {error}")
            reached.add((os.path.normpath(path), int(line)))
        if reached != set(places):
            raise Failure(f"{locale}: :tag {name!r} reached {sorted(reached)}, expected {sorted(places)}")


def check_readtags(work, tags_file, expected):
    """readtags lists exactly the tags expected, and finds each name's by
    its binary search."""
    def places(output):
        found = set()
        for row in output.splitlines():
            fields = row.split(b"\t")
            line = next(int(field[5:]) for field in fields if field.startswith(b"line:"))
            found.add((fields[0], fields[1].decode("latin1"), line))
        return found

    listed = places(run(["readtags", "-t", tags_file, "-e", "-n", "-l"], work).stdout)
    if listed != set(expected):
        raise Failure(f"readtags -l: extra {listed - set(expected)}, missing {set(expected) - listed}")
    for name in {name for name, _, _ in expected}:
        found = places(run(["readtags", "-t", tags_file, "-e", "-n", "-", name], work).stdout)
        wanted = {tag for tag in expected if tag[0] == name}
        if found != wanted:
            raise Failure(f"readtags {name!r}: {sorted(found)}, expected {sorted(wanted)}")


def needs(*programs):
    missing = [program for program in programs if shutil.which(program) is None]
    if missing:
        print(f"{', '.join(missing)} missing: run scripts/setup")
        sys.exit(SKIPPED)


def case_vim(korvex, work):
    """A tags file in a folder of its own, its file names relative to it."""
    needs("vim")
    os.mkdir(os.path.join(work, "out"))
    run([korvex, "tags", "-o", "out/tags"] + PROJECT_ARGS, work)
    for locale in ("C.UTF-8", "C"):
        check_vim(work, "out/tags", PROJECT_TAGS, locale)


def case_readtags(korvex, work):
    needs("readtags")
    run([korvex, "tags"] + PROJECT_ARGS, work)
    check_readtags(work, "tags", PROJECT_TAGS)


def case_format(korvex, work):
    """The whole file, and Emacs' format of the same tags."""
    same_as(run([korvex, "tags", "-o", "-"] + PROJECT_ARGS, work).stdout, "proj.tags")
    run([korvex, "tags", "-e"] + PROJECT_ARGS, work)
    with open(os.path.join(work, "TAGS"), "rb") as file:
        same_as(file.read(), "proj.TAGS")


def case_dialect(korvex, work):
    """QuickBASIC's metacommand is followed only with --dialect qb."""
    for dialect, wanted in (("pb", {b"PbHelper", b"QbMain"}), ("qb", {b"PbHelper", b"QbHelper", b"QbMain", b"QbType"})):
        output = run([korvex, "tags", "--dialect", dialect, "-o", "-", "qb/QB.BAS"], work).stdout
        names = {row.split(b"\t")[0] for row in output.splitlines() if not row.startswith(b"!_TAG_")}
        if names != wanted:
            raise Failure(f"--dialect {dialect}: {sorted(names)}, expected {sorted(wanted)}")


def case_outside(korvex, work):
    """A directory outside the current one: its folder is a drive of its
    own, from which the includes are found, ..\\ too; names are relative to
    the current directory."""
    here = os.path.join(work, "elsewhere")
    os.mkdir(here)
    output = run([korvex, "tags", "-o", "-", "../proj"], here).stdout
    found = {(row.split(b"\t")[0], row.split(b"\t")[1].decode()) for row in output.splitlines()
             if not row.startswith(b"!_TAG_")}
    for tag in ((b"Outside", "../common/OUT.INC"), (b"LevelLoad", "../proj/sub/LEVEL.INC"), (b"FNPi", "../proj/MAIN.BAS")):
        if tag not in found:
            raise Failure(f"{tag} missing from {sorted(found)}")


def case_unreadable(korvex, work):
    """Files met in a walk that cannot be read, or that DOS cannot name, are
    reported and the others still tagged; a failed write keeps the tags
    file there was."""
    os.symlink("GONE.BAS", os.path.join(work, "proj", "BROKEN.BAS"))
    os.symlink("/etc/hostname", os.path.join(work, "proj", "OUTSIDE.BAS"))  # DOS keeps to its drive
    unnamed = "proj/\u65e5\u672c.bas".encode()  # no code page 437 name
    with open(os.path.join(os.fsencode(work), unnamed), "wb") as file:
        file.write(b"SUB Unnamed\r\n")
    done = run([korvex, "tags"] + PROJECT_ARGS, work, expect_rc=1)
    wanted = (b"korvex tags: proj/BROKEN.BAS: cannot be read (not a file DOS can open)\n"
              b"korvex tags: proj/OUTSIDE.BAS: cannot be read (not a file DOS can open)\n"
              b"korvex tags: " + unnamed + b": cannot be read (not a name DOS can hold)\n")
    if done.stderr != wanted:
        raise Failure(f"stderr:\n{done.stderr.decode()}")
    with open(os.path.join(work, "tags"), "rb") as file:
        same_as(file.read(), "proj.tags")
    done = run([korvex, "tags", "-o", "none/tags", "proj"], work, expect_rc=1)
    if not done.stderr.endswith(b"korvex tags: cannot create a file in \"none\": No such file or directory\n"):
        raise Failure(f"stderr:\n{done.stderr.decode()}")
    # A tab or a line's end would split the tag's line.
    for folder in ("tab\tdir", "cr\rdir", "lf\ndir"):
        os.mkdir(os.path.join(work, folder))
        with open(os.path.join(work, folder, "A.BAS"), "wb") as file:
            file.write(b"SUB A\r\n")
        done = run([korvex, "tags", "-o", "-", folder + "/A.BAS"], work, expect_rc=1)
        if done.stderr != f"korvex tags: {folder}/A.BAS: a tags file cannot name it\n".encode():
            raise Failure(f"{folder!r}: stderr {done.stderr!r}")


def case_bad_path(korvex, work):
    """A PATH given that cannot be read writes nothing: the tags file there
    was stays as it was, and none is made where there was none."""
    unnamed = "\u65e5\u672c.bas".encode()  # no code page 437 name
    with open(os.path.join(os.fsencode(work), unnamed), "wb") as file:
        file.write(b"SUB Unnamed\r\n")
    nothing = b"korvex tags: nothing written, since a PATH given cannot be read\n"
    for output in ("tags", "-"):
        for bad, why in ((b"scr", b"No such file or directory"), (unnamed, b"not a name DOS can hold")):
            done = run([korvex, "tags", "-o", output, b"proj", bad], work, expect_rc=1)
            if done.stderr != b"korvex tags: " + bad + b": " + why + b"\n" + nothing or done.stdout:
                raise Failure(f"{bad!r} to {output}: stderr {done.stderr!r}, {len(done.stdout)} bytes out")
        if output == "tags" and os.path.exists(os.path.join(work, "tags")):
            raise Failure("a bad PATH made a tags file")
    run([korvex, "tags"] + PROJECT_ARGS, work)
    before = os.stat(os.path.join(work, "tags"))
    run([korvex, "tags", "scr"], work, expect_rc=1)
    with open(os.path.join(work, "tags"), "rb") as file:
        same_as(file.read(), "proj.tags")
    if os.stat(os.path.join(work, "tags")).st_ino != before.st_ino:
        raise Failure("the tags file was replaced")


def case_unreadable_include(korvex, work):
    """A file that cannot be read, walked and included too, is told once.
    Skipped where permissions do not keep this user from reading."""
    locked = os.path.join(work, "proj", "LIB.INC")
    os.chmod(locked, 0)
    if os.access(locked, os.R_OK):
        raise Skipped()
    done = run([korvex, "tags", "-o", "-"] + PROJECT_ARGS, work, expect_rc=1)
    told = [line for line in done.stderr.splitlines() if b"LIB.INC" in line]
    if told != [b"korvex tags: proj/LIB.INC: cannot be read (Permission denied)"]:
        raise Failure(f"stderr:\n{done.stderr.decode()}")


def case_twins(korvex, work):
    """Two files whose names differ only in letter case are each tagged; the
    one DOS cannot reach by its name is told once."""
    twins = os.path.join(work, "twins")
    os.mkdir(twins)
    for name, sub in (("Prog.bas", b"One"), ("prog.bas", b"Two")):
        with open(os.path.join(twins, name), "wb") as file:
            file.write(b"SUB " + sub + b"\r\n")
    done = run([korvex, "tags", "-o", "-", "twins", "twins/prog.bas", "twins/Prog.bas"], work)
    names = sorted(row.split(b"\t")[:2] for row in done.stdout.splitlines() if not row.startswith(b"!_TAG_"))
    if names != [[b"One", b"twins/Prog.bas"], [b"Two", b"twins/prog.bas"]]:
        raise Failure(f"tags {names}")
    told = done.stderr.decode().splitlines()
    if len(told) != 1 or not told[0].endswith("bas: tagged, but DOS cannot reach it: its name is also "
                                              + ("twins/Prog.bas" if "prog.bas:" in told[0] else "twins/prog.bas")
                                              + "'s, which DOS finds first"):
        raise Failure(f"stderr {told}")


def case_same_include_name(korvex, work):
    """Two programs in different folders that include files of one relative
    name each get their own folder's file, whichever is read first."""
    for folder, sub in (("one", b"FromOne"), ("two", b"FromTwo")):
        os.makedirs(os.path.join(work, "pair", folder))
        with open(os.path.join(work, "pair", folder, "MAIN.BAS"), "wb") as file:
            file.write(b'$INCLUDE "COMMON.INC"\r\nSUB Main' + folder.encode() + b"\r\n")
        with open(os.path.join(work, "pair", folder, "COMMON.INC"), "wb") as file:
            file.write(b"SUB " + sub + b"\r\n")
    wanted = [[b"FromOne", b"pair/one/COMMON.INC"], [b"FromTwo", b"pair/two/COMMON.INC"],
              [b"Mainone", b"pair/one/MAIN.BAS"], [b"Maintwo", b"pair/two/MAIN.BAS"]]
    for paths in (["pair"], ["pair/one/MAIN.BAS", "pair/two/MAIN.BAS"], ["pair/two/MAIN.BAS", "pair/one/MAIN.BAS"]):
        done = run([korvex, "tags", "-o", "-"] + paths, work)
        names = sorted(row.split(b"\t")[:2] for row in done.stdout.splitlines() if not row.startswith(b"!_TAG_"))
        if names != wanted:
            raise Failure(f"{paths}: tags {names}")


def case_nothing_to_tag(korvex, work):
    """An include line that names a directory is no error, as one naming
    no file is not: it has nothing to tag."""
    os.makedirs(os.path.join(work, "dirs", "LIBS"))
    with open(os.path.join(work, "dirs", "MAIN.BAS"), "wb") as file:
        file.write(b'$INCLUDE "LIBS"\r\nSUB Main\r\nEND SUB\r\n')
    done = run([korvex, "tags", "-o", "-", "dirs/MAIN.BAS"], work)
    names = [row.split(b"\t")[0] for row in done.stdout.splitlines() if not row.startswith(b"!_TAG_")]
    if done.stderr or names != [b"Main"]:
        raise Failure(f"tags {names}, stderr {done.stderr!r}")


def case_usage(korvex, work):
    for args in (["tags"], ["tags", "--dialect", "vb", "proj"], ["tags", "proj", "-o"], ["tags", "--bogus", "proj"],
                 ["tags", "-o", "", "proj"], ["tags", "--drive", "Q=nowhere", "proj"]):
        done = run([korvex] + args, work, expect_rc=2)
        if not done.stderr.startswith(b"korvex tags: "):
            raise Failure(f"{args}: stderr {done.stderr!r}")
    if os.path.exists(os.path.join(work, "tags")):
        raise Failure("a bad command line wrote a tags file")


CASES = {name[5:]: case for name, case in globals().items() if name.startswith("case_")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--korvex", required=True)
    parser.add_argument("--fixture", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as temporary:
        work = os.path.join(temporary, "drive")
        shutil.copytree(args.fixture, work, symlinks=True)
        try:
            CASES[args.case](os.path.abspath(args.korvex), work)
        except Failure as failure:
            print(f"FAILED: {failure}")
            return 1
        except Skipped:
            return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
