"""A resident program over the kernel (TSRTEST) in DOSBox: its pop-up over
the test IDE, the keys it feeds, the install check of a second start, the
wait while DOS is busy (BUSY.COM) and the wake-up at DOS's idle call, and
its end: every byte given back, or held while a later program holds the
vectors, or a fault reported with DOS going on."""
import re
import unittest

import dosbox

SOURCE = "DECLARE SUB Draw ()\r\nSUB Draw\r\n  PRINT 1\r\nEND SUB\r\n"
SEARCH = ["Esc", "Esc", "Ctrl+PgDn", "Home", "Alt+S", "f", *"SUB Draw", "Enter", "u", "w", "b", "Enter"]
BOX = (6, 20, "TSRTEST popped up")


def logged(keys):
    """The test IDE's log lines for keys typed through the BIOS ring."""
    return [f"{dosbox.key_word(key):04X}" for key in keys]


def fed(keys):
    """The same for keys the program fed: a character comes with scan code 0."""
    return [f"{ord(key) if len(key) == 1 else dosbox.key_word(key):04X}" for key in keys]


def free_kb(mem_output):
    return int(re.search(r"(\d+) Kb free conventional memory", mem_output).group(1))


class Resident(unittest.TestCase):
    def start(self, name):
        run = dosbox.Run(BUILD, name)
        run.add_program("TSRTEST.EXE")
        run.add_file("MAIN.BAS", SOURCE)
        return run

    def test_pops_up_over_the_ide_feeds_keys_and_gives_back_every_byte(self):
        run = self.start("popup")
        run.schedule.until(0, 5, "File").snap().key("Alt+F2").until(*BOX).snap().key("Esc").wait(2).snap()
        run.schedule.wait(20).key("Alt+F2").until(*BOX).key("r").wait(3).snap().key("Alt+X")
        result = run.play(["PLAY PLAY.DAT", "MEMFREE > FREE1.TXT", "MEM > MEM1.TXT", "TSRTEST > FIRST.TXT",
                           "TSRTEST > SECOND.TXT", "MEMFREE > FREE2.TXT", "IDE MAIN.BAS", "PLAY W",
                           "MEMFREE > FREE3.TXT", "MEM > MEM3.TXT"])
        self.assertEqual((result.timeouts, result.ended), (0, 1))
        ide, popped, back, removed = result.screens
        self.assertTrue(ide.row(0).startswith("     File     Edit     Search"))
        self.assertIn("TSRTEST popped up", popped.row(6))
        self.assertIn("removable", popped.row(8))
        self.assertEqual(back, ide, "the screen after Esc")
        self.assertEqual(removed, ide, "the screen after the removal")
        self.assertEqual(result.lines("FIRST.TXT"), ["TSRTEST resident."])
        self.assertEqual(result.lines("SECOND.TXT"), ["TSRTEST already installed."])
        # The pop-up key never reaches the IDE; the fed keys do, in order.
        self.assertEqual(result.lines("IDEKEYS.TXT"), fed(SEARCH) + logged(["Alt+X"]))
        before, resident, after = (int(result.lines(f"FREE{i}.TXT")[0]) for i in (1, 2, 3))
        self.assertEqual(after, before)
        self.assertLessEqual(before - resident, 20 * 1024)
        self.assertEqual(free_kb(result.file("MEM3.TXT")), free_kb(result.file("MEM1.TXT")))

    def test_removal_is_refused_while_a_later_program_holds_the_vectors(self):
        run = self.start("held")
        run.schedule.until(0, 5, "File").key("Alt+F2").until(*BOX).snap().key("r").wait(3)
        run.schedule.key("Alt+F2").wait(3).snap().key("Alt+X")
        result = run.play(["MEMFREE > FREE1.TXT", "TSRTEST > FIRST.TXT", "PLAY PLAY.DAT", "IDE MAIN.BAS",
                           "PLAY W", "TSRTEST > AGAIN.TXT"])
        popped, after = result.screens
        self.assertIn("held by a later program", popped.row(8))
        # Ended but held: the key goes by, and a new start finds no copy.
        self.assertNotIn("TSRTEST", after.text())
        self.assertEqual(result.lines("IDEKEYS.TXT"), logged(["Alt+F2", "Alt+X"]))
        self.assertEqual(result.lines("AGAIN.TXT"), ["TSRTEST resident."])

    def test_waits_while_dos_is_busy_and_wakes_at_dos_idle_call(self):
        run = self.start("busy")
        run.schedule.until(0, 76, "BUSY").key("Alt+F2").wait(20).snap().until(*BOX, ticks=150).snap().key("Esc")
        result = run.play(["PLAY PLAY.DAT", "TSRTEST > NUL", "BUSY", "PLAY W"])
        busy, popped = result.screens
        self.assertEqual(result.timeouts, 0)
        self.assertNotIn("TSRTEST", busy.text())
        self.assertEqual(busy.row(0)[76:], "BUSY")
        self.assertIn("TSRTEST popped up", popped.row(6))
        self.assertEqual(popped.row(0)[76:], "IDLE", "woken inside INT 28h, DOS still busy")

    def test_a_fault_or_an_abort_in_the_popup_is_reported_and_the_ide_goes_on(self):
        cases = [("f", r"TSRTEST: fault 06h at [0-9A-F]{8} \(error 00000000\); the program is stopped\."),
                 ("a", r"TSRTEST: gave up")]
        for key, message in cases:
            with self.subTest(key=key):
                run = self.start("end_" + key)
                run.schedule.until(0, 5, "File").key("Alt+F2").until(*BOX).key(key).wait(3).snap()
                run.schedule.type("ok").key("Alt+F2").wait(3).key("Alt+X")
                result = run.play(["PLAY PLAY.DAT", "MEMFREE > FREE1.TXT", "TSRTEST > FIRST.TXT", "IDE MAIN.BAS",
                                   "PLAY W", "MEMFREE > FREE2.TXT"])
                text = result.screens[0].text()
                self.assertRegex(text, message)
                self.assertEqual(len(re.findall("TSRTEST:", text)), 1, "one report")
                # The program is gone: the IDE gets the keys, Alt+F2 among them, and the memory is back.
                self.assertEqual(result.lines("IDEKEYS.TXT"), logged(["o", "k", "Alt+F2", "Alt+X"]))
                self.assertEqual(result.lines("FREE2.TXT"), result.lines("FREE1.TXT"))

if __name__ == "__main__":
    dosbox.skip_without_dosbox()
    BUILD = dosbox.build_folder()
    unittest.main()
