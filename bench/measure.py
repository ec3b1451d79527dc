"""What the benchmark scripts measure processes with."""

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
