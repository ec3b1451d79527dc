"""PB.EXE, the editor of apps/ide over the real PC, in DOSBox: KVX resident
over it on the example drive, Goto putting PB's cursor on the declaration,
the include chooser loading an include file into PB; saves, byte for byte
when nothing changed, of a source of 3.1 MB too, and with the heap used up
(SAVETEST.EXE); a load too large for the heap refused, the session going
on; and the real DOS's file operations a save uses
(FILETEST.EXE)."""
import os
import sys
import unittest

import dosbox

sys.path.insert(0, os.path.join(dosbox.HERE, "..", "..", "bench"))
from basic_source import file_text, program  # noqa: E402

EXAMPLE = os.path.join(dosbox.HERE, "..", "..", "examples", "drive")

# Rows and columns (0-based) of what the schedules wait for and check.
IDE_MENU = (0, 5, "File")
ABOUT = (5, 37, "ABOUT")
MAIN_WINDOW = (4, 12, "Include-files of MAIN.BAS")
TITLE_ROW, FIRST_TEXT_ROW, BOTTOM_BORDER = 1, 2, 23
MARKER_COLUMN = 16  # "=" unchanged, "*" changed; " LINE:COL " ends left of it


def title(path):
    """PB's top border with the path, centred over the window: where to wait for it."""
    return TITLE_ROW, 1 + (78 - len(path)) // 2, path


def place(line_and_column):
    """The bottom border's cursor place with the unchanged marker after it."""
    text = f" {line_and_column} ="
    return BOTTOM_BORDER, MARKER_COLUMN + 1 - len(text), text


def shows(screen, at):
    row, col, text = at
    return screen.row(row)[col:col + len(text)] == text


def example(name):
    with open(os.path.join(EXAMPLE, name), "rb") as f:
        return f.read()


def pb_run(name):
    """A run with PB.EXE and KVX.EXE and the example drive's files on C:."""
    run = dosbox.Run(BUILD, name)
    run.add_program("PB.EXE")
    run.add_program("KVX.EXE")
    for file in sorted(os.listdir(EXAMPLE)):
        run.add_file(file, example(file))
    return run


class Files(unittest.TestCase):
    def test_create_new_rename_with_replace_and_delete(self):
        run = dosbox.Run(BUILD, "pb_files")
        run.add_program("FILETEST.EXE")
        for name, text in [("OLD.TXT", "old"), ("NEW.TXT", "new")]:
            run.add_file("WORK/" + name, text)
        result = run.play(["FILETEST > OUT.TXT"])
        lines = result.lines("OUT.TXT")
        self.assertTrue(lines, "FILETEST printed nothing")
        for line in lines:
            self.assertTrue(line.endswith(": ok"), line)
        # Nothing left aside by a rename.
        self.assertEqual(sorted(os.listdir(os.path.join(result.drive, "WORK"))), ["OLD.TXT"])
        self.assertEqual(result.file("WORK/OLD.TXT"), "made")


