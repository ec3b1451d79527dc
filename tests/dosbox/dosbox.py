"""Runs DOS programs in DOSBox, headless, for the tests: a folder of our
own as drive C:, one batch file, a schedule of keys and screen snapshots
played by PLAY.COM at timer ticks, and the files the run left behind.

    run = Run(build, "name")
    run.add_program("RTTEST.EXE")
    run.schedule.until(0, 5, "File").key("Alt+F2").snap()
    result = run.play(["PLAY C:\\PLAY.DAT", "IDE MAIN.BAS", "PLAY W"])
    result.screens[0].row(0)

DOSBox takes at most 11 -c commands and drops the rest (the final exit
among them), so everything goes through C:\\_RUN.BAT, started with CALL.
"""
import os
import shutil
import struct
import subprocess
import sys

SKIP = 77  # CTest's skip code (SKIP_RETURN_CODE)
HERE = os.path.dirname(os.path.abspath(__file__))

# The BIOS key words the tests type, by name.
KEY_WORDS = {
    "Esc": 0x011B, "Enter": 0x1C0D, "Tab": 0x0F09, "Backspace": 0x0E08,
    "Home": 0x4700, "End": 0x4F00, "Up": 0x4800, "Down": 0x5000, "Left": 0x4B00, "Right": 0x4D00,
    "PgUp": 0x4900, "PgDn": 0x5100, "Ctrl+PgDn": 0x7600,
    "F1": 0x3B00, "F2": 0x3C00, "F3": 0x3D00, "F10": 0x4400, "F11": 0x8500, "F12": 0x8600,
    "Alt+F2": 0x6900, "Ctrl+F2": 0x5F00, "Shift+F2": 0x5500,
    "Alt+S": 0x1F00, "Alt+X": 0x2D00, "Alt+I": 0x1700,
    # E0-prefixed keys as the extended keyboard service gives them.
    "Grey Home": 0x47E0, "Grey Up": 0x48E0, "Keypad Enter": 0xE00D,
}

# Scan codes of the characters the tests type (US layout).
_ROWS = {0x10: "qwertyuiop", 0x1E: "asdfghjkl", 0x2C: "zxcvbnm"}
SCAN_CODES = {ch: first + i for first, row in _ROWS.items() for i, ch in enumerate(row)}
SCAN_CODES.update({str(d): 0x02 + (d - 1) % 10 for d in range(10)})
SCAN_CODES.update({" ": 0x39, ".": 0x34, "\\": 0x2B, ":": 0x27, "$": 0x05, "_": 0x0C, "-": 0x0C})


def key_word(key):
    """A key's word: a name of KEY_WORDS, one character, or a word."""
    if isinstance(key, int):
        return key
    if key in KEY_WORDS:
        return KEY_WORDS[key]
    if len(key) == 1:
        scan = SCAN_CODES.get(key.lower(), 0)
        return scan << 8 | ord(key)
    raise ValueError(f"no key word for {key!r}")


def typed_words(text):
    """The key words of typed text."""
    return [key_word(ch) for ch in text]


# Make codes of the keys pressed through the keyboard controller; the grey
# keys come with an E0h prefix, a break code is the make code + 80h.
MAKE_CODES = {"Esc": 0x01, "Enter": 0x1C, "Tab": 0x0F, "Backspace": 0x0E, "F11": 0x57, "F12": 0x58,
              **{f"F{n}": 0x3A + n for n in range(1, 11)}}
GREY_CODES = {"Home": 0x47, "Up": 0x48, "PgUp": 0x49, "Left": 0x4B, "Right": 0x4D, "End": 0x4F,
              "Down": 0x50, "PgDn": 0x51, "Ins": 0x52, "Del": 0x53}
MODIFIER_CODES = {"Alt": 0x38, "Ctrl": 0x1D, "Shift": 0x2A}


def scan_codes(key):
    """The scan codes of a keystroke as the keyboard sends them: "a", "A"
    (with Shift), "Down", "Alt+F2": the modifiers' make codes, the key's
    make and break codes, the modifiers' break codes."""
    *modifiers, name = key.split("+") if len(key) > 1 else [key]
    if len(name) == 1 and name.isupper():
        modifiers.append("Shift")
    if name in GREY_CODES:
        make, prefix = GREY_CODES[name], [0xE0]
    else:
        make, prefix = MAKE_CODES.get(name) or SCAN_CODES[name.lower()], []
    held = [MODIFIER_CODES[m] for m in modifiers]
    return held + prefix + [make] + prefix + [make | 0x80] + [code | 0x80 for code in reversed(held)]


class Schedule:
    """PLAY.COM's steps (play.asm has their format)."""

    def __init__(self):
        self.steps = bytearray()
        self.snaps = 0

    def wait(self, ticks):
        self.steps += struct.pack("<BH", 1, ticks)
        return self

    def key(self, *keys):
        for key in keys:
            self.steps += struct.pack("<BH", 2, key_word(key))
        return self

    def type(self, text):
        return self.key(*typed_words(text))

    def press(self, *keys):
        """Keystrokes through the keyboard controller, one right after another."""
        codes = [code for key in keys for code in scan_codes(key)]
        self.steps += struct.pack("<BB", 5, len(codes)) + bytes(codes)
        return self

    def snap(self):
        self.steps += b"\x03"
        self.snaps += 1
        return self

    def until(self, row, col, text, ticks=200):
        """Waits until the screen shows text at (row, col), 0-based."""
        data = text.encode("cp437")
        self.steps += struct.pack("<BBBBH", 4, row, col, len(data), ticks) + data
        return self

    def data(self):
        return bytes(self.steps) + b"\x00"


