/*
 * Checks how the IDE's screen is recognised from its text alone, and what happens when it is not.
 * CheckIdeScreen answers -1 over the IDE, filling the state with the file's name and its modified
 * mark, and 0 elsewhere, after asking whether to quit. The last test carries that state into a
 * source scan and lets the file vanish in between. Boxes wait for input, so the user's steps are
 * queued before the call that opens the box.
 */
#include "shell/ide_screen.h"

#include <gtest/gtest.h>

#include "analysis/scanner.h"
#include "apps/ide/layout.h"
#include "shell/errors.h"
#include "tests/dos/fixture.h"
#include "services/keyboard.h"
#include "tests/services/test_user.h"
#include "tests/toolkit/test_toolkit.h"

namespace shell {
namespace {

using toolkit::TestToolkit;

pc::MachineConfig Rows(int rows) {
  pc::MachineConfig config;
  config.rows = rows;
  return config;
}

// The IDE stand-in's frame rows over a blank editor.
void DrawIde(services::Screen& screen, std::string_view path, bool modified) {
  // The lower frame rows depend on the screen's height, so the layout is built from the rows this
  // screen reports and not from a fixed 25.
  const ide::Layout layout{screen.ScreenRows()};
  screen.PrintAt(ide::MenuRow, 1, ide::MenuBar(), 0x70);
  screen.PrintAt(ide::TopBorderRow, 1, ide::TopBorder(path), 0x1F);
  screen.PrintAt(layout.bottomBorder(), 1, ide::BottomBorder(12, 5, modified), 0x1F);
  screen.PrintAt(layout.statusRow(), 1, ide::StatusLine(), 0x70);
}

TEST(CheckIdeScreen, ReadsTheFileAndItsMarkOnEveryHeight) {
  for (int rows : {25, 43, 50}) {
    for (bool modified : {false, true}) {
      SCOPED_TRACE(rows);
      // A new toolkit and state for each combination keep a mark found in an earlier round from
      // passing for this one's.
      TestToolkit t(Rows(rows));
      State state;
      DrawIde(t.lib.screen, "C:\\WORK\\APP.BAS", modified);
      EXPECT_EQ(CheckIdeScreen(t.tk, state), -1);
      EXPECT_EQ(state.EditorFileName, "C:\\WORK\\APP.BAS");
      EXPECT_EQ(state.EditorModified, modified ? True : False);
      EXPECT_EQ(state.EditorMarker, modified ? "(*)" : "");
      EXPECT_EQ(t.tk.windows.dragTop(), 2);
      // The area starts at row 2, below the menu, and reaches the last row: 24 rows on a screen of
      // 25.
      EXPECT_EQ(t.tk.windows.dragRows(), rows - 1);
    }
  }
}

TEST(CheckIdeScreen, WithoutABottomBorderTheLastRowDecides) {
  TestToolkit t;
  State state;
  t.lib.screen.PrintAt(1, 1, std::string(ide::MenuBarText), 0x70);
  // Column 17 carries the mark: '=' there means unmodified, and another character such as the 'x'
  // below means modified.
  t.lib.screen.PrintAt(25, 17, "=", 0x07);
  EXPECT_EQ(CheckIdeScreen(t.tk, state), -1);
  EXPECT_EQ(state.EditorModified, False);
  t.lib.screen.PrintAt(25, 17, "x", 0x07);
  EXPECT_EQ(CheckIdeScreen(t.tk, state), -1);
  EXPECT_EQ(state.EditorModified, True);
  // A "└" row comes before the last row.
  t.lib.screen.PrintAt(10, 1, "\xC0" + std::string(15, '\xC4') + "=", 0x07);
  // Row 25 still holds the 'x', so the answer False can only come from row 10, where the corner
  // and 15 line characters put the '=' in column 17 as well.
  EXPECT_EQ(CheckIdeScreen(t.tk, state), -1);
  EXPECT_EQ(state.EditorModified, False);
}

TEST(CheckIdeScreen, KeepsEverythingInTheTitleButFrameCharacters) {
  TestToolkit t;
  State state;
  t.lib.screen.PrintAt(1, 1, std::string(ide::MenuBarText), 0x70);
  t.lib.screen.PrintAt(2, 1, "\xC9" + std::string(30, '\xCD') + " C:\\PB\\TEST.BAS " + std::string(33, '\xCD') + "\xBB",
                       0x1F);
  EXPECT_EQ(CheckIdeScreen(t.tk, state), -1);
  // Only the frame characters go. The blank on each side of the path stays in the name, so a
  // caller gets it with them.
  EXPECT_EQ(state.EditorFileName, " C:\\PB\\TEST.BAS ");
}

TEST(CheckIdeScreen, ElsewhereItAsksWhetherToQuit) {
  struct Case {
    uint16_t answer;
    Flag removeRequested;
  };
  // A key word holds the scan code in its high byte and the character in its low byte, which is 0
  // for an Alt combination.
  constexpr uint16_t AltY = 0x1500, AltN = 0x3100;
  for (const Case& c : {Case{AltY, True}, Case{AltN, False}, Case{services::KeyEsc, False}}) {
    SCOPED_TRACE(c.answer);
    TestToolkit t;
    State state;
    t.lib.screen.PrintAt(1, 1, "C:\\>", 0x07);
    const std::string before = toolkit::Snapshot(t.lib.screen);
    std::string shown;
    // This step runs at a poll while the box is waiting, so it sees the box on the screen. The
    // answer has to be queued after it, because the key closes the box and the screen is put back.
    t.user.Then([&](pc::Machine&) {
          for (int row = 1; row <= 25; ++row) shown += toolkit::Chars(t.lib.screen, row, 1, 80);
        })
        .Key(c.answer, c.answer == services::KeyEsc ? 0 : pc::shift::Alt);
    EXPECT_EQ(CheckIdeScreen(t.tk, state), 0);
    EXPECT_EQ(state.RemoveRequested, c.removeRequested);
    EXPECT_NE(shown.find(NotTheIdeLine), std::string::npos);
    EXPECT_NE(shown.find(QuitQuestion), std::string::npos);
    EXPECT_EQ(toolkit::Snapshot(t.lib.screen), before);
    const std::vector<pc::SoundEvent> sounds = t.machine.speaker().TakeEvents();
    // ASSERT and not EXPECT, since the next line indexes the first event and must not run on an
    // empty list.
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], (pc::SoundEvent{pc::SoundEvent::Kind::Tone, 750, 14}));
  }
}

