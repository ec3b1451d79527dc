"""The 32-bit image's runtime and the kernel's start-up checks, in DOSBox."""
import unittest

import dosbox


class Runtime(unittest.TestCase):
    def test_checks_pass_and_exit_code_arrives(self):
        run = dosbox.Run(BUILD, "runtime")
        run.add_program("RTTEST.EXE")
        result = run.play(["RTTEST > OUT.TXT", "IF ERRORLEVEL 7 ECHO 7 > CODE.TXT"])
        lines = result.lines("OUT.TXT")
        self.assertTrue(lines, "RTTEST printed nothing")
        for line in lines:
            self.assertTrue(line.endswith(": ok"), line)
        self.assertEqual(result.lines("CODE.TXT"), ["7"])

    def test_a_fault_or_a_failure_is_reported_and_dos_goes_on(self):
        run = dosbox.Run(BUILD, "faults")
        run.add_program("RTTEST.EXE")
        result = run.play(["RTTEST FAULT > FAULT.TXT", "RTTEST ABORT > ABORT.TXT", "ECHO after > AFTER.TXT"])
        self.assertRegex(result.file("FAULT.TXT"), r"^RTTEST: fault 00h at [0-9A-F]{8} \(error 00000000\); "
                         r"the program is stopped\.\r\n$")
        self.assertRegex(result.file("ABORT.TXT"), r"^RTTEST: out of range: vector::_M_range_check")
        self.assertEqual(result.lines("AFTER.TXT"), ["after"])

    def test_a_machine_it_cannot_run_on_gets_a_message_and_an_exit_code(self):
        # (DOSBox's 386 lets the alignment-check flag change, so the
        # processor's check cannot be shown here.)
        cases = [({"xms": False}, "RTTEST: needs an XMS driver for extended memory."),
                 ({"memory_mb": 1}, "RTTEST: not enough extended memory (XMS) free.")]
        for machine, message in cases:
            with self.subTest(**machine):
                run = dosbox.Run(BUILD, "machine_" + "_".join(machine), **machine)
                run.add_program("RTTEST.EXE")
                result = run.play(["RTTEST > OUT.TXT", "IF ERRORLEVEL 1 ECHO failed > CODE.TXT"])
                self.assertEqual(result.lines("OUT.TXT"), [message])
                self.assertEqual(result.lines("CODE.TXT"), ["failed"])


if __name__ == "__main__":
    dosbox.skip_without_dosbox()
    BUILD = dosbox.build_folder()
    unittest.main()
