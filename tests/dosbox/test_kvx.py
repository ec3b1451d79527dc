"""KVX.EXE in DOSBox over the test IDE and at the DOS prompt: going
resident, the pop-up with the example program's procedures and include
files, Goto's and Load's keys typed into the IDE, the screen put back,
keys pressed while those are fed or right after the hotkey in their order,
the hotkey pressed twice popping it up once, removal with every byte of conventional memory given back (none while a
later program holds its vectors), the options and the palette, the
settings record kept in KVX.EXE, and a PC without XMS."""
import os
import unittest

import dosbox

EXAMPLE = os.path.join(dosbox.HERE, "..", "..", "examples", "drive")

ESC, ENTER, ALT_X = "011B", "1C0D", "2D00"
ALT_O, ALT_P, ALT_F3 = 0x1800, 0x1900, 0x6A00  # Options and Ok; the palette group; a hotkey

# A cell inside the main window: its attribute is the palette's window colour.
WINDOW_CELL = (3, 12)
STANDARD_WINDOW, BLUE_WINDOW = 0x7F, 0x31

# The test IDE reading a key a tick: the keys fed to it take a while.
SLOW_IDE = "IDE /S MAIN.BAS"

# Rows and columns (0-based) of what the schedules wait for.
IDE_MENU = (0, 5, "File")
ABOUT = (5, 37, "ABOUT")
MAIN_WINDOW = (4, 12, "Include-files of MAIN.BAS")


def kvx_run(name, xms=True):
    """A run with KVX.EXE and the example drive's files on C:."""
    run = dosbox.Run(BUILD, name, xms=xms)
    run.add_program("KVX.EXE")
    for file in sorted(os.listdir(EXAMPLE)):
        with open(os.path.join(EXAMPLE, file), "rb") as f:
            run.add_file(file, f.read())
    return run


def fed(text):
    """The key words of characters fed to the IDE: scan code 0."""
    return [f"{ord(ch):04X}" for ch in text]


def goto_keys(search):
    return [ESC, ESC, "7600", "4700", "1F00"] + fed("f" + search) + [ENTER] + fed("uwb") + [ENTER]


def pressed(text):
    """The key words of characters pressed on the keyboard: with their scan codes."""
    return [f"{dosbox.key_word(ch):04X}" for ch in text]


def load_keys(name):
    return [ESC, ESC, "3D00"] + fed(name) + [ENTER]


def first_pop_up(schedule):
    """The hotkey over the IDE, the about box of the first pop-up closed: the main window."""
    return schedule.until(*IDE_MENU).key("Alt+F2").until(*ABOUT).key("Enter").until(*MAIN_WINDOW)


def free_bytes(result, name):
    return int(result.file(name))


def attribute(screen, row, col):
    return screen.attributes(row)[col]


class Resident(unittest.TestCase):
    def test_goes_resident_and_a_second_start_says_it_is_installed(self):
        run = kvx_run("resident")
        result = run.play(["MEMFREE > FREE0.TXT", "KVX > KVX1.TXT", "MEMFREE > FREE1.TXT", "KVX > KVX2.TXT"])
        first, second = result.lines("KVX1.TXT"), result.lines("KVX2.TXT")
        self.assertIn("Korvex 2.00", first)
        self.assertIn("Hotkey   : ALT+F2", first)
        self.assertIn("Colors   : Standard", first)
        self.assertLess(free_bytes(result, "FREE1.TXT"), free_bytes(result, "FREE0.TXT"))
        # The second start prints its banner, not the summary; the resident
        # copy, woken by its query, answers and names the hotkey.
        self.assertIn("Korvex 2.00", second)
        self.assertNotIn("Hotkey   : ALT+F2", second)
        self.assertIn("Korvex already installed!\r\n"
                      "Start PowerBASIC and push ALT+F2 or push ALT+F2 now to remove KVX.\r\n", result.file("KVX2.TXT"))
        self.assertNotIn("installed", result.file("KVX1.TXT"))

    def test_the_hotkey_at_the_prompt_removes_it_and_gives_back_all_memory(self):
        run = kvx_run("removal")
        question = (10, 25, "Or do you want to quit KVX ?")
        removed = (10, 31, "Korvex removed.")
        run.schedule.until(0, 0, "Press any key").key("Alt+F2").until(*question).snap() \
            .key("Enter").until(*removed).snap().key("Enter").wait(9).key("Enter")
        result = run.play(["PLAY C:\\PLAY.DAT", "MEMFREE > FREE0.TXT", "KVX > KVX.TXT", "MEMFREE > FREE1.TXT",
                           "CLS", "PAUSE", "MEMFREE > FREE2.TXT", "PLAY W"])
        self.assertEqual(result.timeouts, 0, result.screens)
        self.assertIn("Yes", result.screens[0].row(question[0] + 3))
        self.assertLess(free_bytes(result, "FREE1.TXT"), free_bytes(result, "FREE0.TXT"))
        self.assertEqual(free_bytes(result, "FREE2.TXT"), free_bytes(result, "FREE0.TXT"))

    # PLAY, loaded after KVX, holds interrupt 2Fh: Yes says so and KVX stays.
    def test_removal_under_a_later_program_keeps_it_in_memory(self):
        run = kvx_run("held")
        question = (10, 25, "Or do you want to quit KVX ?")
        refused = (11, 26, "Unable to release memory!")
        run.schedule.until(0, 0, "Press any key").key("Alt+F2").until(*question).key("Enter").until(*refused).snap() \
            .key("Enter").wait(9).key("Enter")
        result = run.play(["KVX > KVX.TXT", "PLAY C:\\PLAY.DAT", "MEMFREE > FREE1.TXT", "CLS", "PAUSE",
                           "MEMFREE > FREE2.TXT", "PLAY W"])
        self.assertEqual(result.timeouts, 0, result.screens)
        self.assertIn("Korvex removed.", result.screens[0].row(refused[0] - 1))
        self.assertEqual(free_bytes(result, "FREE2.TXT"), free_bytes(result, "FREE1.TXT"))


