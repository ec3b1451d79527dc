/*
 * Checks the window that shows one procedure's type, parameters, variables and accessibility: its
 * place and contents, the ways to close it, and what happens when it cannot open. InfoWindow
 * returns only after the window has closed, so the user's steps are queued before the call and run
 * while it waits; checks of the open window are therefore steps in that queue. ProcSelection must
 * be set first, as it picks the procedure. Where the window opened, ExpectAllBack then compares
 * the screen and the string space with their state before it.
 */
#include "popup/info_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/keyboard.h"
#include "tests/popup/ide_popup.h"

namespace popup {
namespace {

using services::KeyEnter;
using services::KeyEsc;
using services::KeyTab;
using services::TestUser;
using toolkit::Attrs;
using toolkit::Chars;

// Hides the Top of 3 from ide_popup.h, which places the main window; code inside this unnamed
// namespace finds this one first.
constexpr int Top = 7;  // (25 - 11) div 2
constexpr int Height = 11;

// Columns count from 1, and an odd remainder leaves the spare column on the right: width 55 gives
// 25 / 2 + 1 = 13, with 12 columns before the window and 13 after it.
int LeftFor(int width) { return (80 - width) / 2 + 1; }

// The interior of a window row: blanks with the text from the window's column col.
std::string Interior(int width, int col, const std::string& text) {
  // The text must fit behind col, since replace would otherwise lengthen the row beyond width - 2.
  return std::string(static_cast<size_t>(width - 2), ' ').replace(static_cast<size_t>(col - 1), text.size(), text);
}

TEST(InfoWindow, IsAsWideAsItsParameterLineWithinLimitsCentredAndShowsTheFiveLines) {
  struct Case {
    int16_t entry;
    int width;
    std::string parameters, overflow, type, variables, access;
  };
  // The width is the parameter line plus 6, held between 55 and 78. Plot's 60 characters give 66;
  // Lookup's 82 would need 88, so the window stays at 78 and the line breaks after 74 characters,
  // with "INTEGER)" going to the overflow row.
  const Case cases[] = {
      {InitEntry, 55, "Parameters: ()", "", "Type      : SUB ", "Variables : LOCAL ", "Accessible: PRIVATE "},
      {PlotEntry, 66, "Parameters: (xx AS INTEGER, y AS INTEGER, colour AS INTEGER)", "", "Type      : SUB ",
       "Variables : STATIC ", "Accessible: PRIVATE "},
      {LookupEntry, 78, "Parameters: (table() AS STRING, first AS INTEGER, last AS INTEGER, key AS ", "INTEGER)",
       "Type      : FUNCTION ", "Variables : LOCAL ", "Accessible: PUBLIC "},
      {MaxEntry, 55, "Parameters: (a, b)", "", "Type      : DEF FN ", "Variables : SHARED ",
       "Accessible: PRIVATE "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    PopupPc pc;
    ASSERT_TRUE(pc.RowShows(1, "     File     Edit     Search")) << "over PB's screen";
    pc.popup.ProcSelection = c.entry;
    const int left = LeftFor(c.width);
    const toolkit::Settings& s = pc.tk.settings;
    // A failing ASSERT in this step leaves only the lambda, so the Esc queued after it still comes
    // and InfoWindow can return.
    pc.user
        .Then([&](pc::Machine&) {
          ASSERT_EQ(pc.tk.windows.WindowCount(), 1);
          EXPECT_EQ(pc.tk.windows.TopWindow()->box, (toolkit::Rect{Top, left, Height, c.width}));
          EXPECT_EQ(pc.tk.windows.TopWindow()->shadow, 4) << "the narrow shadow on the right";
          EXPECT_EQ(Chars(pc.lib.screen, Top, left + (c.width - 13) / 2, 13), " INFORMATION ");
          EXPECT_EQ(Attrs(pc.lib.screen, Top + 1, left + 1, c.width - 2),
                    std::vector<uint8_t>(static_cast<size_t>(c.width - 2), s.ChoiceColour6))
              << "the title row";
          EXPECT_EQ(Chars(pc.lib.screen, Top + 1, left + 2, 40), pc.tables.procedure(c.entry).substr(0, 40));
          EXPECT_EQ(Chars(pc.lib.screen, Top + 3, left + 1, c.width - 2), Interior(c.width, 2, c.parameters));
          EXPECT_EQ(Chars(pc.lib.screen, Top + 4, left + 1, c.width - 2), Interior(c.width, 13, c.overflow));
          EXPECT_EQ(Chars(pc.lib.screen, Top + 6, left + 1, c.width - 2), Interior(c.width, 2, c.type));
          EXPECT_EQ(Chars(pc.lib.screen, Top + 7, left + 1, c.width - 2), Interior(c.width, 2, c.variables));
          // Only 21 columns are compared because the Ok button shares this row; "Accessible:
          // PRIVATE " fills them exactly from column 2.
          EXPECT_EQ(Chars(pc.lib.screen, Top + 8, left + 1, 21), Interior(23, 2, c.access));
          EXPECT_EQ(Attrs(pc.lib.screen, Top + 5, left + 1, c.width - 2),
                    std::vector<uint8_t>(static_cast<size_t>(c.width - 2), s.ButtonColour5))
              << "the interior";
          EXPECT_EQ(Chars(pc.lib.screen, Top + 8, left + c.width - 15, 10), "    Ok    ") << "between two blanks";
        })
        .Key(KeyEsc);
    InfoWindow(pc.popup);
    EXPECT_TRUE(pc.user.done());
    pc.ExpectAllBack();
  }
}

TEST(InfoWindow, ClosesOnEscOrEnterAnywhereOrTheCloseBoxAndOnNothingElse) {
  const int left = LeftFor(55);
  struct Case {
    const char* what;
    std::function<void(TestUser&)> close;
  };
  const Case cases[] = {
      {"Esc", [](TestUser& u) { u.Key(KeyEsc); }},
      {"Enter on Ok", [](TestUser& u) { u.Key(KeyEnter); }},
      {"Alt+O", [](TestUser& u) { u.Key(Alt('O')); }},
      {"Enter after a click in the window", [=](TestUser& u) { u.Click(Top + 5, left + 10).Key(KeyEnter); }},
      {"a click on the close box", [=](TestUser& u) { u.Click(Top, left + 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PopupPc pc;
    pc.popup.ProcSelection = InitEntry;
    // Tab only comes back to Ok, the only control; a typed letter means nothing.
    pc.user.Key(KeyTab).Key(Ch('x')).Then([&](pc::Machine&) { EXPECT_EQ(pc.tk.windows.WindowCount(), 1); });
    // Queued last, so the step before it has already seen the window survive Tab and the letter.
    c.close(pc.user);
    InfoWindow(pc.popup);
    EXPECT_TRUE(pc.user.done());
    pc.ExpectAllBack();
  }
}

TEST(InfoWindow, OpensCentredAgainAfterItWasDragged) {
  PopupPc pc;
  pc.popup.ProcSelection = InitEntry;
  const int left = LeftFor(55);
  // Gripped on its top row, the window follows the mouse by 4 rows up and 10 columns right, from
  // row 7, column 13 to row 3, column 23.
  pc.user.Move(Top, left + 20).Press().Move(Top - 4, left + 30).Release();
  pc.user.Then([&](pc::Machine&) {
    EXPECT_EQ(pc.tk.windows.TopWindow()->box, (toolkit::Rect{Top - 4, left + 10, Height, 55}));
  });
  pc.user.Key(KeyEsc);
  InfoWindow(pc.popup);
  pc.user.Then([&](pc::Machine&) {
    EXPECT_EQ(pc.tk.windows.TopWindow()->box, (toolkit::Rect{Top, left, Height, 55}));
  });
  pc.user.Key(KeyEsc);
  InfoWindow(pc.popup);
  EXPECT_TRUE(pc.user.done());
  pc.ExpectAllBack();
}

// Without room in the string space the window cannot open; nothing is
// written into the window below it, and no key is waited for.
TEST(InfoWindow, ThatCannotOpenLeavesTheWindowBelowAsItWas) {
  PopupPc pc;
  pc.popup.ProcSelection = LookupEntry;
  ASSERT_EQ(pc.tk.windows.OpenWindow(2, 5, 20, 70, 0x1F, 2, 0), -1);
  const std::string below = toolkit::Snapshot(pc.lib.screen);
  // The budget equals what is in use, which leaves no room at all; it is set after the lower
  // window has opened, as that one needs string space too.
  pc.lib.strings.SetBudget(pc.lib.strings.used());
  InfoWindow(pc.popup);
  EXPECT_EQ(toolkit::Snapshot(pc.lib.screen), below);
  EXPECT_EQ(pc.tk.windows.WindowCount(), 1);
  EXPECT_EQ(pc.tk.dialogs.Depth(), 0);
}

}  // namespace
}  // namespace popup
