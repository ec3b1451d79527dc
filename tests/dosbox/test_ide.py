"""The test IDE (IDE.COM) in DOSBox: the screen the resident program reads,
and the log of every key word it receives, the extended ones included."""
import unittest

import dosbox

MAIN = "DECLARE SUB Draw ()\r\nSUB Draw\r\nEND SUB\r\n"
OTHER = "' another file\r\n"


class Ide(unittest.TestCase):
    def test_shows_the_menu_bar_the_full_path_and_the_unchanged_mark_and_loads_with_f3(self):
        run = dosbox.Run(BUILD, "ide_screen")
        run.add_file("WORK/MAIN.BAS", MAIN)
        run.add_file("WORK/OTHER.BAS", OTHER)
        run.schedule.until(0, 5, "File").snap().key("Esc", "Esc", "F3").type("other.bas").key("Enter")
        run.schedule.until(1, 31, "C:\\WORK\\OTHER.BAS").snap().key("Alt+X")
        result = run.play(["PLAY PLAY.DAT", "CD WORK", "..\\IDE MAIN.BAS", "CD \\", "PLAY W"])
        self.assertEqual(result.timeouts, 0)
        main, other = result.screens
        self.assertEqual(main.row(0)[:29], "     File     Edit     Search")
        # Columns 2 to 71 of row 2 hold the path among frame characters only.
        self.assertEqual(main.row(1)[1:71].replace("═", ""), "C:\\WORK\\MAIN.BAS")
        self.assertEqual(main.row(2)[1:20], "DECLARE SUB Draw ()")
        border = main.row(main.rows - 2)
        self.assertEqual(border[0], "╚")
        self.assertEqual(border[16], "=")
        self.assertEqual(other.row(1)[1:71].replace("═", ""), "C:\\WORK\\OTHER.BAS")
        self.assertEqual(other.row(2)[1:16], "' another file ")

    def test_logs_every_key_word_as_it_arrives(self):
        keys = ["Esc", "Enter", "Ctrl+PgDn", "Home", "Alt+S", "F11", "F12", "Grey Home", "Grey Up",
                "Keypad Enter", 0x0066, 0x1E61, "Alt+F2"]
        run = dosbox.Run(BUILD, "ide_keys")
        run.add_file("MAIN.BAS", MAIN)
        run.schedule.until(0, 5, "File").key(*keys).key("Alt+X")
        result = run.play(["PLAY PLAY.DAT", "IDE MAIN.BAS", "PLAY W"])
        self.assertEqual(result.lines("IDEKEYS.TXT"), [f"{dosbox.key_word(k):04X}" for k in keys + ["Alt+X"]])

    # Through the keyboard controller: the BIOS makes the words, the shift
    # state and the grey keys' E0h included.
    def test_logs_keys_pressed_through_the_keyboard_controller(self):
        run = dosbox.Run(BUILD, "ide_pressed")
        run.add_file("MAIN.BAS", MAIN)
        run.schedule.until(0, 5, "File").press("a", "A", "Down", "Alt+F2", "Enter").wait(2).press("Alt+X")
        result = run.play(["PLAY PLAY.DAT", "IDE MAIN.BAS", "PLAY W"])
        self.assertEqual(result.lines("IDEKEYS.TXT"), ["1E61", "1E41", "50E0", "6900", "1C0D", "2D00"])


if __name__ == "__main__":
    dosbox.skip_without_dosbox()
    BUILD = dosbox.build_folder()
    unittest.main()
