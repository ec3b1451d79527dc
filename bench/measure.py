"""What the benchmark scripts measure processes with."""

import argparse
import os
import shutil
import subprocess
import tempfile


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


def korvex_arguments(doc, before=False):
    """The parser every benchmark script starts from: --korvex, the build
    measured, and with before also --before, another build measured beside it."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("--korvex", default=os.path.join(os.path.dirname(__file__), "..", "build", "dev", "korvex"))
    if before:
        parser.add_argument("--before", help="another korvex measured the same way, in the same run")
    return parser


def builds(args):
    """The builds to measure, by label: "before" first where it was given, then "after"."""
    binaries = {"after": os.path.abspath(args.korvex)}
    if args.before:
        binaries = {"before": os.path.abspath(args.before), **binaries}
    return binaries
