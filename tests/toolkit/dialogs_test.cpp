/*
 * Runs dialogs on a simulated machine and compares what reaches the screen, the mouse zones, the
 * string space and the variables bound to the controls. A test opens a dialog, adds controls,
 * which are numbered from 1 in the order they are added, queues keys and mouse actions on the
 * simulated user and then calls DialogRun to consume them. One DialogRun call is one step: it
 * answers with a control number or 0, while LastKey and the DialogKey setting tell how the step
 * ended. Controls and dialogs stay bound to the variables passed by reference, so these have to
 * outlive the steps. Tests that close their outermost dialog finish by comparing the machine with
 * its state before the first one opened.
 */
#include "toolkit/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/pc/keys.h"
#include "services/keyboard.h"
#include "tests/toolkit/test_toolkit.h"

namespace toolkit {
namespace {

using services::KeyDown;
using services::KeyEnter;
using services::KeyEsc;
using services::KeyLeft;
using services::KeyRight;
using services::KeyShiftTab;
using services::KeySpace;
using services::KeyTab;
using services::KeyUp;
using services::Screen;
using services::TestUser;

// The tests' framed dialog: 16 x 50 at (4, 10).
constexpr int Top = 4, Left = 10, Height = 16, Width = 50;
constexpr int Pause = 20;  // ticks after a single click, so that it is no double click

// Gives the key word, scan code and character together, that the US layout produces for ch. The
// lookup result is dereferenced directly, so ch has to be a character this layout can type.
uint16_t Ch(char ch) { return pc::KeyForChar(static_cast<unsigned char>(ch), {}, pc::Layout::Us)->word; }
// An Alt combination has its code in the high byte and 0 where a character would be: Alt+N is
// 3100h. Captions yield the same words as hot keys, so the result serves both as input and as the
// expected key of a zone.
uint16_t Alt(char letter) { return static_cast<uint16_t>(AltCode(static_cast<uint8_t>(letter)) << 8); }

// Records screen and string space before any dialog opens, which gives ExpectAllBack its
// reference. Everything a test changes afterwards has to be undone by DialogClose for that
// comparison to hold.
struct DialogPc : TestToolkit {
  explicit DialogPc(pc::MachineConfig config = {}) : TestToolkit(config) {
    // The pattern has to be on the screen before the snapshot is taken. Over a patterned
    // background a cell that a closing dialog failed to restore differs from the snapshot, which
    // it might not on a blank screen.
    FillPattern(lib.screen);
    before = Snapshot(lib.screen);
    usedBefore = lib.strings.used();
  }
  Dialogs& dialogs() { return tk.dialogs; }
  Screen& screen() { return lib.screen; }
  uint16_t LastKey() { return lib.keys.LastKey(); }
  void Type(std::string_view text) {
    for (const char ch : text) user.Key(Ch(ch));
  }
  // Shift+Tab is sent with the left Shift key held down, the other keys with no shift state.
  void Keys(const std::vector<uint16_t>& keys) {
    for (const uint16_t key : keys) user.Key(key, key == KeyShiftTab ? pc::shift::LeftShift : 0);
  }
  // DialogOpen answers -1 for a dialog that opened and 0 for one that could not. A failing ASSERT
  // in this helper leaves only the helper, so the calling test goes on.
  void Open() { ASSERT_EQ(dialogs().DialogOpen(row, col, Height, Width, " Test ", 1), -1); }
  // Nothing of the dialog is left: screen, zones, windows, string space.
  void ExpectAllBack() {
    EXPECT_EQ(Snapshot(lib.screen), before);
    EXPECT_EQ(lib.mouse.ZoneCount(), 0);
    EXPECT_EQ(tk.windows.WindowCount(), 0);
    // Compared with the amount recorded at the start rather than with 0, since the toolkit may
    // hold strings of its own.
    EXPECT_EQ(lib.strings.used(), usedBefore);
    EXPECT_EQ(dialogs().Depth(), 0);
  }
  // The open dialog stays bound to these two: dragging it writes the new position here. They are
  // members so that they live as long as the dialog does.
  int16_t row = Top, col = Left;
  std::string before;
  size_t usedBefore = 0;
};

TEST(DialogOpen, ARowOrColumnOf0IsCentredAndTheWindowHasTitleCloseBoxAndZones) {
  struct Case {
    int rows;
    int16_t row, col;
    int height, width;
    int16_t top, left;
  };
  // The centred row is (rows - height) / 2, rounded down, and the centred column (80 - width) / 2
  // + 1. For 19 x 48 on 25 rows that is 6 / 2 = 3 and 32 / 2 + 1 = 17; on 50 rows the row becomes
  // 31 / 2 = 15. A coordinate other than 0, such as row 6 or column 30, is kept, and each of the
  // two is treated on its own.
  const Case cases[] = {
      {25, 0, 0, 19, 48, 3, 17},
      {50, 0, 0, 19, 48, 15, 17},
      {25, 6, 0, 11, 55, 6, 13},
      {25, 0, 30, 13, 40, 6, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.row << "," << c.col);
    pc::MachineConfig config;
    config.rows = c.rows;
    DialogPc pc(config);
    int16_t row = c.row, col = c.col;
    EXPECT_EQ(pc.dialogs().DialogOpen(row, col, c.height, c.width, " Test ", 1), -1);
    // The position worked out for a 0 is written back to the caller's variables.
    EXPECT_EQ(row, c.top);
    EXPECT_EQ(col, c.left);
    ASSERT_EQ(pc.tk.windows.WindowCount(), 1);
    EXPECT_EQ(pc.tk.windows.TopWindow()->box, (Rect{c.top, c.left, c.height, c.width}));
    EXPECT_EQ(pc.screen().CharAt(c.top, c.left), 0xC9) << "frame style 2";
    EXPECT_EQ(Chars(pc.screen(), c.top, c.left + 1, 3), "[\xFE]");
    // 6 is the length of the title with its blanks. At width 48 it starts (48 - 6) / 2 = 21
    // columns right of the corner.
    const int titleCol = c.left + (c.width - 6) / 2;
    EXPECT_EQ(Chars(pc.screen(), c.top, titleCol, 6), " Test ");
    EXPECT_EQ(pc.screen().AttrAt(c.top, titleCol + 1), pc.tk.settings.TitleColour);
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 3);
    // The interior leaves out the frame on all four sides, hence one row and column in and 2 less
    // in height and width.
    EXPECT_EQ(ZoneRect(pc.lib.mouse, 3), (std::vector<int>{c.top + 1, c.left + 1, c.height - 2, c.width - 2, 0}))
        << "a click inside that hits no control gives key 0";
    EXPECT_EQ(pc.dialogs().Depth(), 1);
    EXPECT_EQ(pc.lib.settings.ScrollTrackAttr, pc.tk.settings.ScrollColour);
    EXPECT_EQ(pc.lib.settings.ScrollArrowAttr, pc.tk.settings.ArrowColour);
  }
}

TEST(DialogOpen, ABlankFrameGetsASolidTitleRowAndNoFrameNoWindow) {
  DialogPc pc;
  pc.tk.settings.FrameStyle = 0;
  pc.Open();
  // With FrameStyle 0 the whole top row takes the title's colour, not just the cells of the title
  // text.
  std::vector<uint8_t> titleRow(Width, pc.tk.settings.TitleColour);
  // Index 2 is the mark between the brackets, after the border cell and the opening bracket. The
  // title's background half is kept and only the foreground half is replaced.
  titleRow[2] = (pc.tk.settings.TitleColour & 0xF0) | 0x0A;  // the close box's light green mark
  EXPECT_EQ(Attrs(pc.screen(), Top, Left, Width), titleRow);

  // A last argument of 0 gives a dialog without window or frame. It still counts as open, but with
  // neither drag zone nor close box its interior becomes zone 1 instead of 3.
  DialogPc bare;
  EXPECT_EQ(bare.dialogs().DialogOpen(bare.row, bare.col, Height, Width, " Test ", 0), -1);
  EXPECT_EQ(Snapshot(bare.screen()), bare.before);
  EXPECT_EQ(bare.tk.windows.WindowCount(), 0);
  EXPECT_EQ(ZoneRect(bare.lib.mouse, 1), (std::vector<int>{Top + 1, Left + 1, Height - 2, Width - 2, 0}));
}

// The caption's zone, the dialog's fourth after the drag zone, the close box
// and the interior, covers the caption and its control.
TEST(DialogControls, ACaptionsZoneCoversTheCaptionAndItsControl) {
  struct Case {
    const char* what;
    std::function<int(Dialogs&, int16_t&, std::string&, std::span<const std::string>)> add;
    std::vector<int> zone;  // relative row and column, height, width, key
  };
  // A zone runs from the caption's left column to the right end of whichever reaches further,
  // caption or control. Caption widths count the caret: "^Name" is 5 wide, and a field to its left
  // adds nothing. Of a field width only the low byte counts, so 105h acts as 5: from column 3, a
  // field at column 6 ends after 3 + 5 = 8 columns.
  const Case cases[] = {
      {"a radio group below its caption",
       [](Dialogs& d, int16_t& v, std::string&, auto) {
         // The widest entry, "^Alphabetical", has 13 characters with its caret, and 5 more for the
         // mark make 18. One caption row and two entries give the height of 3.
         return d.DialogRadio(2, 3, "^Sorting:", 3, 3, "^Alphabetical:^Logic", v);
       },
       {2, 3, 3, 18, Alt('S')}},
      {"a check group right of a long caption",
       [](Dialogs& d, int16_t& v, std::string&, auto) {
         // Caption and group share a row, so the height is 1. The group starts 27 columns right of
         // the caption and is 10 + 5 = 15 wide, which makes 42.
         return d.DialogCheck(2, 3, "^Include-files and more:", 2, 30, "Display   ", v);
       },
       {2, 3, 1, 42, Alt('I')}},
      {"an input line wider than FieldWidthMax",
       [](Dialogs& d, int16_t&, std::string& t, auto) {
         // The field counts with the columns it shows, not with the 65 characters it may hold.
         // These 25 columns are more than the caption's 20 and so decide the width.
         return d.DialogInput(5, 3, "$INCLUDE-^Directory:", 6, 3, 65, t);
       },
       {5, 3, 2, 25, Alt('D')}},
      {"an input line narrower than its caption",
       [](Dialogs& d, int16_t&, std::string& t, auto) {
         // The caption has 18 visible characters and a caret. These 19 exceed the field's 10
         // columns.
         return d.DialogInput(5, 3, "^Headers-Directory:", 6, 3, 10, t);
       },
       {5, 3, 2, 19, Alt('H')}},
      {"an input line whose width has a high byte",
       [](Dialogs& d, int16_t&, std::string& t, auto) { return d.DialogInput(5, 3, "^X", 5, 6, 0x105, t); },
       {5, 3, 1, 8, Alt('X')}},
      {"an input line left of its caption",
       [](Dialogs& d, int16_t&, std::string& t, auto) { return d.DialogInput(3, 20, "^Name", 3, 10, 3, t); },
       {3, 20, 1, 5, Alt('N')}},
      {"an open list and its scroll bar",
       [](Dialogs& d, int16_t& v, std::string&, auto items) {
         // One caption row and the 6 of ListRows make 7 rows; the scroll bar adds one column to
         // the 40.
         return d.DialogList(2, 2, "^Functions", 3, 2, 40, items, v, 0);
       },
       {2, 2, 7, 41, Alt('F')}},
      {"a drop-down list",
       [](Dialogs& d, int16_t& v, std::string&, auto items) {
         // Closed, a drop-down list takes a single row below its caption, whatever ListRows says.
         return d.DialogList(2, 2, "^Include-files ...", 3, 2, 40, items, v, 1);
       },
       {2, 2, 2, 41, Alt('I')}},
      {"a drop-down flag whose low byte is 0",
       [](Dialogs& d, int16_t& v, std::string&, auto items) {
         // Only the low byte of the flag decides, so 100h gives the same open list as 0.
         return d.DialogList(2, 2, "^Functions", 3, 2, 40, items, v, 0x100);
       },
       {2, 2, 7, 41, Alt('F')}},
  };
  const std::vector<std::string> items = {"One", "Two", ""};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogPc pc;
    pc.tk.settings.ListRows = 6;
    pc.Open();
    int16_t value = 1;
    std::string text = "text";
    EXPECT_EQ(c.add(pc.dialogs(), value, text, items), 1);
    std::vector<int> zone = c.zone;
    // Control coordinates count the dialog's corner as 0. Row 2 therefore lies on screen row 4 + 2
    // = 6, with no 1 to subtract.
    zone[0] += Top;
    zone[1] += Left;
    EXPECT_EQ(ZoneRect(pc.lib.mouse, 4), zone);
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 4);
  }
}

