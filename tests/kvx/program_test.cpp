/*
 * Starts the KVX program on a simulated DOS machine and checks its exit status, what it prints and
 * where its settings end up. Started from its own file, the program keeps them inside that file;
 * without one, it uses KVX-CNF.DAT in the current directory. A successful start stays resident, so
 * a test that starts it again first takes the resident copy out by keyboard, and clears the screen
 * if it compares the output. Errors are told apart by whether the program still goes resident or
 * ends with an exit code.
 */
#include "kvx/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "services/keyboard.h"
#include "shell/hotkey.h"
#include "tests/services/test_user.h"
#include "tests/shell/fixture.h"

namespace kvx {
namespace {

using shell::DecodeSetup;
using shell::DefaultsMarker;
using shell::HotCtrl;
using shell::KvxImage;
using shell::SetupRecord;
using shell::SetupSize;

const std::string Banner = "\nKorvex 2.00\n\nFor syntax information KVX/?\n\n";
const dos::ExitStatus Resident{0, dos::Termination::Resident};

// The order in the constructor matters: drive Z has to be mounted and the program registered
// before InstallProgramFiles puts KVX.EXE there.
struct KvxProgram : testing::Test, shell::ShellDos {
  KvxProgram() {
    dos.drives().Mount('Z', z.path());
    dos.programs().Register(KvxEntry(popup));
    EXPECT_EQ(dos.InstallProgramFiles(), dos::DosError::None);
  }
  // The tail is the command line after the program name, with its leading space, as DOS passes it.
  // A start that fails is recorded as a test failure and answered with a default status, so the
  // test runs on.
  dos::ExitStatus Exec(const char* path, const char* tail) {
    const dos::Result<dos::ExitStatus> status = dos.Exec(path, tail);
    EXPECT_TRUE(status);
    return status.value_or({});
  }
  // KVX started without an image file of its own.
  dos::ExitStatus RunWithoutImage(const char* tail, size_t stringBytes = services::StringSpace::DefaultBytes) {
    // The program object is run directly rather than loaded from a file, which also lets a test
    // choose the size of its string space.
    return dos.Run(std::make_unique<Kvx>(popup, stringBytes), "", tail);
  }
  // The record behind the image of a copy of the program file.
  static SetupRecord StoredIn(const std::string& file) {
    // The record takes the last SetupSize bytes of the image's length, so it starts at the image
    // size less SetupSize. A file shorter than that makes substr throw.
    return DecodeSetup(file.substr(KvxImage().size() - SetupSize));
  }
  // Takes the resident copy out as a user would: its hotkey at the prompt,
  // Yes to the question, Enter on "Korvex removed.".
  void RemoveResident(uint16_t hotkey = 0x6900, uint8_t shifts = pc::shift::Alt) {
    services::TestUser user(machine);
    // Key words are as the BIOS gives them: scan code in the high byte, and zero in the low byte
    // for keys without a character. 0x1500 is Alt+Y, the default 0x6900 is Alt+F2.
    user.Key(hotkey, shifts).Key(0x1500, pc::shift::Alt).Key(services::KeyEnter);
    // Each check of the keyboard lets the queued keys come in. The bound turns a question that
    // never appears into a failed test instead of an endless loop.
    for (int poll = 0; poll < 100000 && !user.done(); ++poll) machine.keyboard().Check();
    machine.SetFrontEnd(nullptr);
    EXPECT_TRUE(user.done()) << "the hotkey did not bring up the question";
  }
  void ClearScreen() {
    // Scrolling by zero lines blanks the window, as in the BIOS call; here it is the whole screen
    // of 25 rows by 80 columns.
    machine.video().ScrollUp(0, 0x07, 0, 0, 24, 79);
    machine.video().SetCursorPosition(0, 0, 0);
  }