class SavingWithLittleMemory(unittest.TestCase):
    def test_a_save_with_the_heap_used_up_answers_out_of_memory_and_keeps_file_and_text(self):
        run = dosbox.Run(BUILD, "pb_savetest")
        run.add_program("SAVETEST.EXE")
        run.add_file("WORK/APP.BAS", "".join(f"PRINT \"line {n}\"\r\n" for n in range(600)))
        result = run.play(["SAVETEST > OUT.TXT"])
        lines = result.lines("OUT.TXT")
        self.assertEqual(len(lines or []), 4, lines)
        for line in lines:
            self.assertTrue(line.endswith(": ok"), line)
        self.assertEqual(os.listdir(os.path.join(result.drive, "WORK")), ["APP.BAS"])

    # A source of 3.1 MB, more than PB's least heap of 1 MB, or one of 4 MB,
    # holds: the heap takes the extended memory free (about 15 MB here).
    def test_a_source_of_100000_lines_is_edited_and_saved(self):
        source = file_text(program(100_000, 1000, 11))
        run = dosbox.Run(BUILD, "pb_large")
        run.add_program("PB.EXE")
        run.add_file("MAIN.BAS", source)
        run.schedule.until(BOTTOM_BORDER, MARKER_COLUMN, "=", ticks=1000).wait(9).key("x") \
            .until(BOTTOM_BORDER, MARKER_COLUMN, "*").key("F2").until(BOTTOM_BORDER, MARKER_COLUMN, "=", ticks=400) \
            .snap().key("Alt+X")
        result = run.play(["PLAY C:\\PLAY.DAT", "PB MAIN.BAS > PB.TXT", "PLAY W"], timeout=180)
        self.assertEqual(result.timeouts, 0, result.file("PB.TXT"))
        with open(os.path.join(result.drive, "MAIN.BAS"), "rb") as f:
            self.assertTrue(f.read() == b"x" + source, "the saved file is the source with the edit")
        self.assertEqual([name for name in os.listdir(result.drive) if name.endswith(".$$$")], [])

    # The model's stand-in image of PB.EXE is the model drive's, not linked into PB.EXE.
    def test_pb_exe_holds_no_image_of_the_model(self):
        with open(os.path.join(BUILD, "PB.EXE"), "rb") as f:
            self.assertNotIn(b"PB runs on the Korvex PC.", f.read())


class LoadingWithLittleMemory(unittest.TestCase):
    # On a PC of 3 MB, PB's heap of about 1.8 MB cannot hold a source of
    # 40,000 lines as lines: the load is refused, and the edit in the window
    # already open is still there to be saved.
    def test_a_file_too_large_for_the_heap_is_refused_and_the_session_goes_on(self):
        run = dosbox.Run(BUILD, "pb_load_too_large", memory_mb=3)
        run.add_program("PB.EXE")
        run.add_file("EDITED.BAS", "PRINT 1\r\n")
        run.add_file("LARGE.BAS", file_text(program(40_000, 400, 11)))
        refused = (11, 28, "Cannot load C:\\LARGE.BAS")
        run.schedule.until(*title("C:\\EDITED.BAS")).type("REM ").until(BOTTOM_BORDER, MARKER_COLUMN, "*") \
            .key("F3").until(12, 10, "Load file:").type("LARGE.BAS").key("Enter").until(*refused, ticks=1000).snap() \
            .key("Enter", "F2").until(BOTTOM_BORDER, MARKER_COLUMN, "=").key("Alt+X")
        result = run.play(["PLAY C:\\PLAY.DAT", "PB EDITED.BAS > PB.TXT", "PLAY W"], timeout=180)
        self.assertEqual((result.timeouts, result.ended), (0, 1), result.file("PB.TXT"))
        self.assertEqual(result.screens[0].row(12)[28:41], "Out of memory", result.screens[0])
        self.assertEqual(result.file("EDITED.BAS"), "REM PRINT 1\r\n")


class KvxOverPb(unittest.TestCase):
    """KVX resident, PB on MAIN.BAS, Alt+F2 (the about box, then the main window)."""

    def play(self, name, choose, until):
        run = pb_run(name)
        run.schedule.until(*IDE_MENU).key("Alt+F2").until(*ABOUT).key("Enter").until(*MAIN_WINDOW)
        choose(run.schedule)
        run.schedule.until(*until).snap().key("Alt+X")
        result = run.play(["PLAY C:\\PLAY.DAT", "KVX > KVX.TXT", "PB MAIN.BAS", "PLAY W"])
        self.assertEqual(result.timeouts, 0, result.screens)
        return result.screens[0]

    def test_goto_puts_pbs_cursor_on_the_declaration(self):
        # Downs to the procedure in the main window's list, its declaration's line.
        cases = [(2, 12, "DEF FNPercent (part, whole)"), (10, 62, "SUB RemoveItem")]
        for downs, line, declaration in cases:
            with self.subTest(declaration=declaration):
                at = place(f"{line}:1")
                screen = self.play(f"pb_goto_{line}", lambda schedule: schedule.key(*["Down"] * downs, "Enter"), at)
                self.assertTrue(shows(screen, at), screen)
                shown = [screen.row(row)[1:79].rstrip() for row in range(FIRST_TEXT_ROW, BOTTOM_BORDER)]
                self.assertTrue(any(text.startswith(declaration) for text in shown), screen)

    def test_the_include_chooser_loads_the_include_file_into_pb(self):
        path = "C:\\STOCK.INC"
        screen = self.play("pb_load", lambda schedule: schedule.key("Alt+I", "Down", "Down", "Enter"), title(path))
        self.assertIn(path, screen.row(TITLE_ROW))
        lines = example("STOCK.INC").decode("cp437").splitlines()
        self.assertEqual([screen.row(FIRST_TEXT_ROW + i)[1:79].rstrip() for i in range(3)], lines[:3])
        self.assertTrue(shows(screen, place("1:1")), screen)