TEST(DialogControls, NoneIsAddedPastFiftyNorWithACaptionThatCannotBeAFocusStop) {
  DialogPc pc;
  pc.Open();
  // A stop's caption may have 29 characters at most. The refused button uses up no number, as the
  // loop below still starts at 1.
  EXPECT_EQ(pc.dialogs().DialogButton(2, 2, std::string(30, 'a')), 0);
  for (int n = 1; n <= MaxControls; ++n) ASSERT_EQ(pc.dialogs().DialogButton(2, 2, "^Ok"), n);
  const std::string full = Snapshot(pc.screen());
  int16_t mask = 0;
  EXPECT_EQ(pc.dialogs().DialogCheck(5, 2, "^More", 6, 2, "^A", mask), 0);
  // The refusal comes before anything is drawn, so neither the caption nor the check box shows up
  // on the screen.
  EXPECT_EQ(Snapshot(pc.screen()), full);
  EXPECT_EQ(pc.dialogs().ControlCount(), MaxControls);
  EXPECT_EQ(pc.tk.focus.table().count, MaxControls);
}

TEST(DialogControls, PushButtonsTakeTheButtonColoursInForceWhenTheDialogOpens) {
  DialogPc pc;
  pc.tk.settings.ButtonColour1 = 0x4F;
  pc.tk.settings.ButtonColour2 = 0x4E;
  pc.Open();
  pc.dialogs().DialogButton(6, 10, "^Ok");
  // The text starts one cell right of the button's column. The four cells are a blank, the hot O
  // in ButtonColour2, the k and another blank.
  EXPECT_EQ(Attrs(pc.screen(), Top + 6, Left + 10, 4), (std::vector<uint8_t>{0x4F, 0x4E, 0x4F, 0x4F}));
}