class OverTheIde(unittest.TestCase):
    def play(self, name, schedule_rest, start="KVX > KVX.TXT", ide="IDE MAIN.BAS"):
        run = kvx_run(name)
        first_pop_up(run.schedule.snap()).snap()
        schedule_rest(run.schedule)
        run.schedule.wait(36).key("Alt+X")
        result = run.play(["PLAY C:\\PLAY.DAT", start, ide, "PLAY W"])
        self.assertEqual(result.timeouts, 0, result.screens)
        return result

    def test_the_main_window_shows_the_procedures_and_esc_puts_the_screen_back(self):
        result = self.play("esc", lambda schedule: schedule.key("Esc").wait(9).snap())
        ide, window, after = result.screens
        self.assertIn("Korvex", window.row(2))
        self.assertIn("OLDCODE.INC            (n/a)", window.row(5))
        procedures = [window.row(row)[12:40].rstrip() for row in range(8, 19)]
        self.assertEqual(procedures, ["AddItem ()", "DrawMenu ()", "FNPercent (...)", "FNTwice (...)", "FreeSlot% ()",
                                      "ItemName$ (...)", "Largest% (...)", "ListItems ()", "LoadDefaults ()",
                                      "MainMenu ()", "RemoveItem ()"])
        self.assertEqual(after, ide)
        self.assertEqual(result.lines("IDEKEYS.TXT"), [ESC, ALT_X])

    def test_enter_on_a_procedure_types_gotos_keys(self):
        result = self.play("goto", lambda schedule: schedule.key("Down", "Down", "Enter"))
        self.assertEqual(result.lines("IDEKEYS.TXT"), goto_keys("DEF FNPercent") + [ALT_X])

    def test_the_include_chooser_types_loads_keys(self):
        result = self.play("load", lambda schedule: schedule.key("Alt+I", "Down", "Down", "Enter"))
        self.assertEqual(result.lines("IDEKEYS.TXT"), load_keys("STOCK.INC") + [ALT_X])

    # The hotkey pressed while Goto's keys are being fed, or right after its
    # Enter while Korvex is still awake, pops it up again only once the IDE
    # has read every one of them.
    def test_the_hotkey_while_gotos_keys_are_fed_waits_for_them(self):
        cases = {"fed": lambda schedule: schedule.key("End", "Enter").wait(3).press("Alt+F2"),
                 "awake": lambda schedule: schedule.press("End", "Enter", "Alt+F2")}
        for name, hotkey in cases.items():
            with self.subTest(name):
                result = self.play("hotkey_" + name, lambda schedule: hotkey(schedule).until(*MAIN_WINDOW).snap()
                                   .key("Esc"), ide=SLOW_IDE)
                self.assertEqual(result.lines("IDEKEYS.TXT"), goto_keys("SUB Warn") + [ESC, ALT_X])
                self.assertIn("Include-files of MAIN.BAS", result.screens[2].row(MAIN_WINDOW[0]))

    # Keys pressed while Goto's keys are being fed, more than the BIOS ring
    # holds, or right after its Enter, come after them, every one.
    def test_keys_pressed_while_gotos_keys_are_fed_come_after_them(self):
        cases = {"fed": ("abcdefghijklmnopqrst", lambda schedule, text: schedule.wait(2).press(*text)),
                 "awake": ("abc", lambda schedule, text: schedule.press(*text))}
        for name, (text, typing) in cases.items():
            with self.subTest(name):
                result = self.play("typed_" + name, lambda schedule: typing(schedule.press("Down", "Enter"), text)
                                   .wait(len(text)), ide=SLOW_IDE)
                self.assertEqual(result.lines("IDEKEYS.TXT"), goto_keys("SUB DrawMenu") + pressed(text) + [ALT_X])

    # Keys pressed right after the hotkey, before Korvex wakes, are its own.
    def test_keys_pressed_right_after_the_hotkey_go_to_the_pop_up(self):
        result = self.play("after_hotkey", lambda schedule: schedule.key("Esc").wait(9)
                           .press("Alt+F2", "Down", "Down", "Enter"))
        self.assertEqual(result.lines("IDEKEYS.TXT"), [ESC] + goto_keys("DEF FNPercent") + [ALT_X])

    # The hotkey pressed twice before Korvex wakes is one request: the first
    # pop-up's about box stays until Enter closes it, and nothing is chosen.
    def test_the_hotkey_pressed_twice_before_korvex_wakes_pops_it_up_once(self):
        run = kvx_run("hotkey_twice")
        run.schedule.until(*IDE_MENU).press("Alt+F2", "Alt+F2").until(*ABOUT).wait(9).snap() \
            .key("Enter").until(*MAIN_WINDOW).key("Esc").wait(36).key("Alt+X")
        result = run.play(["PLAY C:\\PLAY.DAT", "KVX > KVX.TXT", "IDE MAIN.BAS", "PLAY W"])
        self.assertEqual(result.timeouts, 0, result.screens)
        self.assertIn("ABOUT", result.screens[0].row(ABOUT[0]))
        self.assertEqual(result.lines("IDEKEYS.TXT"), [ESC, ALT_X])

    # Blue in the options dialog, Ok, back to the IDE: the next pop-up is blue.
    def test_the_options_dialog_sets_the_palette_of_the_next_pop_up(self):
        result = self.play("options", lambda schedule: schedule.key(ALT_O).wait(18).key(ALT_P, "b", ALT_O).wait(18)
                           .key("Esc").until(*IDE_MENU).wait(9).key("Alt+F2").until(*MAIN_WINDOW).snap().key("Esc"))
        ide, window, again = result.screens
        self.assertEqual(attribute(window, *WINDOW_CELL), STANDARD_WINDOW)
        self.assertEqual(attribute(again, *WINDOW_CELL), BLUE_WINDOW)