class Screen:
    """A snapshot of the text screen: rows of (character, attribute) cells."""

    def __init__(self, data):
        self.rows, self.columns = struct.unpack_from("<HH", data)
        self.cells = data[4:4 + self.rows * self.columns * 2]

    def row(self, index):
        start = index * self.columns * 2
        return self.cells[start:start + self.columns * 2:2].decode("cp437")

    def attributes(self, index):
        start = index * self.columns * 2
        return self.cells[start + 1:start + self.columns * 2:2]

    def text(self):
        return "\n".join(self.row(r) for r in range(self.rows))

    def __eq__(self, other):
        return (self.rows, self.columns, self.cells) == (other.rows, other.columns, other.cells)

    def __repr__(self):
        return self.text()


class Result:
    def __init__(self, drive, snaps):
        self.drive = drive
        self.screens = []
        for i in range(snaps):
            path = os.path.join(drive, f"SNAP{i}.BIN")
            if os.path.exists(path):
                with open(path, "rb") as f:
                    self.screens.append(Screen(f.read()))
        self.steps = self.timeouts = self.ended = None
        state = os.path.join(drive, "PLAY.BIN")
        if os.path.exists(state):
            with open(state, "rb") as f:
                self.steps, self.timeouts, self.ended = struct.unpack("<HHH", f.read(6))

    def file(self, name):
        """A file the run left on drive C:, as text; None when there is none."""
        path = os.path.join(self.drive, name)
        if not os.path.exists(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode("cp437")

    def lines(self, name):
        text = self.file(name)
        return None if text is None else text.splitlines()


def dosbox():
    return shutil.which("dosbox")


def skip_without_dosbox():
    if dosbox() is None:
        print("dosbox is not installed: skipped")
        sys.exit(SKIP)


class Run:
    """One DOSBox run on a fresh drive C: under the build's run folder; xms
    False turns the XMS driver off, cycles sets DOSBox's speed ("auto",
    "max", "fixed N") in place of the tests' own, memory_mb its memory
    (16 MB)."""

    def __init__(self, build, name, xms=True, cycles=None, memory_mb=None):
        self.build = build
        self.folder = os.path.join(build, "tests", "dosbox", "runs", name)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.drive = os.path.join(self.folder, "c")
        os.makedirs(self.drive)
        os.makedirs(os.path.join(self.folder, "home"))
        self.xms = xms
        self.cycles = cycles
        self.memory_mb = memory_mb
        self.schedule = Schedule()
        for tool in ("PLAY.COM", "MEMFREE.COM", "IDE.COM", "BUSY.COM"):
            self.add_program(tool)

    def add_program(self, name):
        shutil.copy(os.path.join(self.build, name), self.drive)

    def add_file(self, name, data):
        """A file on drive C:, in a folder when the name has one ("WORK/MAIN.BAS")."""
        path = os.path.join(self.drive, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data.encode("cp437") if isinstance(data, str) else data)

    def config(self):
        path = os.path.join(self.folder, "dosbox.conf")
        with open(os.path.join(HERE, "dosbox.conf")) as f:
            text = f.read()
        if not self.xms:
            text = text.replace("xms=true", "xms=false")
        if self.cycles:
            text = text.replace("cycles=fixed 20000", f"cycles={self.cycles}")
        if self.memory_mb:
            text = text.replace("memsize=16", f"memsize={self.memory_mb}")
        with open(path, "w") as f:
            f.write(text)
        return path

    def play(self, commands, timeout=90):
        """Runs the batch of commands; answers what the run left."""
        self.add_file("PLAY.DAT", self.schedule.data())
        self.add_file("_RUN.BAT", "@echo off\r\n" + "".join(c + "\r\n" for c in commands))
        environment = dict(os.environ, HOME=os.path.join(self.folder, "home"),
                           SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        arguments = [dosbox(), "-conf", self.config(), "-c", f"mount c {self.drive}", "-c", "c:",
                     "-c", "call _RUN.BAT", "-c", "exit"]
        with open(os.path.join(self.folder, "dosbox.log"), "wb") as log:
            try:
                subprocess.run(arguments, env=environment, stdout=log, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, timeout=timeout, check=False)
            except subprocess.TimeoutExpired:
                raise AssertionError(f"DOSBox did not end within {timeout} s (run folder {self.folder})")
        return Result(self.drive, self.schedule.snaps)


def build_folder():
    """The DOS build's folder, from --build or the folder above tests/dosbox."""
    if "--build" in sys.argv:
        at = sys.argv.index("--build")
        folder = sys.argv[at + 1]
        del sys.argv[at:at + 2]
        return os.path.abspath(folder)
    return os.path.abspath(os.path.join(HERE, "..", "..", "build", "dos"))