TEST(DialogClose, GivesBackTheScreenTheZonesAndTheStringSpace) {
  DialogPc pc;
  pc.Open();
  int16_t choice = 1, mask = 1, selection = 2;
  std::string text = "text";
  const std::vector<std::string> items = {"One", "Two", ""};
  pc.dialogs().DialogRadio(2, 2, "^Sort:", 3, 2, "^Alpha:^Logic", choice);
  pc.dialogs().DialogCheck(2, 25, "^Show:", 3, 25, "^Include", mask);
  pc.dialogs().DialogInput(6, 2, "^Name:", 6, 9, 20, text);
  pc.dialogs().DialogList(8, 2, "^List:", 9, 2, 20, items, selection, 1);
  pc.dialogs().DialogButton(12, 20, " ^Ok ");
  // Saved values are part of the test, so that whatever is kept for DialogRestoreValues has to be
  // given back on closing too.
  pc.dialogs().DialogSaveValues();
  pc.dialogs().DialogClose();
  pc.ExpectAllBack();
}

TEST(DialogRun, AnInputLineFirstStartsEditingAndTabLeavesItOnlyInInsertMode) {
  struct Case {
    const char* what;
    int insert;
    std::vector<uint16_t> keys;
    std::string text;
    uint16_t dialogKey;
  };
  // With insert on, x replaces the preselected "ab" and Tab ends the run. With insert off, Tab
  // stays in the line, y lands behind "ab" and it takes Enter to leave.
  const Case cases[] = {
      {"insert on", 1, {Ch('x'), KeyTab}, "x", KeyTab},
      {"insert off", 0, {KeyTab, Ch('y'), KeyEnter}, "aby", KeyEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogPc pc;
    pc.lib.keys.SetInsert(c.insert);
    std::vector<int> cursor;
    pc.lib.screen.SetHostProcedures({[&](int& flag) { cursor.push_back(flag); }, {}});
    // 2 differs from both 0 and 1, so the recorded sequence shows which cursor call came from this
    // setting.
    pc.tk.settings.EditCursor = 2;
    pc.Open();
    std::string text = "ab";
    pc.dialogs().DialogInput(2, 2, "^Name:", 2, 9, 10, text);
    pc.dialogs().DialogButton(6, 10, " ^Ok ");
    pc.Keys(c.keys);
    EXPECT_EQ(pc.dialogs().DialogRun(), 1);
    // LastKey says Enter even where Tab ended the line. The key really pressed is kept in
    // DialogKey, from which the next step learns where to go.
    EXPECT_EQ(pc.LastKey(), KeyEnter);
    EXPECT_EQ(pc.tk.settings.DialogKey, c.dialogKey);
    EXPECT_EQ(text, c.text) << "blanks trimmed";
    // Stops the test before the three elements are read from a shorter vector.
    ASSERT_GE(cursor.size(), 3u);
    EXPECT_EQ((std::vector<int>{cursor[0], cursor[1], cursor[2]}), (std::vector<int>{0, 2, 1}))
        << "hidden for the step, then as EditCursor says before the line runs, then shown by the editor";
    // Unused cells of the field hold character 0, not a blank: "x" is followed by three zeros.
    EXPECT_EQ(Chars(pc.screen(), Top + 2, Left + 9, 4), c.text + std::string(4 - c.text.size(), '\0'));
    pc.user.Key(KeyEnter);
    EXPECT_EQ(pc.dialogs().DialogRun(), 2) << "the next step moves on";
  }
}

TEST(DialogRun, AnInputLineShowsFieldWidthMaxCharactersAndKeepsAtMostItsWidth) {
  DialogPc pc;
  pc.tk.settings.FieldWidthMax = 42;
  pc.Open();
  std::string text;
  // Running through the alphabet makes a shifted or wrongly cut text visible, which a repeated
  // letter would hide.
  for (int i = 0; i < 70; ++i) text += static_cast<char>('A' + i % 26);
  const std::string given = text;
  const int row = Top + 3, col = Left + 2;
  // Has to be read before the control is drawn, to show that the 43rd cell is left as it was.
  const uint8_t beyond = pc.screen().AttrAt(row, col + 42);
  pc.dialogs().DialogInput(2, 2, "^Dir:", 3, 2, 65, text);
  EXPECT_EQ(Chars(pc.screen(), row, col, 42), given.substr(0, 42));
  EXPECT_EQ(Attrs(pc.screen(), row, col, 42), std::vector<uint8_t>(42, pc.tk.settings.FieldTextColour));
  EXPECT_EQ(pc.screen().AttrAt(row, col + 42), beyond);
  // Text longer than the width is cut once the line has run: of 70 characters 65 remain, although
  // only 42 were visible.
  pc.user.Key(KeyEnter);
  pc.dialogs().DialogRun();
  EXPECT_EQ(text, given.substr(0, 65));
}

TEST(DialogRun, EscKeepsTheEditedTextAndDialogRestoreValuesBringsTheSavedOneBack) {
  DialogPc pc;
  pc.Open();
  std::string name = "old";
  int16_t mask = 1;
  pc.dialogs().DialogInput(2, 2, "^Name:", 2, 9, 20, name);
  pc.dialogs().DialogCheck(4, 2, "^Show:", 5, 2, "^A:^B", mask);
  pc.dialogs().DialogButton(10, 10, " ^Ok ");
  pc.dialogs().DialogSaveValues();
  // The line starts with its text selected, so the first letter replaces "old" instead of being
  // added to it.
  pc.Type("new");
  pc.user.Key(KeyEsc);
  EXPECT_EQ(pc.dialogs().DialogRun(), 1);
  EXPECT_EQ(pc.LastKey(), KeyEsc);
  EXPECT_EQ(pc.tk.settings.DialogKey, KeyEsc);
  EXPECT_EQ(name, "new");

  mask = 3;
  // Restoring by number touches that control alone: the name goes back to "old" and the mask keeps
  // its 3.
  pc.dialogs().DialogRestoreValues(1);
  EXPECT_EQ(name, "old");
  EXPECT_EQ(mask, 3);
  for (const int n : {3, 0, 4, -2}) pc.dialogs().DialogRestoreValues(n);  // a push button, or no control
  EXPECT_EQ(mask, 3);
  name = "changed";
  pc.dialogs().DialogSaveValues();  // the values are kept once per dialog
  // -1 restores all controls. It brings back "old" and 1, the values at the first
  // DialogSaveValues, and not "changed" and 3 from the second call.
  pc.dialogs().DialogRestoreValues(-1);
  EXPECT_EQ(name, "old");
  EXPECT_EQ(mask, 1);

  DialogPc unsaved;
  unsaved.Open();
  unsaved.dialogs().DialogInput(2, 2, "^Name:", 2, 9, 20, name);
  unsaved.dialogs().DialogRestoreValues(-1);
  EXPECT_EQ(name, "old") << "nothing to restore without DialogSaveValues";
}

// Controls: radio groups A and C around control 2, an input line or a radio
// group B, which has the focus when the key in question ends its run.
TEST(DialogRun, TheKeyThatEndsAControlsRunSaysWhereTheNextStepGoes) {
  struct Case {
    uint16_t key;
    bool inputLine;
    int answer;  // of the step the key ends
    uint16_t lastKey;
    int next;  // the control the next step runs
  };
  // Tab, Enter, Down and Right send the next step forward to 3, Shift+Tab, Up and Left back to 1.
  // For all of these LastKey reads Enter, and only DialogKey tells them apart. Esc and F5 are
  // passed on as they are and leave the focus on 2. The hot key of another control makes that
  // control the answer of the step it ends, and the next step runs it.
  const Case cases[] = {
      {KeyTab, true, 2, KeyEnter, 3},
      {KeyEnter, true, 2, KeyEnter, 3},
      {KeyDown, true, 2, KeyEnter, 3},
      {KeyRight, false, 2, KeyEnter, 3},
      {KeyShiftTab, true, 2, KeyEnter, 1},
      {KeyUp, true, 2, KeyEnter, 1},
      {KeyLeft, false, 2, KeyEnter, 1},
      {KeyEsc, true, 2, KeyEsc, 2},
      {services::KeyF5, true, 2, services::KeyF5, 2},
      {Alt('C'), true, 3, Alt('C'), 3},
      {Alt('A'), false, 1, Alt('A'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.key << (c.inputLine ? " in an input line" : " in a group"));
    DialogPc pc;
    pc.Open();
    int16_t a = 1, b = 1, groupC = 1;
    std::string text = "text";
    pc.dialogs().DialogRadio(2, 2, "^A", 3, 2, "One:Two", a);
    if (c.inputLine) {
      pc.dialogs().DialogInput(6, 2, "^B", 7, 2, 10, text);
    } else {
      pc.dialogs().DialogRadio(6, 2, "^B", 7, 2, "One:Two", b);
    }
    pc.dialogs().DialogRadio(10, 2, "^C", 11, 2, "One:Two", groupC);
    // Without this call the first step would run control 1, where the focus starts.
    pc.dialogs().DialogFocus(2);
    pc.Keys({c.key});
    EXPECT_EQ(pc.dialogs().DialogRun(), c.answer);
    EXPECT_EQ(pc.LastKey(), c.lastKey);
    EXPECT_EQ(pc.tk.settings.DialogKey, c.key);
    // Esc ends the following step at once and moves nothing, so its answer names the control that
    // had the focus.
    pc.user.Key(KeyEsc);
    EXPECT_EQ(pc.dialogs().DialogRun(), c.next);
  }
}

TEST(DialogRun, DialogFocusAndDialogEnableSteerTheNextStep) {
  DialogPc pc;
  pc.Open();
  int16_t a = 1, b = 1, c = 1;
  pc.dialogs().DialogRadio(2, 2, "^A", 3, 2, "One:Two", a);
  pc.dialogs().DialogRadio(6, 2, "^B", 7, 2, "One:Two", b);
  pc.dialogs().DialogRadio(10, 2, "^C", 11, 2, "One:Two", c);
  // Tab only ends the run of control 1 here. The move is carried out at the start of the next
  // step, which lets the program intervene in between.
  pc.user.Key(KeyTab);
  EXPECT_EQ(pc.dialogs().DialogRun(), 1);
  // Setting the focus cancels the pending move to control 2.
  pc.dialogs().DialogFocus(1);
  pc.user.Key(KeyTab);
  EXPECT_EQ(pc.dialogs().DialogRun(), 1) << "the focus stayed for this step";
  // The second Tab is still pending. Its move from 1 would reach 2, which is now disabled, and so
  // goes on to 3.
  pc.dialogs().DialogEnable(2, 0);
  pc.user.Key(KeyEsc);
  EXPECT_EQ(pc.dialogs().DialogRun(), 3) << "past the disabled control";
  // An unknown number is ignored. As Esc left no move pending, the focus is still on 3.
  pc.dialogs().DialogFocus(9);  // no such control
  pc.user.Key(KeyEsc);
  EXPECT_EQ(pc.dialogs().DialogRun(), 3);
}

TEST(DialogRun, ControlsShowWhatTheProgramPutInTheirVariablesBetweenSteps) {
  DialogPc pc;
  pc.Open();
  int16_t choice = 1;
  std::string text = "first";
  pc.dialogs().DialogRadio(2, 2, "^Sort:", 3, 2, "^Alpha:^Logic", choice);
  pc.dialogs().DialogInput(6, 2, "^Name:", 6, 9, 10, text);
  pc.dialogs().DialogButton(10, 10, " ^Ok ");
  // The focus is on the button, so neither of the changed controls runs in this step. Their new
  // contents can only come from the redrawing at its start.
  pc.dialogs().DialogFocus(3);
  choice = 2;
  text = "second";
  std::string marks, shown;
  // The callback runs when the user's queue reaches it, while DialogRun waits for a key. The
  // screen is thus read during the step and not after it.
  pc.user.Then([&](pc::Machine&) {
    // Rows 3 and 4 hold the two entries of the group. With choice at 2 the first has a blank in
    // the mark column and the second a bullet, character 07h.
    for (const int line : {3, 4}) marks += Chars(pc.screen(), Top + line, Left + 2 + MarkColumn, 1);
    shown = Chars(pc.screen(), Top + 6, Left + 9, 6);
  });
  pc.user.Key(KeyEnter);
  EXPECT_EQ(pc.dialogs().DialogRun(), 3);
  EXPECT_EQ(marks, " \x07");
  EXPECT_EQ(shown, "second");
}

TEST(DialogRun, EnterOnAPushButtonAnswersAtOnceAndTheNextStepStaysOnIt) {
  DialogPc pc;
  pc.Open();
  pc.dialogs().DialogButton(6, 10, " ^Yes ");
  pc.dialogs().DialogButton(6, 20, " ^No ");
  // A stale Tab that would normally send the next step on. A push button answers without running a
  // control, so the value is neither replaced nor acted on, and the next step is still on button
  // 1.
  pc.tk.settings.DialogKey = KeyTab;
  pc.user.Key(KeyEnter);
  EXPECT_EQ(pc.dialogs().DialogRun(), 1);
  EXPECT_EQ(pc.LastKey(), KeyEnter);
  EXPECT_EQ(pc.tk.settings.DialogKey, KeyTab) << "no control ran";
  pc.user.Key(KeyEsc);
  EXPECT_EQ(pc.dialogs().DialogRun(), 1);
  EXPECT_EQ(pc.LastKey(), KeyEsc);
}

TEST(DialogRun, WithNoControlToFocusAStepIsOneKey) {
  DialogPc pc;
  pc.Open();
  pc.dialogs().DialogButton(10, 10, " ^Ok ");
  // The only control is disabled, so the step has nothing to focus. It waits for one key, leaves
  // it in LastKey and answers 0.
  pc.dialogs().DialogEnable(1, 0);
  pc.user.Key(KeyEsc);
  EXPECT_EQ(pc.dialogs().DialogRun(), 0);
  EXPECT_EQ(pc.LastKey(), KeyEsc);
}

// A dialog with an input line "^Name:" and a push button, grabbed on its top
// border at column 30 and let go at (7, 35): three rows down, five columns right.
TEST(DialogDrag, MovesTheControlsAndThePositionOfTheProgram) {
  struct Case {
    const char* what;
    int focus;
    std::function<void(TestUser&)> then;  // what the user does at the new place
  };
  // The drag goes from (4, 30) to (7, 35), so each cell of the dialog moves by 3 rows and 5
  // columns.
  const auto atNewPlace = [](int row, int col) { return services::Cell{row + 3, col + 5}; };
  const services::Cell caption = atNewPlace(Top + 2, Left + 2);
  const Case cases[] = {
      {"while a push button waits", 2,
       [=](TestUser& u) { u.Click(caption.row, caption.col).Key(Ch('z')).Key(KeyEnter); }},
      {"while an input line is edited", 1, [](TestUser& u) { u.Key(Ch('z')).Key(KeyEnter); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogPc pc;
    pc.Open();
    std::string name = "old";
    pc.dialogs().DialogInput(2, 2, "^Name:", 2, 9, 20, name);
    pc.dialogs().DialogButton(6, 10, " ^Ok ");
    pc.dialogs().DialogFocus(c.focus);
    // Column 30 lies on the top border between the close box, which ends at column 13, and the
    // title, which starts at column 32.
    pc.user.Move(Top, 30).Press().Move(7, 35).Release();
    c.then(pc.user);
    // The first case needs further steps to get from the button into the line. The position is
    // therefore compared right after this step, and the loop below runs on until the typed z has
    // arrived.
    pc.dialogs().DialogRun();
    EXPECT_EQ(pc.row, 7) << "moved in the step of the drag";
    EXPECT_EQ(pc.col, 15);
    while (name != "z") pc.dialogs().DialogRun();
    EXPECT_EQ(pc.tk.windows.TopWindow()->box, (Rect{7, 15, Height, Width}));
    EXPECT_EQ(Chars(pc.screen(), caption.row, caption.col, 5), "Name:");
    const services::Cell field = atNewPlace(Top + 2, Left + 9);
    // The explicit length of 2 keeps the character 0 in the string; a plain literal would end
    // before it.
    EXPECT_EQ(Chars(pc.screen(), field.row, field.col, 2), std::string("z\0", 2));
    // stops counts from 0, so index 1 is control 2, the button: 4 + 6 + 3 = row 13.
    EXPECT_EQ(pc.tk.focus.table().stops[1].row, Top + 6 + 3) << "the focus stops moved along";
    pc.dialogs().DialogClose();
    pc.ExpectAllBack();
  }
}

// Between two steps of a dialog the program shows a message box; the dialog
// then goes on as if nothing happened.
TEST(Nesting, AMessageBoxBetweenTwoStepsLeavesTheDialogAsItWas) {
  DialogPc pc;
  pc.tk.settings.FieldWidthMax = 30;
  pc.tk.settings.ListRows = 4;
  pc.Open();
  std::string name = "old";
  int16_t sort = 1;
  pc.dialogs().DialogInput(2, 2, "^Name:", 2, 9, 40, name);
  pc.dialogs().DialogRadio(4, 2, "^Sort:", 5, 2, "^Alpha:^Logic", sort);
  pc.dialogs().DialogButton(10, 10, " ^Ok ");
  // Leaves a Tab pending at the end of the step. The message box must not use it up or overwrite
  // it with the Enter that closes the box.
  pc.Type("abc");
  pc.user.Key(KeyTab);
  EXPECT_EQ(pc.dialogs().DialogRun(), 1);

  const std::string screen = Snapshot(pc.screen());
  // A copy, because the message box works with the same focus table while it is open.
  const HotTable hot = pc.tk.focus.table();
  const int zones = pc.lib.mouse.ZoneCount();
  const size_t used = pc.lib.strings.used();
  // Queued in advance, since MsgOk returns only after the box has been answered.
  pc.user.Key(KeyEnter);
  pc.tk.msgbox.MsgOk("Hello", "World");
  EXPECT_EQ(Snapshot(pc.screen()), screen);
  EXPECT_EQ(pc.tk.focus.table().focus, hot.focus);
  EXPECT_EQ(pc.tk.focus.table().count, hot.count);
  EXPECT_EQ(pc.tk.focus.table().hotKeys, hot.hotKeys);
  EXPECT_EQ(pc.tk.focus.table().highlight.cells, hot.highlight.cells);
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), zones);
  EXPECT_EQ(pc.lib.strings.used(), used);
  EXPECT_EQ(pc.dialogs().ControlCount(), 3);

  // The pending Tab moves the focus to the radio group first. Down then chooses the second entry
  // and Enter ends the step.
  pc.Keys({KeyDown, KeyEnter});
  EXPECT_EQ(pc.dialogs().DialogRun(), 2) << "the Tab before the box still moves the focus on";
  EXPECT_EQ(sort, 2);
  // On the push button now, Alt+N goes back to the line, edited in 30 columns again.
  std::vector<uint8_t> field;
  pc.user.Key(Alt('N')).Then([&](pc::Machine&) { field = Attrs(pc.screen(), Top + 2, Left + 9, 31); });
  pc.user.Key(KeyEnter);
  EXPECT_EQ(pc.dialogs().DialogRun(), 1);
  // Thirty cells in the editing colour show that FieldWidthMax is in force again, as the line
  // itself may hold 40 characters. The 31st cell has to keep the dialog's own colour, and the
  // first three are the selected "abc".
  std::vector<uint8_t> edited(30, pc.tk.settings.FieldColour);
  edited.push_back(pc.screen().AttrAt(Top + 2, Left + 9 + 30));
  for (int i = 0; i < 3; ++i) edited[static_cast<size_t>(i)] = SelectionColour;  // what the first key would replace
  EXPECT_EQ(field, edited);
  EXPECT_EQ(name, "abc");
  pc.dialogs().DialogClose();
  pc.ExpectAllBack();
}

TEST(Nesting, SettingsChangedWhileAnInnerDialogIsOpenComeBackWhenItCloses) {
  DialogPc pc;
  pc.tk.settings.FieldWidthMax = 30;
  pc.tk.settings.ListRows = 4;
  pc.Open();
  const std::array<uint8_t, 6> colours = pc.tk.choices.choiceColours();
  // The open dialog keeps the choice colours it started with. The new value takes effect with the
  // next dialog to open.
  pc.tk.settings.ChoiceColour1 = 0x4F;
  int16_t row = 0, col = 0;
  ASSERT_EQ(pc.dialogs().DialogOpen(row, col, 6, 20, " Inner ", 1), -1);
  EXPECT_EQ(pc.tk.choices.choiceColours()[0], 0x4F);
  pc.tk.settings.FieldWidthMax = 10;
  pc.tk.settings.ListRows = 2;
  pc.dialogs().DialogClose();
  EXPECT_EQ(pc.tk.settings.FieldWidthMax, 30);
  EXPECT_EQ(pc.tk.settings.ListRows, 4);
  // The outer dialog gets back the colours it was opened with, not the 4Fh set before the inner
  // one opened.
  EXPECT_EQ(pc.tk.choices.choiceColours(), colours);
}

TEST(Nesting, TenDialogsOpenAtOnceTheEleventhDoesNotAndEachCloseBringsBackTheOneBelow) {
  DialogPc pc;
  std::vector<std::string> screens;
  // Each dialog's position stays bound to it while it is open.
  std::vector<int16_t> rows(MaxDialogs), cols(MaxDialogs);
  for (int level = 1; level <= MaxDialogs; ++level) {
    SCOPED_TRACE(level);
    screens.push_back(Snapshot(pc.screen()));
    // Each level opens with a value of its own, so that closing it can be seen to bring back
    // exactly that one.
    pc.tk.settings.FieldWidthMax = level;
    // The vectors have their full size from the start. They are never reallocated, and the
    // references held by the open dialogs stay valid.
    int16_t& row = rows[static_cast<size_t>(level - 1)];
    int16_t& col = cols[static_cast<size_t>(level - 1)];
    // Level 1 opens at (3, 5), level 2 at (4, 8) and so on. Each dialog covers part of the one
    // below, which its closing has to uncover again.
    row = static_cast<int16_t>(2 + level);
    col = static_cast<int16_t>(2 + 3 * level);
    ASSERT_EQ(pc.dialogs().DialogOpen(row, col, 6, 20, " Level ", 1), -1);
    pc.dialogs().DialogButton(3, 5, " ^Ok ");
  }
  const std::string top = Snapshot(pc.screen());
  const size_t used = pc.lib.strings.used();
  pc.tk.settings.FieldWidthMax = 99;
  int16_t row = 0, col = 0;
  // The refused dialog still counts in Depth, so it needs its own DialogClose. Without that, the
  // next close would be taken for this dialog and not for level 10.
  EXPECT_EQ(pc.dialogs().DialogOpen(row, col, 6, 20, " Eleventh ", 1), 0);
  EXPECT_EQ(pc.dialogs().Depth(), MaxDialogs + 1);
  pc.dialogs().DialogClose();
  EXPECT_EQ(Snapshot(pc.screen()), top);
  EXPECT_EQ(pc.lib.strings.used(), used);
  // A dialog that never opened has saved no settings, so closing it leaves the 99 alone.
  EXPECT_EQ(pc.tk.settings.FieldWidthMax, 99);
  for (int level = MaxDialogs; level >= 1; --level) {
    SCOPED_TRACE(level);
    pc.dialogs().DialogClose();
    EXPECT_EQ(Snapshot(pc.screen()), screens[static_cast<size_t>(level - 1)]);
    EXPECT_EQ(pc.tk.settings.FieldWidthMax, level) << "the value in force when the level opened";
    EXPECT_EQ(pc.dialogs().Depth(), level - 1);
  }
  pc.ExpectAllBack();
}

// An outer dialog with an input line; the inner one cannot open.
TEST(DialogOpen, ADialogThatCannotOpenChangesNothingAndEndsEveryStepWithEsc) {
  struct Case {
    const char* what;
    std::function<void(DialogPc&)> prepare;
  };
  // What the string space gives for the state of the dialog below.
  const auto stateCost = [] {
    // Measured on a machine of its own. The last argument 0 opens no window, so the difference is
    // what the dialog's state takes and contains no window contents.
    DialogPc probe;
    const size_t before = probe.lib.strings.used();
    int16_t row = 1, col = 1;
    probe.dialogs().DialogOpen(row, col, 5, 5, "", 0);
    return probe.lib.strings.used() - before;
  }();
  // An opening dialog can fail at three points: no window left, no space for the state of the
  // dialog below, or space for that state but not for the window. The 100 added to the budget is
  // less than the state needs in the second case and less than the window needs in the third.
  const Case cases[] = {
      {"the window stack full",
       [](DialogPc& pc) {
         while (pc.tk.windows.WindowCount() < MaxWindows) pc.tk.windows.OpenWindow(1, 1, 2, 2, 0, 0, 0);
       }},
      {"no room for the state below", [](DialogPc& pc) { pc.lib.strings.SetBudget(pc.lib.strings.used() + 100); }},
      {"room for the state below but not for the window",
       [=](DialogPc& pc) { pc.lib.strings.SetBudget(pc.lib.strings.used() + stateCost + 100); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogPc pc;
    pc.Open();
    std::string name = "old";
    pc.dialogs().DialogInput(2, 2, "^Name:", 2, 9, 20, name);
    // Runs after the outer dialog is complete, so that the shortage meets only the inner one.
    c.prepare(pc);
    const std::string screen = Snapshot(pc.screen());
    const int zones = pc.lib.mouse.ZoneCount();
    const int windows = pc.tk.windows.WindowCount();
    const size_t used = pc.lib.strings.used();

    int16_t row = 0, col = 0;
    EXPECT_EQ(pc.dialogs().DialogOpen(row, col, 10, 30, " Inner ", 1), 0);
    EXPECT_EQ(row, 0) << "no position written back";
    EXPECT_EQ(pc.dialogs().DialogButton(5, 5, " ^Yes "), 0);
    // The outer dialog also has a control 1. These calls belong to the failed dialog and must not
    // reach it, as the last step of the outer one shows.
    pc.dialogs().DialogEnable(1, 0);
    pc.dialogs().DialogFocus(1);
    pc.dialogs().DialogSaveValues();
    // No key is queued: the step ends by itself and reports Esc, so a program looping until Esc or
    // a button leaves its loop.
    EXPECT_EQ(pc.dialogs().DialogRun(), 0);
    EXPECT_EQ(pc.LastKey(), KeyEsc);
    pc.dialogs().DialogClose();

    EXPECT_EQ(Snapshot(pc.screen()), screen);
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), zones);
    EXPECT_EQ(pc.tk.windows.WindowCount(), windows);
    EXPECT_EQ(pc.lib.strings.used(), used);
    EXPECT_EQ(pc.dialogs().Depth(), 1);
    EXPECT_EQ(pc.dialogs().ControlCount(), 1);
    pc.Type("new");
    pc.user.Key(KeyEnter);
    EXPECT_EQ(pc.dialogs().DialogRun(), 1) << "the outer dialog works, its control still enabled";
    EXPECT_EQ(name, "new");
  }
}

// The whole of a small dialog through the PC's input: a name typed, a box
// ticked, a colour picked from a drop-down list with the mouse, Ok clicked.
TEST(Dialog, RunEndToEndItSetsTheBoundValuesAndPutsTheScreenBack) {
  DialogPc pc;
  pc.tk.settings.ListRows = 3;
  int16_t row = 0, col = 0;
  ASSERT_EQ(pc.dialogs().DialogOpen(row, col, Height, Width, " Test ", 1), -1);
  // On 25 rows and 80 columns, (25 - 16) / 2 = 4 and (80 - 50) / 2 + 1 = 16.
  ASSERT_EQ(row, 4);
  ASSERT_EQ(col, 16);
  std::string name = "old";
  int16_t style = 0, colour = 1;
  const std::vector<std::string> colours = {"Red", "Green", "Blue", ""};
  pc.dialogs().DialogInput(2, 2, "^Name:", 2, 9, 20, name);
  pc.dialogs().DialogCheck(4, 2, "^Style:", 5, 2, "^Bold:^Italic", style);
  pc.dialogs().DialogList(8, 2, "^Colour:", 9, 2, 12, colours, colour, 1);
  const int ok = pc.dialogs().DialogButton(13, 10, "  ^Ok  ");
  const int cancel = pc.dialogs().DialogButton(13, 25, "^Cancel");
  pc.dialogs().DialogSaveValues();

  pc.Type("new");
  // Enter ends the first step. In the second, Down goes to "Italic", Space ticks it and Tab moves
  // on to the list.
  pc.Keys({KeyEnter, KeyDown, KeySpace, KeyTab});
  // The list drops down with its first item on row 9 of the dialog, so two rows further down is
  // "Blue". The pause keeps this click and the one on Ok from counting as a double click, and
  // Enter ends the third step.
  pc.user.Click(row + 9 + 2, col + 4).Wait(Pause).Key(KeyEnter);
  pc.user.Click(row + 13, col + 12);
  int step = 0;
  for (;;) {
    const int n = pc.dialogs().DialogRun();
    ++step;
    const uint16_t key = pc.LastKey();
    // Enter also ends the steps of the line and the list, so it finishes the dialog only together
    // with the number of a push button.
    if (key == KeyEsc || (key == KeyEnter && (n == ok || n == cancel))) break;
  }
  EXPECT_EQ(step, 4);
  EXPECT_EQ(pc.tk.focus.table().focus, ok);
  EXPECT_EQ(name, "new");
  // Each entry of a check group has one bit, the first being 1. "Italic" is the second, and
  // ticking it alone gives 2.
  EXPECT_EQ(style, 2);
  EXPECT_EQ(colour, 3);
  EXPECT_EQ(Chars(pc.screen(), row + 9, col + 2, 4), "Blue");
  // Nothing of the queued input is left over, so no step ended before its share was used.
  EXPECT_TRUE(pc.user.done());
  pc.dialogs().DialogClose();
  pc.ExpectAllBack();
}

}  // namespace
}  // namespace toolkit