class Settings(unittest.TestCase):
    # The options of one start are saved into KVX.EXE itself, after its load
    # image, and the next start on another day reads them back from there.
    def test_the_record_in_kvx_exe_is_read_at_the_next_start(self):
        first = kvx_run("save")
        saved = first.play(["KVX key:ALT+F3 p2 > SAVE.TXT"])
        self.assertIn("Setup saved.", saved.file("SAVE.TXT"))
        with open(os.path.join(saved.drive, "KVX.EXE"), "rb") as f:
            program = f.read()
        self.assertEqual(len(program), os.path.getsize(os.path.join(BUILD, "KVX.EXE")) + 224)

        second = kvx_run("saved")
        second.add_file("KVX.EXE", program)
        second.schedule.until(*IDE_MENU).key(ALT_F3).until(*ABOUT).key("Enter").until(*MAIN_WINDOW).snap() \
            .key("Esc").wait(18).key("Alt+X")
        result = second.play(["PLAY C:\\PLAY.DAT", "KVX > NEXT.TXT", "IDE MAIN.BAS", "PLAY W"])
        self.assertEqual(result.timeouts, 0, result.screens)
        summary = result.lines("NEXT.TXT")
        self.assertIn("Hotkey   : ALT+F3", summary)
        self.assertIn("Colors   : Blue", summary)
        self.assertNotIn("Setup saved.", result.file("NEXT.TXT"))
        self.assertEqual(attribute(result.screens[0], *WINDOW_CELL), BLUE_WINDOW)


class WithoutXms(unittest.TestCase):
    def test_it_says_so_and_stays_out_of_memory(self):
        run = kvx_run("noxms", xms=False)
        result = run.play(["MEMFREE > FREE0.TXT", "KVX > OUT.TXT", "IF ERRORLEVEL 1 ECHO failed > CODE.TXT",
                           "MEMFREE > FREE1.TXT"])
        self.assertEqual(result.lines("OUT.TXT"), ["KVX: needs an XMS driver for extended memory."])
        self.assertEqual(result.lines("CODE.TXT"), ["failed"])
        self.assertEqual(free_bytes(result, "FREE1.TXT"), free_bytes(result, "FREE0.TXT"))


if __name__ == "__main__":
    dosbox.skip_without_dosbox()
    BUILD = dosbox.build_folder()
    unittest.main()