  dos::TempDir z;
  // Built from the dos object of the ShellDos base, which is constructed before the members; the
  // constructor body can then pass popup on.
  resident::PopupService popup{dos};
};

TEST_F(KvxProgram, AStartWithoutOptionsPrintsTheSummaryAndSavesNothing) {
  EXPECT_EQ(Exec("Z:\\KVX.EXE", ""), Resident);
  // A start without options leaves the program file byte for byte as installed.
  EXPECT_EQ(z.Read("KVX.EXE"), KvxImage());
  EXPECT_EQ(Printed(), Banner +
                           "Hotkey   : ALT+F2\n"
                           "Colors   : Standard\n"
                           "Headers  : C:\\\n"
                           "Includes : C:\\\n"
                           "Swap-file: C:\\KVX-SWP.$$$\n");
}

TEST_F(KvxProgram, OptionsAreSavedAndTheNextStartShowsThem) {
  EXPECT_EQ(Exec("Z:\\KVX.EXE", " p2 key:ctrl+f6"), Resident);
  EXPECT_EQ(Printed(), Banner +
                           "Hotkey   : CTRL+F6\n"
                           "Colors   : Blue\n"
                           "Headers  : C:\\\n"
                           "Includes : C:\\\n"
                           "Swap-file: C:\\KVX-SWP.$$$\n"
                           "\n"
                           "Setup saved.\n");
  const SetupRecord stored = StoredIn(z.Read("KVX.EXE"));
  EXPECT_EQ(stored.Palette, 2);
  EXPECT_EQ(stored.HotShift, HotCtrl);
  // The record holds the scan code of F6 itself, 40h or 64. The keyboard reports Ctrl+F6 with
  // another code, 63h, which is why the removal below passes 0x6300.
  EXPECT_EQ(stored.HotScan, 64);
  EXPECT_EQ(stored.SwapFile, "");

  // The resident copy now listens to the saved hotkey, so the default Alt+F2 would not bring up
  // the question.
  RemoveResident(0x6300, pc::shift::Ctrl);
  ClearScreen();
  EXPECT_EQ(Exec("Z:\\KVX.EXE", ""), Resident);
  EXPECT_EQ(Printed(), Banner +
                           "Hotkey   : CTRL+F6\n"
                           "Colors   : Blue\n"
                           "Headers  : C:\\\n"
                           "Includes : C:\\\n"
                           "Swap-file: C:\\KVX-SWP.$$$\n");

  // The default request stores the marker again.
  RemoveResident(0x6300, pc::shift::Ctrl);
  ClearScreen();
  EXPECT_EQ(Exec("Z:\\KVX.EXE", " /DEFAULT"), Resident);
  EXPECT_EQ(z.Read("KVX.EXE"), KvxImage());
  EXPECT_TRUE(Printed().ends_with("Hotkey   : ALT+F2\nColors   : Standard\n" + std::string("Headers  : C:\\\n") +
                                  "Includes : C:\\\nSwap-file: C:\\KVX-SWP.$$$\n\nSetup saved.\n"));
}

TEST_F(KvxProgram, EachCopyOfTheProgramFileKeepsItsOwnSettings) {
  Exec("Z:\\KVX.EXE", " p2");
  RemoveResident();
  std::filesystem::create_directory(c.path() / "TOOLS");
  // The copy is made after the first save, so it starts out with palette 2. Saving palette 3 in it
  // must leave the file on Z at 2.
  std::filesystem::copy_file(z.path() / "KVX.EXE", c.path() / "TOOLS" / "KVX.EXE");
  Exec("C:\\TOOLS\\KVX.EXE", " p3");
  EXPECT_EQ(StoredIn(z.Read("KVX.EXE")).Palette, 2);
  EXPECT_EQ(StoredIn(c.Read("TOOLS/KVX.EXE")).Palette, 3);
}

TEST_F(KvxProgram, WithoutAnImageFileTheSetupIsKeptInTheCurrentDirectory) {
  c.Directory("WORK");
  dos.drives().ChangeDirectory("C:\\WORK");
  EXPECT_EQ(RunWithoutImage(" p2"), Resident);
  // Here the file holds the record alone, so it is decoded from its first byte.
  EXPECT_EQ(DecodeSetup(c.Read("WORK/KVX-CNF.DAT")).Palette, 2);
  RemoveResident();
  ClearScreen();
  RunWithoutImage("");
  EXPECT_NE(Printed().find("\nColors   : Blue\nHeaders  : C:\\WORK\\\n"), std::string::npos);
}

TEST_F(KvxProgram, AFailedSaveIsReportedAndTheStartGoesOn) {
  // The file is there beforehand with default settings, so the start can read it and only the save
  // meets the read-only attribute.
  c.Write("KVX-CNF.DAT", DefaultsMarker());
  ASSERT_EQ(dos.files().SetAttributes("C:\\KVX-CNF.DAT", dos::attr::ReadOnly), dos::DosError::None);
  // Empties the list of sounds, so the one beep expected below belongs to the failed save.
  machine.speaker().TakeEvents();
  EXPECT_EQ(RunWithoutImage(" p2"), Resident);
  EXPECT_TRUE(Printed().ends_with("Swap-file: C:\\KVX-SWP.$$$\n\nDisk in drive C write protected, Setup not saved!\n"));
  EXPECT_EQ(machine.speaker().TakeEvents(), (std::vector<pc::SoundEvent>{{pc::SoundEvent::Kind::Beep, 0, 0}}));
  EXPECT_EQ(c.Read("KVX-CNF.DAT"), DefaultsMarker());
}

TEST_F(KvxProgram, AnUnexpectedSaveErrorShowsTheFatalBoxAndEndsTheProgram) {
  c.Write("OTHER.TXT");
  // Opens the file until DOS refuses and closes none, so the save finds no free handle. That is
  // not an error with a message of its own, unlike write protection.
  while (dos.files().Open("C:\\OTHER.TXT", dos::Access::Read)) {
  }
  services::TestUser user(machine);
  std::string shown;
  // The screen is copied before Enter is pressed, while the box is still up; after the program
  // ends it is blank.
  user.Then([&](pc::Machine&) { shown = Printed(); }).Key(services::KeyEnter);
  EXPECT_EQ(RunWithoutImage(" p2"), (dos::ExitStatus{.code = 1}));
  EXPECT_NE(shown.find("OOPS!"), std::string::npos);
  EXPECT_NE(shown.find("Inform the author!"), std::string::npos);
  EXPECT_EQ(shown.find("Swap-file"), std::string::npos) << "the screen is cleared before the box";
  EXPECT_EQ(Printed(), "");
  EXPECT_TRUE(machine.video().Display().blink);
  // In colour text memory each character is followed by its attribute, so offset 1 is the colour
  // of the top left cell; 07h is light grey on black.
  EXPECT_EQ(machine.video().Read(pc::ColourSegment, 1), 0x07);
}

TEST_F(KvxProgram, ASyntaxErrorEndsTheProgramWithNothingSaved) {
  // The first option is valid, but the refused hotkey after it stops the start before either is
  // saved.
  EXPECT_EQ(Exec("Z:\\KVX.EXE", " p2 key:alt+f1"), (dos::ExitStatus{.code = 1}));
  EXPECT_EQ(Printed(), Banner + "Syntax error: -key:ALT+F1\n");
  EXPECT_EQ(z.Read("KVX.EXE"), KvxImage());
}

TEST_F(KvxProgram, AStringSpaceTooSmallForTheToolkitEndsTheProgramOnTheFailureScreen) {
  // 8000 bytes is just under 8 KB, or 8192 bytes, the least the message allows.
  EXPECT_EQ(RunWithoutImage(" p2", 8000), (dos::ExitStatus{.code = toolkit::StringSpaceExitCode}));
  EXPECT_EQ(Printed(), std::string(10, '\n') + std::string(19, ' ') + "Het stringsegment is te klein gedefinieerd!\n" +
                           "Gebruik $STRING = 8\n" + "Een kleinere waarde dan 8 is niet toegestaan!\n" + "\n" +
                           "Het programma is gestopt.\n");
  // 4Fh is bright white on red, the colours of the failure screen.
  EXPECT_EQ(machine.video().Read(pc::ColourSegment, 1), 0x4F);
  EXPECT_EQ(c.Read("KVX-CNF.DAT"), "");
}

}  // namespace
}  // namespace kvx