class Pointer(unittest.TestCase):
    # DOSBox's mouse driver draws the pointer into video memory, at the
    # screen's centre after a reset, and puts back what it covered when it
    # moves or hides: PB must not write under it.
    def test_the_pointer_shows_over_pbs_screen_while_it_waits(self):
        row, col = 12, 40
        run = dosbox.Run(BUILD, "pb_pointer")
        run.add_program("PB.EXE")
        run.add_file("MAIN.BAS", example("MAIN.BAS"))
        run.schedule.until(*IDE_MENU).wait(9).snap().key("Down").until(*place("2:1")).wait(9).snap().key("Alt+X")
        result = run.play(["PLAY C:\\PLAY.DAT", "PB MAIN.BAS", "PLAY W"])
        self.assertEqual(result.timeouts, 0, result.screens)
        for screen in result.screens:
            attributes = screen.attributes(row)
            self.assertNotEqual(attributes[col], attributes[col - 1], screen)


class Saving(unittest.TestCase):
    # Each file: PB on it, what is typed, F2, Alt+X; the file as it is then.
    def test_files_are_saved_as_they_are_and_as_edited(self):
        cases = [
            ("MAIN.BAS", example("MAIN.BAS"), "", example("MAIN.BAS")),
            ("MIXED.BAS", b"' every line end\r\nSUB A\n\tPRINT \"\x82\"\rEND SUB\r\n\x1a",
             "", b"' every line end\r\nSUB A\n\tPRINT \"\x82\"\rEND SUB\r\n\x1a"),
            ("NOEND.BAS", b"PRINT 1\r\nPRINT 2", "", b"PRINT 1\r\nPRINT 2"),
            ("EDITED.BAS", b"PRINT 1\r\n", "REM ", b"REM PRINT 1\r\n"),
        ]
        run = dosbox.Run(BUILD, "pb_save")
        run.add_program("PB.EXE")
        commands = ["PLAY C:\\PLAY.DAT"]
        for name, before, typed, _ in cases:
            run.add_file(name, before)
            run.schedule.until(*title("C:\\" + name))
            if typed:
                run.schedule.type(typed).until(BOTTOM_BORDER, MARKER_COLUMN, "*")
            run.schedule.key("F2").until(BOTTOM_BORDER, MARKER_COLUMN, "=").wait(9).snap().key("Alt+X")
            commands.append("PB " + name)
        snaps = {f"SNAP{i}.BIN" for i in range(len(cases))}
        listed = set(os.listdir(run.drive)) | {"PLAY.DAT", "_RUN.BAT", "PLAY.BIN"} | snaps
        result = run.play(commands + ["PLAY W"])
        self.assertEqual(result.timeouts, 0)
        for (name, _, _, after), saved in zip(cases, result.screens):
            with self.subTest(name=name):
                self.assertNotIn("Cannot save", saved.text())
                with open(os.path.join(result.drive, name), "rb") as f:
                    self.assertEqual(f.read(), after)
        # No temporary file, and no old file renamed aside, is left.
        self.assertEqual(set(os.listdir(result.drive)), listed)


if __name__ == "__main__":
    dosbox.skip_without_dosbox()
    BUILD = dosbox.build_folder()
    unittest.main()