// The file the screen names is gone by the time the scan opens it: the
// program's own signal and message box name it, over the screen it leaves as
// it was; with no room for the box, the scan still ends at once.
TEST(CheckIdeScreen, AFileGoneBeforeTheScanIsReportedByItsName) {
  TestToolkit t;
  dos::TempDir c;
  dos::Dos dos(t.machine);
  dos.drives().Mount('C', c.path());
  services::Files files(dos, t.lib.strings);
  c.Write("WORK/APP.BAS", "SUB Draw\r\n");
  State state;
  analysis::Tables tables;
  const analysis::ScanReporter reporter{[&] { ErrorBeep(t.machine); },
                                        [&](std::string_view line1, std::string_view line2) { t.tk.msgbox.MsgOk(line1, line2); }};
  // The lambda reads state when it is called, not when it is made, so each scan opens the file
  // named by the latest CheckIdeScreen.
  const auto scan = [&] {
    return analysis::ScanSource(dos, files, {.EditorFileName = state.EditorFileName, .EditorModified = state.EditorModified != 0},
                                tables, reporter);
  };
  DrawIde(t.lib.screen, "C:\\WORK\\APP.BAS", false);
  ASSERT_EQ(CheckIdeScreen(t.tk, state), -1);
  // This good scan fills the tables with Draw, which gives the failing scans below something to
  // leave in place.
  ASSERT_TRUE(scan());

  ASSERT_EQ(CheckIdeScreen(t.tk, state), -1);
  // The file goes after the screen check has passed and before the scan opens it, so the open is
  // the step that fails.
  std::filesystem::remove(c.path() / "WORK/APP.BAS");
  const std::string before = toolkit::Snapshot(t.lib.screen);
  std::string shown;
  t.user.Then([&](pc::Machine&) {
        for (int row = 1; row <= 25; ++row) shown += toolkit::Chars(t.lib.screen, row, 1, 80);
      })
      .Key(services::KeyEnter);
  // Clears the events so far, so that the count of two below belongs to the failing scan alone.
  t.machine.speaker().TakeEvents();
  EXPECT_FALSE(scan());
  EXPECT_TRUE(t.user.done());
  EXPECT_NE(shown.find("C:\\WORK\\APP.BAS"), std::string::npos);
  EXPECT_NE(shown.find("Impossible to open file."), std::string::npos);
  EXPECT_EQ(toolkit::Snapshot(t.lib.screen), before);
  EXPECT_EQ(t.machine.speaker().TakeEvents().size(), 2u);  // the two tones
  // A scan that cannot open its file leaves the tables of the last good one as they were.
  EXPECT_EQ(analysis::ProcedureName(tables.procedure(1)), "Draw");

  // With the budget equal to what is in use, no further string can be allocated. The user has no
  // steps left, so a box that waited here would get no key.
  t.lib.strings.SetBudget(t.lib.strings.used());
  EXPECT_FALSE(scan());
  EXPECT_EQ(toolkit::Snapshot(t.lib.screen), before);
  EXPECT_EQ(tables.procedureCount(), 1);
}

}  // namespace
}  // namespace shell
