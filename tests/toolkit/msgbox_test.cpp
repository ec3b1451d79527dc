/*
 * Runs the question box and the one-button message box on a simulated PC and checks their layout,
 * their answers and the state they leave behind. The box calls return only once the box is
 * answered, so the tests that expect a box queue the user's keys and clicks beforehand, and the
 * layout test also queues a step that reads the screen while the box is up. The screen holds a
 * known pattern before a box opens, and the tests finish by comparing it with a copy of that
 * pattern.
 */
#include "toolkit/msgbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pc/keys.h"
#include "services/keyboard.h"
#include "tests/toolkit/test_toolkit.h"

namespace toolkit {
namespace {

using services::KeyEnter;
using services::KeyEsc;
using services::KeyTab;
using services::TestUser;

const std::string Ten = "0123456789";
const std::string Seventy(70, 'w');

// The base constructor has already run WindowInit when the pattern is drawn, and the copy is taken
// last, so `before` is exactly what a box finds when it opens.
struct BoxPc : TestToolkit {
  explicit BoxPc(pc::MachineConfig config = {}) : TestToolkit(config) {
    FillPattern(lib.screen);
    before = Snapshot(lib.screen);
  }
  // The counts are checked as well as the cells, because a box could restore the picture and still
  // leave a click zone, a window or a dialog level behind.
  void ExpectAllBack() {
    EXPECT_EQ(Snapshot(lib.screen), before);
    EXPECT_EQ(lib.mouse.ZoneCount(), 0);
    EXPECT_EQ(tk.windows.WindowCount(), 0);
    EXPECT_EQ(tk.dialogs.Depth(), 0);
  }
  std::string before;
};

// The interior cells of a box's row: the line centred among blanks.
std::string Centred(const std::string& line, int width) {
  std::string row(static_cast<size_t>(width - 2), ' ');
  // The - 1 turns a column of the box into an offset inside its border. Width 39 with 10
  // characters gives 29 / 2 - 1 = 13 blanks before the text and 14 after it, so an odd blank goes
  // to the right. The line must fit the interior, as a negative offset would make replace throw.
  return row.replace(static_cast<size_t>((width - static_cast<int>(line.size())) / 2 - 1), line.size(), line);
}

TEST(MessageBoxes, AreSizedToTheirLinesAndPlacedAboveTheMiddleOfTheScreen) {
  struct Case {
    const char* what;
    int rows;
    bool question;
    std::string line1, line2;
    Rect box;
  };
  // A box is 6 columns wider than its longer line, but at least 39 for a question and 32 for a
  // message: 40 characters give 46 and 70 give 76. The left column is (80 - width) / 2, so 46
  // gives 17. The top row matches rows / 2 - 4 in whole numbers: 8 on 25 rows, 17 on 43, 21 on 50.
  const Case cases[] = {
      {"a question of two lines of 10", 25, true, Ten, Ten, {8, 20, 9, 39}},
      {"a message of two lines of 10", 25, false, Ten, Ten, {8, 24, 10, 32}},
      {"a question with a line of 70", 25, true, Seventy, "", {8, 2, 9, 76}},
      {"a message with a line of 70", 25, false, "", Seventy, {8, 2, 10, 76}},
      {"a message of empty lines", 25, false, "", "", {8, 24, 10, 32}},
      {"a question on 50 rows", 50, true, "Quit?", Ten + Ten + Ten + Ten, {21, 17, 9, 46}},
      {"a message on 43 rows", 43, false, Ten, "", {17, 24, 10, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pc::MachineConfig config;
    config.rows = c.rows;
    BoxPc pc(config);
    const Settings& s = pc.tk.settings;
    services::Screen& screen = pc.lib.screen;
    const auto [row, col, height, width] = c.box;
    // A message has its title bar on the first interior row, which pushes its lines one row
    // further down than a question's.
    const int firstLine = c.question ? 2 : 3;
    std::vector<std::string> lines, buttons;
    std::vector<uint8_t> interior, titleBar;
    // Runs while the box call below is waiting for input, so the locals captured by reference are
    // still alive. The structured bindings are copied by name because before C++20 a lambda cannot
    // capture them directly.
    pc.user.Then([&, row = row, col = col, width = width](pc::Machine&) {
      ASSERT_EQ(pc.tk.windows.WindowCount(), 1);
      EXPECT_EQ(pc.tk.windows.TopWindow()->box, c.box);
      for (const int r : {firstLine, firstLine + 1}) lines.push_back(Chars(screen, row + r, col + 1, width - 2));
      interior = Attrs(screen, row + firstLine - 1, col + 1, width - 2);
      if (c.question) {
        // For the box at column 20, 39 wide, this is 20 + 19 - 14 = 25, which puts the buttons at
        // 25, 35 and 46. Yes is 7 cells wide and the other two are 8.
        const int x = col + width / 2 - 14;
        for (const int at : {x, x + 10, x + 21}) buttons.push_back(Chars(screen, row + 6, at, at == x ? 7 : 8));
      } else {
        buttons.push_back(Chars(screen, row + 7, col + width / 2 - 4, 8));
        titleBar = Attrs(screen, row + 1, col + 1, width - 2);
        lines.push_back(Chars(screen, row + 1, col + (width - 8) / 2, 8));
      }
    });
    // Queued after the reading step, so the box is still open when the screen is read.
    pc.user.Key(KeyEsc);
    if (c.question) {
      EXPECT_EQ(pc.tk.msgbox.YesNoCancel(" Question ", c.line1, c.line2), AnswerCancel);
    } else {
      pc.tk.msgbox.MsgOk(c.line1, c.line2);
    }
    // A failed ASSERT inside the step leaves only the lambda, so this stops the test before it
    // indexes empty vectors.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], Centred(c.line1, width));
    EXPECT_EQ(lines[1], Centred(c.line2, width));
    EXPECT_EQ(interior, std::vector<uint8_t>(static_cast<size_t>(width - 2), s.MsgColour));
    if (c.question) {
      EXPECT_EQ(buttons, (std::vector<std::string>{"  Yes  ", "   No   ", " Cancel "}));
    } else {
      EXPECT_EQ(buttons, std::vector<std::string>{"   Ok   "});
      EXPECT_EQ(lines[2], s.MsgTitle) << "centred on the title bar";
      EXPECT_EQ(titleBar, std::vector<uint8_t>(static_cast<size_t>(width - 2), s.MsgTitleColour));
    }
    pc.ExpectAllBack();
  }
}

TEST(MessageBoxes, ALineOfMoreThan70CharactersShowsNoBox) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first line" : "second line");
    // 71 characters need 71 + 6 = 77 columns, one more than the widest box, and that width is what
    // comes back. The long line is tried in both positions so that each one has to be measured.
    const std::string longLine(71, 'x');
    const std::string line1 = first ? longLine : "", line2 = first ? "" : longLine;
    BoxPc pc;
    EXPECT_EQ(pc.tk.msgbox.YesNoCancel(" Question ", line1, line2), 77) << "the width, none of the answers";
    pc.tk.msgbox.MsgOk(line1, line2);
    pc.ExpectAllBack();
  }
}

// The question box of two lines of 10 is at (8, 20), 39 columns wide: Yes
// at column 25, No at 35 and Cancel at 46 on row 14; the close box's zone at (8, 20).
TEST(YesNoCancel, EachButtonByKeyAndByMouse) {
  struct Case {
    const char* what;
    std::function<void(TestUser&)> user;
    int answer;
  };
  // The returned lambda outlives this call, so it holds its own copy of the words.
  const auto keys = [](std::vector<uint16_t> words) {
    return [=](TestUser& u) {
      for (const uint16_t word : words) u.Key(word, word == services::KeyShiftTab ? pc::shift::LeftShift : 0);
    };
  };
  const uint16_t y = pc::KeyForChar('y', {}, pc::Layout::Us)->word;
  // Yes has the focus at first and Shift-Tab wraps round from it to Cancel. The Alt words carry
  // the key's scan code in the high byte and no character in the low one. A plain letter is no
  // shortcut: had `y` answered, the Enter after it would be left over.
  const Case cases[] = {
      {"Enter", keys({KeyEnter}), AnswerYes},
      {"Tab, Enter", keys({KeyTab, KeyEnter}), AnswerNo},
      {"Tab, Tab, Enter", keys({KeyTab, KeyTab, KeyEnter}), AnswerCancel},
      {"Shift-Tab, Enter", keys({services::KeyShiftTab, KeyEnter}), AnswerCancel},
      {"Esc", keys({KeyEsc}), AnswerCancel},
      {"Alt+Y", keys({0x1500}), AnswerYes},
      {"Alt+N", keys({0x3100}), AnswerNo},
      {"Alt+C", keys({0x2E00}), AnswerCancel},
      {"a letter, then Enter", keys({y, KeyEnter}), AnswerYes},
      {"a click on Yes", [](TestUser& u) { u.Click(14, 27); }, AnswerYes},
      {"a click on No", [](TestUser& u) { u.Click(14, 37); }, AnswerNo},
      {"a click on Cancel", [](TestUser& u) { u.Click(14, 48); }, AnswerCancel},
      {"a click on the close box", [](TestUser& u) { u.Click(8, 22); }, AnswerCancel},
      {"a click inside, then Enter", [](TestUser& u) { u.Click(10, 30).Key(KeyEnter); }, AnswerYes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxPc pc;
    c.user(pc.user);
    EXPECT_EQ(pc.tk.msgbox.YesNoCancel(" Question ", Ten, Ten), c.answer);
    // Nothing may be left in the script, which shows that the box stayed open until the last step.
    EXPECT_TRUE(pc.user.done());
    pc.ExpectAllBack();
  }
}

TEST(MsgOk, EndsOnEnterOrEscAndLeavesTheTitleSettingsAsTheyWere) {
  struct Case {
    const char* what;
    std::function<void(TestUser&)> user;
  };
  // The box of two lines of 10 is at (8, 24), 32 wide: Ok on row 15 at column 36.
  const Case cases[] = {
      {"Enter", [](TestUser& u) { u.Key(KeyEnter); }},
      {"Esc", [](TestUser& u) { u.Key(KeyEsc); }},
      {"Tab, then Alt+O", [](TestUser& u) { u.Key(KeyTab).Key(0x1800); }},
      {"a click on Ok", [](TestUser& u) { u.Click(15, 39); }},
      {"a click on the close box", [](TestUser& u) { u.Click(8, 26); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxPc pc;
    Settings& s = pc.tk.settings;
    // Values unlike those of the message's own title, so a box that borrowed these settings
    // without putting them back would be noticed.
    s.TitleStyle = 3;
    s.TitleColour = 0x4E;
    c.user(pc.user);
    pc.tk.msgbox.MsgOk(Ten, Ten);
    EXPECT_TRUE(pc.user.done());
    EXPECT_EQ((std::vector<int>{s.TitleStyle, s.TitleColour, s.MsgTitleStyle, s.MsgTitleColour}),
              (std::vector<int>{3, 0x4E, 7, 0x2F}));
    pc.ExpectAllBack();
  }
}

TEST(MessageBoxes, ABoxThatCannotOpenShowsNothingAndAnswersCancel) {
  struct Case {
    const char* what;
    std::function<void(BoxPc&)> prepare;
  };
  // Windows opened with attribute 0 and no shadow draw nothing, so even a full stack leaves the
  // pattern intact. Setting the budget to what is already used leaves no byte for the cells a box
  // has to save.
  const Case cases[] = {
      {"the window stack full",
       [](BoxPc& pc) {
         while (pc.tk.windows.WindowCount() < MaxWindows) pc.tk.windows.OpenWindow(1, 1, 2, 2, 0, 0, 0);
       }},
      {"the string space used up", [](BoxPc& pc) { pc.lib.strings.SetBudget(pc.lib.strings.used()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BoxPc pc;
    c.prepare(pc);
    // Counted after the preparation, since the first case leaves MaxWindows open and the boxes
    // must neither add to them nor close one.
    const int windows = pc.tk.windows.WindowCount();
    EXPECT_EQ(pc.tk.msgbox.YesNoCancel(" Question ", Ten, Ten), AnswerCancel);
    pc.tk.msgbox.MsgOk(Ten, Ten);
    EXPECT_EQ(Snapshot(pc.lib.screen), pc.before);
    EXPECT_EQ(pc.tk.windows.WindowCount(), windows);
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
    EXPECT_EQ(pc.tk.dialogs.Depth(), 0);
    EXPECT_EQ(pc.tk.settings.TitleStyle, 2);
  }
}

}  // namespace
}  // namespace toolkit
