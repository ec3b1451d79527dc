/*
 * Runs the start menu and the about box over the IDE's screen with scripted keys and mouse steps.
 * Both calls return only when their window has closed, so captures and input are queued beforehand
 * and the captured screens are examined afterwards. The menu leaves its chosen item in
 * menuResults[0], and the about box keeps its position in the popup object, which a later opening
 * uses again. After each call ExpectAllBack checks what the window left behind.
 */
#include "popup/start_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/popup/ide_popup.h"

namespace popup {
namespace {

using services::KeyDown;
using services::KeyEnter;
using services::KeyEsc;
using services::KeyF12;
using services::KeyShiftTab;
using services::KeyTab;
using services::TestUser;

// The about box opens centred on 25 rows the first time.
constexpr int AboutTop = 6, AboutLeft = 21;

// Over the IDE with the main program in the editor, the main window where it first opens.
struct MenuPc : IdePopup {
  // The initialiser of ready runs before this body, so PopUpOver is already done when the position
  // is set. The position only has to be there before StartMenu is called.
  MenuPc() {
    popup.MainTop = Top;
    popup.MainLeft = Left;
  }
  // GoogleTest's ASSERT macros cannot be used in a constructor, so the result is kept and each
  // test asserts it first.
  bool ready = PopUpOver(MainFile);
};

TEST(StartMenu, OpensUnderTheMenuBoxWithItsItemsAndTheBarOnTheFirst) {
  MenuPc pc;
  ASSERT_TRUE(pc.ready);
  std::vector<std::string> first, second;
  std::vector<uint8_t> bar;
  // Queued ahead of the keys, so it records the menu before the bar has moved.
  pc.Capture(first);
  // Down steps over the separator; Esc on an item leaves it in the results.
  pc.Keys({KeyDown, KeyDown, KeyEsc});
  StartMenu(pc.popup);
  // The first Down goes from the about item to Options and the second to the item for the IDE. Esc
  // chooses nothing, but the item under the bar is still reported.
  EXPECT_EQ(pc.menuResults[0], GoToIdeItem);
  pc.ExpectAllBack();

  // The rows are indexed below, so a capture that never ran has to stop the test here.
  ASSERT_EQ(first.size(), 25u);
  // Screen rows count from 1 and the vector from 0. Starting at index Left means screen column
  // Left + 1, one column inside the window's edge.
  const auto line = [&](int row) { return first[static_cast<size_t>(row - 1)].substr(Left, 26); };
  EXPECT_EQ(line(Top + 1), "\xDA[\xFE]" + std::string(21, '\xC4') + "\xBF") << "with its close box";
  EXPECT_EQ(line(Top + 2), "\xB3 About Korvex           \xB3");
  EXPECT_EQ(line(Top + 3), "\xB3" + std::string(24, '\xC4') + "\xB3");
  EXPECT_EQ(line(Top + 4), "\xB3 Options                \xB3");
  EXPECT_EQ(line(Top + 5), "\xB3 Go to PowerBASIC       \xB3");
  EXPECT_EQ(line(Top + 6), "\xB3 Cancel             Esc \xB3");
  EXPECT_EQ(line(Top + 7), "\xC0" + std::string(24, '\xC4') + "\xD9");

  // Built afresh, the menu starts on its first item again.
  pc.CaptureAttrs(Top + 2, Left + 2, 1, bar);
  // Enter opens the about box from the menu and Esc closes it.
  pc.Keys({KeyEnter, KeyEsc});
  StartMenu(pc.popup);
  EXPECT_EQ(bar, std::vector<uint8_t>{pc.tk.settings.MenuColour10});
  EXPECT_EQ(pc.menuResults[0], AboutItem);
  pc.ExpectAllBack();
}

TEST(StartMenu, KeysOtherThanEscAndEnterKeepItOpen) {
  MenuPc pc;
  ASSERT_TRUE(pc.ready);
  // The first three keys must leave the menu open, or the final letter would not reach it and
  // choose Cancel.
  pc.Keys({KeyF12, services::KeyLeft, Ch('x'), Ch('c')});
  StartMenu(pc.popup);
  EXPECT_EQ(pc.menuResults[0], CancelItem);
  pc.ExpectAllBack();
}

TEST(AboutBox, ShowsTheProgramItsVersionAndCreditsCentred) {
  MenuPc pc;
  ASSERT_TRUE(pc.ready);
  std::vector<std::string> shown;
  std::vector<uint8_t> interior;
  pc.Capture(shown);
  // The 38 interior columns of one row, starting at the same column as the text compared below.
  pc.CaptureAttrs(AboutTop + 3, AboutLeft + 1, 38, interior);
  pc.Keys({KeyEnter});
  AboutBox(pc.popup);
  EXPECT_EQ(pc.popup.AboutTop, AboutTop);
  EXPECT_EQ(pc.popup.AboutLeft, AboutLeft);
  EXPECT_EQ(pc.tk.settings.ShadowStyle, 4);
  pc.ExpectAllBack();

  ASSERT_EQ(shown.size(), 25u);
  // The row is an offset from the top border, so inside(2) is screen row 8. The width explains the
  // padding: 16 + 6 + 16 and 13 + 12 + 13 are both 38.
  const auto inside = [&](int row) { return shown[static_cast<size_t>(AboutTop + row - 1)].substr(AboutLeft, 38); };
  EXPECT_NE(shown[AboutTop - 1].find(" ABOUT "), std::string::npos);
  EXPECT_EQ(inside(2), std::string(16, ' ') + "Korvex" + std::string(16, ' '));
  EXPECT_EQ(inside(4), std::string(13, ' ') + "Version 2.00" + std::string(13, ' '));
  EXPECT_EQ(inside(5), std::string(9, ' ') + std::string(shell::SignatureText) + std::string(9, ' '));
  EXPECT_NE(inside(7).find_first_not_of(' '), std::string::npos) << "the credit line";
  EXPECT_EQ(shown[static_cast<size_t>(AboutTop + 10 - 1)].substr(AboutLeft + 16 - 1, 8), "   Ok   ");
  EXPECT_EQ(interior, std::vector<uint8_t>(38, pc.tk.settings.ButtonColour5));
}

TEST(AboutBox, ClosesOnAnyKeyButTabAndOnAClickOnOkOrTheCloseBox) {
  struct Case {
    const char* what;
    // Only queues input. The steps take effect once AboutBox runs.
    std::function<void(TestUser&)> steps;
  };
  // Tab and Shift-Tab must keep the box open, so their case ends with a letter to close it. The
  // button's 8 columns start at AboutLeft + 16, which puts the click at AboutLeft + 19 on its
  // caption.
  const Case cases[] = {
      {"Enter", [](TestUser& u) { u.Key(KeyEnter); }},
      {"Esc", [](TestUser& u) { u.Key(KeyEsc); }},
      {"Tab and Shift-Tab, then a letter",
       [](TestUser& u) { u.Key(KeyTab).Key(KeyShiftTab, pc::shift::LeftShift).Key(Ch('x')); }},
      {"F12", [](TestUser& u) { u.Key(KeyF12); }},
      {"a click on Ok", [](TestUser& u) { u.Click(AboutTop + 10, AboutLeft + 19); }},
      {"a click on the close box", [](TestUser& u) { u.Click(AboutTop, AboutLeft + 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuPc pc;
    ASSERT_TRUE(pc.ready);
    c.steps(pc.user);
    AboutBox(pc.popup);
    pc.ExpectAllBack();
  }
}

TEST(AboutBox, ReopensWhereItWasDragged) {
  MenuPc pc;
  ASSERT_TRUE(pc.ready);
  // From the start menu's first item: dragged by its top border, then closed.
  pc.Keys({Ch('a')});
  // Grabbed at row 6, column 31 and released at row 11, column 24: the box moves 5 rows down and 7
  // columns left.
  pc.user.Move(AboutTop, AboutLeft + 10).Press().Move(AboutTop + 5, AboutLeft + 3).Release();
  pc.Keys({KeyEnter});
  StartMenu(pc.popup);
  EXPECT_EQ(pc.popup.AboutTop, AboutTop + 5);
  EXPECT_EQ(pc.popup.AboutLeft, AboutLeft - 7);
  pc.ExpectAllBack();

  std::vector<std::string> shown;
  pc.Capture(shown);
  pc.Keys({KeyEsc});
  // Opened directly this time, with the same popup object, so the position comes from the drag and
  // not from the centring.
  AboutBox(pc.popup);
  ASSERT_EQ(shown.size(), 25u);
  // The name stands two rows below the new top border, and the text is cut from one column inside
  // the new left edge.
  EXPECT_NE(shown[AboutTop + 5 + 2 - 1].substr(AboutLeft - 7, 38).find("Korvex"), std::string::npos);
  pc.ExpectAllBack();
}

}  // namespace
}  // namespace popup
