/*
 * Opens pop-up menus from their text on a patterned screen, drives them with scripted keys and
 * mouse moves, and checks the choice, the last key, the cells and the open levels. MenuPc records
 * the screen before a menu opens and hands over an array for the choice at each level. PopMenu
 * works through the queued input and writes its state into the text, so a test queues first and
 * keeps the text in a variable. A choice leaves the menu open until MenuClose, after which the
 * screen has to equal the recorded one.
 */
#include "toolkit/menus.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "services/keyboard.h"
#include "tests/toolkit/test_toolkit.h"

namespace toolkit {
namespace {

using services::KeyDown;
using services::KeyEnter;
using services::KeyEsc;
using services::KeyUp;
using services::Screen;

// Five items, the second a separator, no title: a window of 7 rows and 26 columns.
std::string StartMenuText() {
  // Braces enclose a level: dh, the title in square brackets, then items ending in a colon. A ^
  // stands before the key letter, and - makes a separator. The widest item has 22 characters; a
  // space and a border on each side make 26.
  return std::string("{dh[]") + "^About Korvex:" + "-:" + "^Options:" + "^Go to PowerBASIC:" + "^Cancel             Esc:}";
}

struct MenuPc : TestToolkit {
  MenuPc() {
    FillPattern(lib.screen);
    start = Snapshot(lib.screen);
    tk.menus.MenuResultVar(results);
  }
  int Pop(int row, int col, std::string& text) { return tk.menus.PopMenu(row, col, text); }
  uint16_t LastKey() { return lib.keys.LastKey(); }
  // Gives an empty Rect when no window is open, so a comparison fails instead of reading through a
  // null pointer.
  Rect TopBox() const { return tk.windows.TopWindow() ? tk.windows.TopWindow()->box : Rect{}; }
  std::string start;
  // One element per level: results[0] gets the choice in the menu itself, results[1] the choice in
  // its submenu.
  std::array<int16_t, MaxMenuLevels> results{};
};

TEST(PopMenu, TheStartMenuIsSevenRowsWithoutATitle) {
  MenuPc pc;
  Screen& screen = pc.lib.screen;
  std::string text = StartMenuText();
  pc.user.Key(services::KeyF5);
  EXPECT_EQ(pc.Pop(5, 10, text), 1);
  EXPECT_EQ(pc.LastKey(), services::KeyF5);
  EXPECT_EQ(pc.tk.menus.OpenLevels(), 1) << "a key without a character leaves the menu open";
  EXPECT_EQ(pc.TopBox(), (Rect{5, 10, 7, 26}));
  EXPECT_EQ(Chars(screen, 5, 10, 26), "\xDA[\xFE]" + std::string(21, '\xC4') + "\xBF");
  EXPECT_EQ(Chars(screen, 6, 10, 26), "\xB3 About Korvex" + std::string(11, ' ') + "\xB3");
  EXPECT_EQ(Chars(screen, 7, 10, 26), "\xB3" + std::string(24, '\xC4') + "\xB3");
  EXPECT_EQ(Chars(screen, 10, 10, 26), "\xB3 Cancel             Esc \xB3");
  const Settings& s = pc.tk.settings;
  // The bar covers item 1 in MenuColour10, key letter included. Row 8 has no bar and shows its
  // letter in MenuColour9, and the separator in row 7 has the colour of the border.
  EXPECT_EQ(Attrs(screen, 6, 10, 4), (std::vector<uint8_t>{s.MenuColour6, s.MenuColour10, s.MenuColour10, s.MenuColour10}));
  EXPECT_EQ(Attrs(screen, 8, 11, 3), (std::vector<uint8_t>{s.MenuColour7, s.MenuColour9, s.MenuColour7}));
  EXPECT_EQ(Attrs(screen, 7, 11, 2), (std::vector<uint8_t>{s.MenuColour6, s.MenuColour6}));
  // Opening the menu has replaced the three characters dh[ with three bytes, so the text keeps its
  // length.
  EXPECT_EQ(text.substr(1, 3), std::string({'\0', '\0', '\1'})) << "the flags word and the current item";
  EXPECT_EQ((std::vector<int>{screen.CursorRow(), screen.CursorCol()}), (std::vector<int>{6, 12}));
  // With -1 all open levels are closed, however many there are.
  pc.tk.menus.MenuClose(-1);
  EXPECT_EQ(pc.tk.menus.OpenLevels(), 0);
  EXPECT_EQ(Snapshot(screen), pc.start);
}

TEST(PopMenu, KeysMoveTheBarPastTheSeparatorAndWrap) {
  struct Case {
    const char* what;
    std::vector<pc::KeyEvent> keys;
    int choice;
    uint16_t lastKey;
  };
  const pc::KeyEvent down{KeyDown}, up{KeyUp}, enter{KeyEnter};
  // The separator counts as an item, so Options is 3 and Cancel is 5. A key letter picks its item
  // at once and reads as Enter. Tab ends the pick on the current item. Esc closes the menu but
  // still returns the item under the bar, 4 after two Downs.
  const Case cases[] = {
      {"Down skips the separator", {down, enter}, 3, KeyEnter},
      {"Up skips it upwards", {down, up, enter}, 1, KeyEnter},
      {"o", {{0x186F}}, 3, KeyEnter},
      {"O", {{0x184F, pc::shift::LeftShift}}, 3, KeyEnter},
      {"a letter of no item", {{0x2D78}, enter}, 1, KeyEnter},
      {"Up on the first wraps", {up, enter}, 5, KeyEnter},
      {"Down on the last wraps", {{services::KeyEnd}, down, enter}, 1, KeyEnter},
      {"Home", {down, down, {services::KeyHome}, enter}, 1, KeyEnter},
      {"Tab", {down, {services::KeyTab}}, 3, services::KeyTab},
      {"Esc", {down, down, {KeyEsc}}, 4, KeyEsc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuPc pc;
    std::string text = StartMenuText();
    for (const pc::KeyEvent& key : c.keys) pc.user.Key(key.word, key.shifts);
    EXPECT_EQ(pc.Pop(5, 10, text), c.choice);
    EXPECT_EQ(pc.LastKey(), c.lastKey);
    EXPECT_EQ(pc.results[0], c.choice);
    EXPECT_EQ(pc.tk.menus.OpenLevels(), c.lastKey == KeyEsc ? 0 : 1);
    if (c.lastKey != KeyEsc) {
      EXPECT_EQ(text[3], c.choice);
    }
    // After Esc there is nothing left to close, and this call must then change nothing.
    pc.tk.menus.MenuClose(-1);
    EXPECT_EQ(Snapshot(pc.lib.screen), pc.start);
  }
}

TEST(PopMenu, ThePickGoesOnFromTheItemItEndedOn) {
  MenuPc pc;
  std::string text = StartMenuText();
  pc.user.Key(KeyDown).Key(services::KeyF5);
  EXPECT_EQ(pc.Pop(5, 10, text), 3);
  pc.user.Key(KeyDown).Key(KeyEnter);
  // The menu is still open, so this call goes on with it in its old place instead of opening one
  // at (0, 0). It starts from item 3, and one Down gives 4.
  EXPECT_EQ(pc.Pop(0, 0, text), 4);
  // No bar left behind on the item the last pick ended on.
  EXPECT_EQ(pc.lib.screen.AttrAt(8, 11), pc.tk.settings.MenuColour7);
  EXPECT_EQ(pc.lib.screen.AttrAt(8, 34), pc.tk.settings.MenuColour7);
  pc.tk.menus.MenuClose(-1);
  EXPECT_EQ(Snapshot(pc.lib.screen), pc.start);
}

// A menu with a submenu under its first item.
std::string FileMenuText() { return "{dh[ Main ]^File:{dh[]^New:^Open:^Save as...:}^Edit:}"; }

// A single Pop covers the whole path: Enter on File opens the submenu, Down and Esc leave it on
// Open, and the parent's pick goes on, where Down and Enter choose Edit. results[1] keeps the
// submenu's 2 although that level has been closed.
TEST(PopMenu, SubmenusOpenBesideTheirItemAndEscClosesOneLevelAtATime) {
  MenuPc pc;
  Screen& screen = pc.lib.screen;
  std::string text = FileMenuText();
  std::string sub;
  pc.user.Key(KeyEnter).Then([&](pc::Machine&) { sub = Chars(screen, 8, 24, 10); });
  pc.user.Key(KeyDown).Key(KeyEsc).Then([&](pc::Machine&) {
    EXPECT_EQ(pc.tk.menus.OpenLevels(), 1) << "the parent is still open and waiting";
  });
  pc.user.Key(KeyDown).Key(KeyEnter);
  EXPECT_EQ(pc.Pop(3, 20, text), 2);
  EXPECT_EQ(pc.results[0], 2);
  EXPECT_EQ(pc.results[1], 2);
  // Down moved the submenu's bar to Open before Esc closed it: the choice is kept in the text.
  EXPECT_NE(text.find(std::string("{\0\0\x02]^New", 9)), std::string::npos);
  EXPECT_EQ(sub, "Save as...") << "the submenu at (5, 22), its third item";
  pc.tk.menus.MenuClose(-1);
  EXPECT_EQ(Snapshot(screen), pc.start);
}

TEST(PopMenu, ASubmenuChoiceReturnsWithBothLevelsOpen) {
  for (const int cascade : {0, 1}) {
    SCOPED_TRACE(cascade);
    MenuPc pc;
    // With cascade the submenu starts right beside the parent, at column 20 + 8 = 28; without it,
    // two columns in, at 22. Its row is 5 both times, one below File.
    pc.tk.settings.MenuCascade = cascade;
    std::string text = FileMenuText();
    pc.user.Key(KeyEnter).Key(KeyDown).Key(KeyEnter);
    EXPECT_EQ(pc.Pop(3, 20, text), 2);
    EXPECT_EQ(pc.tk.menus.OpenLevels(), 2);
    // The parent is 4 rows by 8 columns; File is its item 1.
    EXPECT_EQ(pc.TopBox(), (Rect{5, cascade ? 28 : 22, 5, 14}));
    // This closes one level, the submenu. The later call asks for 5 with one level open, and
    // closing just that one is enough.
    pc.tk.menus.MenuClose(1);
    EXPECT_EQ(pc.TopBox(), (Rect{3, 20, 4, 8}));
    pc.tk.menus.MenuClose(5);
    EXPECT_EQ(pc.tk.windows.WindowIsOpen(), 0);
    EXPECT_EQ(Snapshot(pc.lib.screen), pc.start);
  }
}

TEST(PopMenu, TheWindowKeepsInsideTheLastRowAndColumn) {
  struct Case {
    int row, col, shadow;
    Rect box;
  };
  // For 7 rows by 26 columns, row 18 and column 55 are the last that fit: 18 + 6 = 24 and 55 + 25
  // = 80. Shadow 2 needs two columns more and shadow 4 one. The last case fits exactly and must
  // not move.
  const Case cases[] = {
      {22, 10, 0, {18, 10, 7, 26}},
      {5, 70, 0, {5, 55, 7, 26}},
      {5, 70, 2, {5, 53, 7, 26}},
      {5, 70, 4, {5, 54, 7, 26}},
      {18, 55, 0, {18, 55, 7, 26}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " shadow " << c.shadow);
    MenuPc pc;
    pc.tk.settings.MenuShadow = c.shadow;
    std::string text = StartMenuText();
    pc.user.Key(KeyEnter);
    pc.Pop(c.row, c.col, text);
    EXPECT_EQ(pc.TopBox(), c.box);
    pc.tk.menus.MenuClose(-1);
    EXPECT_EQ(Snapshot(pc.lib.screen), pc.start);
  }
}

TEST(PopMenu, AClickOnTheCloseBoxReadsAsEsc) {
  MenuPc pc;
  std::string text = StartMenuText();
  // Column 12 is the middle of the close box in the top border. Down comes first to show that the
  // current item, 3, is still returned when the menu closes.
  pc.user.Key(KeyDown).Click(5, 12);
  EXPECT_EQ(pc.Pop(5, 10, text), 3);
  EXPECT_EQ(pc.LastKey(), KeyEsc);
  EXPECT_EQ(pc.tk.menus.OpenLevels(), 0);
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
  EXPECT_EQ(Snapshot(pc.lib.screen), pc.start);
}

// The rows of the start menu at (5, 10) are 6 to 10; the separator is row 7.
TEST(MenuPick, TheBarFollowsThePointerWhileTheButtonIsHeld) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> path;  // pressed at the first cell, let go at the last
    int choice;
  };
  // Item k is in row 5 + k. The separator cannot take the bar, so letting go on row 7 picks the
  // item the bar was on last, which is 5 after a press on row 10.
  const Case cases[] = {
      {"let go on another item", {{6, 15}, {9, 20}}, 4},
      {"let go on the separator", {{10, 12}, {7, 12}}, 5},
      {"over the separator to the first", {{8, 15}, {7, 15}, {6, 15}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuPc pc;
    std::string text = StartMenuText();
    pc.user.Move(c.path.front().first, c.path.front().second).Press();
    for (const auto& [row, col] : c.path) pc.user.Move(row, col);
    pc.user.Release();
    EXPECT_EQ(pc.Pop(5, 10, text), c.choice);
    EXPECT_EQ(pc.LastKey(), KeyEnter);
    EXPECT_EQ(Attrs(pc.lib.screen, 5 + c.choice, 11, 1)[0], pc.tk.settings.MenuColour10);
    pc.tk.menus.MenuClose(-1);
  }
}

TEST(MenuPick, LeavingTheRowsWithTheButtonHeldGoesBackToTheKeys) {
  MenuPc pc;
  std::string text = StartMenuText();
  // Row 15 is below the menu, so letting go there picks nothing and the bar stays on item 3. The
  // answer proves it: Up from 3 skips the separator to 1, while Up from 1 would wrap to 5.
  pc.user.Move(8, 15).Press().Move(15, 15).Release().Key(KeyUp).Key(KeyEnter);
  EXPECT_EQ(pc.Pop(5, 10, text), 1);
  pc.tk.menus.MenuClose(-1);
}

TEST(PopMenu, AGreyedItemIsShownGreyAndEnterOnItDoesNothing) {
  MenuPc pc;
  std::string text = StartMenuText();
  // The text is given in the form it has once opened: 4 sets bit 2 in the first flags byte, and
  // the third byte makes item 1 current.
  text.replace(1, 3, std::string({'\x04', '\0', '\1'}));  // item 3 greyed
  // Down can still put the bar on the greyed item. If the first Enter were taken there, the answer
  // would be 3; it is ignored, and the second one picks item 4.
  pc.user.Key(KeyDown).Key(KeyEnter).Key(KeyDown).Key(KeyEnter);
  EXPECT_EQ(pc.Pop(5, 10, text), 4);
  // Column 12 holds the key letter, which is grey as well instead of MenuColour9.
  EXPECT_EQ(Attrs(pc.lib.screen, 8, 12, 3), std::vector<uint8_t>(3, pc.tk.settings.MenuColour8));
  pc.tk.menus.MenuClose(-1);
  EXPECT_EQ(Snapshot(pc.lib.screen), pc.start);
}

TEST(PopMenu, ALevelThatCannotBeShownOpensNothing) {
  // Seventeen items are one more than the two-byte flags word has bits.
  std::string seventeen = "{dh[]";
  for (int i = 0; i < 17; ++i) seventeen += "x:";
  seventeen += "}";
  // The other texts lack the dh mark, the items, the braces, or everything after dh. No input is
  // queued, so the call has to give up before it waits for any.
  for (const std::string& bad : {std::string("{xy[]^A:}"), std::string("{dh[]}"), std::string("^A:"), seventeen,
                                 std::string("{dh")}) {
    SCOPED_TRACE(bad);
    MenuPc pc;
    std::string text = bad;
    EXPECT_EQ(pc.Pop(5, 10, text), 0);
    EXPECT_EQ(text, bad);
    EXPECT_EQ(pc.tk.menus.OpenLevels(), 0);
    EXPECT_EQ(pc.tk.windows.WindowIsOpen(), 0);
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
  }
}

TEST(MenuPalette, TheFirstCallCapturesPaletteZero) {
  TestToolkit t;
  Settings& s = t.tk.settings;
  Menus& menus = t.tk.menus;
  menus.MenuPalette(2);
  EXPECT_EQ(s.MenuColour1, 0x30);
  EXPECT_EQ(s.MenuColour12, 0x0E);
  menus.MenuPalette(9);
  EXPECT_EQ(s.MenuColour2, 0x07);
  EXPECT_EQ(s.MenuColour4, 0x7F);
  menus.MenuPalette(0);
  EXPECT_EQ(s.MenuColour5, 0x0F) << "the start values";
  EXPECT_EQ(s.MenuColour10, 0x0F);
  EXPECT_EQ(s.MenuColour11, 0x7F);

  TestToolkit blank;
  // The zeros are set before this toolkit's first MenuPalette call, so they are what gets captured
  // as palette 0. Asking for it later leaves the colours of palette 3 in place.
  blank.tk.settings.MenuColour1 = 0;
  blank.tk.settings.MenuColour2 = 0;
  blank.tk.menus.MenuPalette(3);
  blank.tk.menus.MenuPalette(0);
  EXPECT_EQ(blank.tk.settings.MenuColour1, 0x50) << "a palette starting with two zeros changes nothing";
}

// A whole session with one menu, keys and mouse through the PC's own input:
// a submenu opened, moved and closed, the menu itself moved, and an item
// picked with the mouse. Closing gives back every cell.
TEST(PopMenu, DrivenByKeysAndMouseItPutsTheScreenBackCellForCell) {
  MenuPc pc;
  Screen& screen = pc.lib.screen;
  std::string text = "{dh[ Menu ]^About:-:^Colours:{dh[]^Standard:^Blue:}^Print setup...:^Quit:}";
  // The menu at (4, 30) is 7 rows by 18 columns, its drag zone columns 35-42;
  // Colours opens a submenu of 4 by 12 at (8, 32), whose drag zone is columns 37-38.
  Rect subAfterDrag, menuAfterDrag;
  // Down skips the separator to Colours, Enter opens its submenu, and the second Down moves to
  // Blue, the 2 that results[1] still holds at the end.
  pc.user.Key(KeyDown).Key(KeyEnter).Key(KeyDown);
  // A window moves as far as the pointer does: 6 rows down and 13 columns right take the submenu
  // from (8, 32) to (14, 45).
  pc.user.Move(8, 37).Press().Move(14, 50).Release().Then([&](pc::Machine&) { subAfterDrag = pc.TopBox(); });
  pc.user.Key(KeyEsc);
  // Each press waits out the dispatcher's repeat time: the zones before it gave the same key, 0.
  pc.user.Wait(6).Move(4, 36).Press().Move(3, 10).Release().Then([&](pc::Machine&) { menuAfterDrag = pc.TopBox(); });
  // The drag before moved the menu one row up and 26 columns left, to (3, 4), so its items are now
  // in rows 4 to 8. The button goes down on About, passes Print setup in row 7 and is let go on
  // Quit, item 5.
  pc.user.Wait(6).Move(4, 12).Press().Move(7, 12).Move(8, 12).Release();
  const int choice = pc.Pop(4, 30, text);
  EXPECT_EQ(subAfterDrag, (Rect{14, 45, 4, 12}));
  EXPECT_EQ(menuAfterDrag, (Rect{3, 4, 7, 18}));
  EXPECT_EQ(choice, 5);
  EXPECT_EQ(pc.LastKey(), KeyEnter);
  EXPECT_EQ(pc.results[0], 5);
  EXPECT_EQ(pc.results[1], 2);
  EXPECT_TRUE(pc.user.done());
  pc.tk.menus.MenuClose(-1);
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
  EXPECT_EQ(Snapshot(screen), pc.start);
}

}  // namespace
}  // namespace toolkit
