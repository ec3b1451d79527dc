/*
 * Drives check groups, radio groups, the shared pick loop and the line editor on a simulated PC,
 * then compares screen cells, results and mouse zones. Keys, clicks and callbacks are queued on
 * the user script first, because a run takes them while it waits for input. A group has to be
 * drawn before it is run, since the run works on the group of its kind drawn last. Callbacks
 * queued with Then look at the screen between two inputs, which is how the tests see the bar or
 * the cursor before the run takes it away.
 */
#include "toolkit/choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/keys.h"
#include "services/keyboard.h"
#include "tests/toolkit/test_toolkit.h"

namespace toolkit {
namespace {

using services::KeyDel;
using services::KeyDown;
using services::KeyEnd;
using services::KeyEnter;
using services::KeyEsc;
using services::KeyHome;
using services::KeyIns;
using services::KeyLeft;
using services::KeyRight;
using services::KeySpace;
using services::KeyTab;
using services::KeyUp;
using services::Screen;

// Three bytes for check groups, then three for radio groups, each in the order items, hot letter,
// bar. The six differ from one another and from the 0x70 background, so an attribute read back
// from the screen tells which part was drawn.
constexpr std::array<uint8_t, 6> GroupColours = {0x30, 0x3E, 0x3F, 0x20, 0x2E, 0x4F};
constexpr uint8_t CheckItems = 0x30, CheckHot = 0x3E, CheckBar = 0x3F;
constexpr uint8_t RadioItems = 0x20, RadioHot = 0x2E, RadioBar = 0x4F;

// A caret marks the next character as the item's hot letter and a colon separates items. The caret
// is not drawn.
constexpr std::string_view SortItems = "^Alphabetical:^Logic";
constexpr std::string_view PaletteItems = "^Standard:^Blue:^Purple:^Windows:^Monochrome";
constexpr int Top = 5, Left = 10;  // where the tests draw their groups and fields

// The key word of a character on the US layout: character code in the low byte, scan code in the
// high byte. The character needs a key on that layout, because the lookup's result is used without
// a check.
uint16_t Ch(char ch) { return pc::KeyForChar(static_cast<unsigned char>(ch), {}, pc::Layout::Us)->word; }

struct ChoicePc : TestToolkit {
  ChoicePc() {
    // A blank screen in 0x70 gives the tests a known attribute to find beyond the edges of what
    // they draw.
    lib.screen.FillBox(1, 1, 25, 80, ' ', 0x70);
    tk.choices.SetChoiceColours(GroupColours);
  }
  Choices& choices() { return tk.choices; }
  Screen& screen() { return lib.screen; }
  uint16_t LastKey() { return lib.keys.LastKey(); }
  void Keys(const std::vector<uint16_t>& keys) {
    for (const uint16_t key : keys) user.Key(key);
  }
  // The 0-based line of a group at (Top, Left) whose first cell has the bar colour; -1 for none.
  int BarLine(int count, uint8_t bar) {
    for (int line = 0; line < count; ++line) {
      if (screen().AttrAt(Top + line, Left) == bar) return line;
    }
    return -1;
  }
  // The marks of a group at (Top, Left), one character per line.
  std::string Marks(int count) {
    std::string marks;
    for (int line = 0; line < count; ++line) marks += static_cast<char>(screen().CharAt(Top + line, Left + MarkColumn));
    return marks;
  }
};

TEST(ItemsText, GivesTheLinesTheWidthAndTheHotCharacters) {
  struct Case {
    std::string_view items;
    GroupSize size;
    std::string hot;
  };
  // The width is the longest item with its caret counted, plus 5: one leading cell and four for
  // the brackets, mark and blank. So ^Alphabetical gives 13 + 5 = 18 and plain A gives 6. An empty
  // item between two colons counts as a line, and an empty text still counts as one. Hot letters
  // are returned in lower case.
  const Case cases[] = {
      {SortItems, {2, 18}, "al"},
      {PaletteItems, {5, 16}, "sbpwm"},
      {"Display   ", {1, 15}, ""},
      {"", {1, 5}, ""},
      {"A:", {1, 6}, ""},  // a colon at the end adds no item
      {"A::B", {3, 6}, ""},
      {"^One:Two:^Three", {3, 11}, "o"},  // an item without a hot letter ends the list
      {"^1st:^2nd:^Zed", {3, 9}, "12z"},
      {"Ends in ^", {1, 14}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    EXPECT_EQ(ItemsSize(c.items), c.size);
    EXPECT_EQ(HotChars(c.items), c.hot);
  }
}

TEST(GroupDrawing, ALineIsItsFirstCellTheMarkInBracketsAndTheTextWithItsHotLetter) {
  struct Case {
    const char* what;
    bool radio;
    int16_t value;
    std::string first, second;  // from the bracket on
    uint8_t items, hot;
  };
  // A check value is a bit mask, so 2 marks the second line alone. A radio value is a line number
  // from 1, and 0 is drawn as if it were 1.
  const Case cases[] = {
      {"check, mask 2", false, 2, "[ ] Alphabetical", "[X] Logic", CheckItems, CheckHot},
      {"radio, choice 0 shown as 1", true, 0, "(\x07) Alphabetical", "( ) Logic", RadioItems, RadioHot},
      {"radio, choice 2", true, 2, "( ) Alphabetical", "(\x07) Logic", RadioItems, RadioHot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChoicePc pc;
    Screen& screen = pc.screen();
    // A pattern under the group makes cells that drawing should leave alone recognisable
    // afterwards.
    FillPattern(screen);
    const std::string before = Snapshot(screen);
    const GroupSize size = c.radio ? pc.choices().RadioDraw(Top, Left, SortItems, c.value)
                                   : pc.choices().CheckDraw(Top, Left, SortItems, c.value);
    EXPECT_EQ(size, (GroupSize{2, 18}));
    EXPECT_EQ(Chars(screen, Top, Left + 1, 16), c.first);
    EXPECT_EQ(Chars(screen, Top + 1, Left + 1, 9), c.second);
    std::vector<uint8_t> line(18, c.items);
    // Cell 0 is the leading cell and cells 1 to 4 hold the brackets, mark and blank, so the text
    // and its hot letter begin at cell 5.
    line[5] = c.hot;
    EXPECT_EQ(Attrs(screen, Top, Left, 18), line);
    EXPECT_EQ(Attrs(screen, Top + 1, Left, 18), line);
    // The first and the last cell of the block, and what lies beyond it, keep their characters.
    const std::string after = Snapshot(screen);
    // The second line's last cell is in the list, and so is the cell just right of the block. Only
    // their characters are compared, since the attributes inside the block do change.
    const std::pair<int, int> kept[] = {{Top, Left}, {Top, Left + 17}, {Top + 1, Left + 17}, {Top, Left + 18}};
    for (const auto& [row, col] : kept) {
      // A snapshot holds two bytes per cell, character first, in rows of 80 cells. Row 5, column
      // 10 is therefore at (4 * 80 + 9) * 2 = 658.
      const size_t at = static_cast<size_t>(((row - 1) * 80 + col - 1) * 2);
      EXPECT_EQ(after[at], before[at]) << row << "," << col;
    }
    // A row takes 160 bytes, so these two comparisons cover the four whole rows above the group
    // and all rows from the seventh down.
    EXPECT_EQ(after.substr(0, (Top - 1) * 160), before.substr(0, (Top - 1) * 160));
    EXPECT_EQ(after.substr((Top + 1) * 160), before.substr((Top + 1) * 160));
  }
}

TEST(RadioDraw, AChoiceBeyondTheLinesShowsNoBulletAndItemsAllEmptyDrawNothing) {
  ChoicePc pc;
  EXPECT_EQ(pc.choices().RadioDraw(Top, Left, "^A:^B", 3), (GroupSize{2, 7}));
  EXPECT_EQ(pc.Marks(2), "  ");
  // Unlike a check group, a radio group whose items are all empty has no lines at all, so its size
  // is the empty GroupSize.
  for (const std::string_view items : {"", "::"}) {
    SCOPED_TRACE(items);
    ChoicePc empty;
    const std::string before = Snapshot(empty.screen());
    EXPECT_EQ(empty.choices().RadioDraw(Top, Left, items, 1), GroupSize{});
    EXPECT_EQ(Snapshot(empty.screen()), before);
    // Run, it keeps the focus until a key moves it on.
    int16_t choice = 1;
    // On a group with lines a character that is no hot letter is ignored. Here there is nothing to
    // pick, so it ends the run and the choice stays 1.
    empty.user.Key(Ch('a'));
    EXPECT_EQ(empty.choices().RadioRun(choice), 1);
    EXPECT_EQ(empty.LastKey(), Ch('a'));
    EXPECT_EQ(Snapshot(empty.screen()), before);
  }
}

TEST(CheckDraw, AnEmptyItemsTextIsOneBoxInTheHotCaptionColours) {
  ChoicePc pc;
  Screen& screen = pc.screen();
  const Settings& settings = pc.tk.settings;
  EXPECT_EQ(pc.choices().CheckDraw(Top, Left, "", 0), (GroupSize{1, 5}));
  EXPECT_EQ(Chars(screen, Top, Left + 1, 4), "[ ] ");
  // With no caption the box takes its colours from the settings rather than from the group colours
  // set in ChoicePc, and the whole width of 5 gets one attribute.
  EXPECT_EQ(Attrs(screen, Top, Left, 5), std::vector<uint8_t>(5, settings.ButtonColour5));
  std::vector<uint8_t> bar;
  // The callback comes before the first key, so it sees the bar while the run is waiting. Space
  // then sets bit 0, and Esc ends the run with the mark still shown.
  pc.user.Then([&](pc::Machine&) { bar = Attrs(screen, Top, Left, 5); }).Key(KeySpace).Key(KeyEsc);
  int16_t mask = 0;
  EXPECT_EQ(pc.choices().CheckRun(mask), 1);
  EXPECT_EQ(bar, std::vector<uint8_t>(5, settings.ButtonColour7));
  EXPECT_EQ(pc.Marks(1), "X");
}

struct RunCase {
  const char* what;
  int16_t start;
  std::vector<uint16_t> keys;  // the last one ends the run
  int16_t result;
};

enum class Kind { Check, Radio };

// Draws the group at (Top, Left) from c.start and runs it by c.keys: the
// run answers the result, leaves it in the variable, and takes the bar and
// its zone away.
void RunGroup(ChoicePc& pc, Kind kind, std::string_view items, const RunCase& c) {
  const bool radio = kind == Kind::Radio;
  const GroupSize size = radio ? pc.choices().RadioDraw(Top, Left, items, c.start)
                               : pc.choices().CheckDraw(Top, Left, items, c.start);
  pc.Keys(c.keys);
  // The variable starts with the value the group was drawn from, so the marks on the screen and
  // the variable agree when the run begins.
  int16_t value = c.start;
  EXPECT_EQ(radio ? pc.choices().RadioRun(value) : pc.choices().CheckRun(value), c.result);
  EXPECT_EQ(value, c.result);
  // Had an earlier key ended the run, the last key read would differ from the last one queued.
  EXPECT_EQ(pc.LastKey(), c.keys.back());
  EXPECT_EQ(pc.BarLine(size.count, radio ? RadioBar : CheckBar), -1);
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
}

TEST(CheckRun, SpaceAHotLetterTogglesTheLineAndOtherKeysEndIt) {
  // Line n, counted from 0, is bit n of the mask. With start 1, Down and Space flip bit 1 and give
  // 3. In the case where the bar stays, Down and Space set 2, then Down wraps to the first line
  // and Space adds 1. A bar that jumped back to the top after a toggle would flip bit 1 twice and
  // give 0. With 0x0104, Space changes bit 0 and leaves the bits that belong to no line, giving
  // 0x0105.
  const RunCase cases[] = {
      {"Space on the second line", 1, {KeyDown, KeySpace, KeyEnter}, 3},
      {"Space twice", 1, {KeySpace, KeySpace, KeyEsc}, 1},
      {"a hot letter", 0, {Ch('l'), KeyTab}, 2},
      {"a hot letter in upper case", 0, {Ch('L'), KeyEsc}, 2},
      {"the bar stays on the line toggled", 0, {KeyDown, KeySpace, KeyDown, KeySpace, KeyEnter}, 3},
      {"Up on the first line goes to the last", 0, {KeyUp, KeySpace, KeyEnter}, 2},
      {"Down on the last goes to the first", 0, {KeyEnd, KeyDown, KeySpace, KeyEnter}, 1},
      {"Home", 0, {KeyEnd, KeyHome, KeySpace, KeyEnter}, 1},
      {"other characters do nothing", 0, {Ch('x'), KeySpace, KeyEnter}, 1},
      {"bits beyond the lines stay", 0x0104, {KeySpace, KeyEnter}, 0x0105},
      {"a control key ends it", 0, {0x1E01}, 0},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    ChoicePc pc;
    RunGroup(pc, Kind::Check, SortItems, c);
    const std::string marks = {(c.result & 1) != 0 ? 'X' : ' ', (c.result & 2) != 0 ? 'X' : ' '};
    EXPECT_EQ(pc.Marks(2), marks);
  }
}

TEST(CheckRun, TheBoundVariableChangesAtEveryToggle) {
  ChoicePc pc;
  pc.choices().CheckDraw(Top, Left, SortItems, 1);
  int16_t mask = 1;
  int16_t seen = 0;
  // The callback runs after Space and before Enter, so it proves that the caller's variable is
  // already 3 while the run is still going on.
  pc.user.Key(KeyDown).Key(KeySpace).Then([&](pc::Machine&) { seen = mask; }).Key(KeyEnter);
  EXPECT_EQ(pc.choices().CheckRun(mask), 3);
  EXPECT_EQ(seen, 3);
}

TEST(RadioRun, EnterTakesTheLineUnderTheBarOtherKeysKeepTheChoice) {
  const RunCase cases[] = {
      {"Down then Esc", 2, {KeyDown, KeyEsc}, 2},
      {"Down then Enter", 2, {KeyDown, KeyEnter}, 3},
      {"Up from the first line to the last", 1, {KeyUp, KeyEnter}, 5},
      {"Home", 4, {KeyHome, KeyEnter}, 1},
      {"End", 1, {KeyEnd, KeyEnter}, 5},
      {"Space moves the bullet and goes on", 2, {KeyDown, KeySpace, KeyEsc}, 3},
      {"so does a hot letter", 1, {Ch('W'), KeyTab}, 4},
      {"other extended keys end it", 2, {KeyDown, services::KeyPgDn}, 2},
      {"a choice beyond the lines starts on the first", 7, {KeyEnter}, 1},
      {"and stays while nothing is chosen", 7, {KeyDown, KeyEsc}, 7},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    ChoicePc pc;
    RunGroup(pc, Kind::Radio, PaletteItems, c);
    std::string marks(5, ' ');
    // Choice 7 has no line, so it must not be used as an index, and the expected marks stay blank.
    if (c.result >= 1 && c.result <= 5) marks[static_cast<size_t>(c.result - 1)] = '\x07';
    EXPECT_EQ(pc.Marks(5), marks);
  }
}

TEST(Groups, EachRunWorksOnTheGroupOfItsKindDrawnLast) {
  ChoicePc pc;
  pc.choices().CheckDraw(Top, Left, "^One:^Two", 0);
  pc.choices().RadioDraw(Top + 5, Left, "^Left:^Right", 1);
  // Both runs read from one queue: the check run stops at Esc and leaves the other two keys to the
  // radio run. Enter answers 2 because the hot letter also moved the bar to the second line.
  pc.Keys({Ch('t'), KeyEsc, Ch('r'), KeyEnter});
  int16_t mask = 0, choice = 1;
  EXPECT_EQ(pc.choices().CheckRun(mask), 2);
  EXPECT_EQ(pc.Marks(2), " X");
  EXPECT_EQ(pc.choices().RadioRun(choice), 2);
  EXPECT_EQ(Chars(pc.screen(), Top + 6, Left + MarkColumn, 1), "\x07");
}

TEST(PickLoop, HotCharactersSelectAtOnceAndOtherKeysEndIt) {
  struct Case {
    const char* what;
    std::string_view hot;
    std::vector<uint16_t> keys;
    int selection;
  };
  // The loop knows two lines and starts on the first, so the x in alx belongs to no line and is
  // passed over until Esc ends the loop. The text with a NUL needs its explicit length of 3, or
  // the l behind the NUL would not reach the loop at all. Space ends this loop; toggling or
  // choosing and then going on is left to the group runs.
  const Case cases[] = {
      {"a hot character", "al", {Ch('l')}, 2},
      {"in upper case", "al", {Ch('L')}, 2},
      {"a digit as it is", "12", {Ch('2')}, 2},
      {"only the first count hot characters", "alx", {Ch('x'), KeyEsc}, 1},
      {"a NUL ends them", std::string_view("a\0l", 3), {Ch('l'), KeyEsc}, 1},
      {"Space", "", {KeyDown, KeySpace}, 2},
      {"Tab", "", {KeyTab}, 1},
      {"PgUp", "", {KeyDown, services::KeyPgUp}, 2},
      {"a control key", "", {0x1E01}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChoicePc pc;
    pc.Keys(c.keys);
    const PickResult pick = pc.choices().PickLoop(Top, Left, 2, 18, MarkColumn, 1, RadioBar, c.hot, 0);
    EXPECT_EQ(pick.selection, c.selection);
    EXPECT_EQ(pick.key, c.keys.back());
    EXPECT_EQ(pc.LastKey(), c.keys.back());
  }
}

TEST(PickLoop, KeepLeavesTheBarWhereItEndedTheZoneGoesEitherWay) {
  for (const int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    ChoicePc pc;
    Screen& screen = pc.screen();
    FillPattern(screen);
    const std::string before = Snapshot(screen);
    std::vector<int> cursor;
    pc.user.Then([&](pc::Machine&) { cursor = {screen.CursorRow(), screen.CursorCol()}; }).Key(KeyDown).Key(KeyEnter);
    const PickResult pick = pc.choices().PickLoop(Top, Left, 3, 12, 4, 2, RadioBar, "", keep);
    EXPECT_EQ(cursor, (std::vector<int>{Top + 1, Left + 4})) << "on the mark column of the line";
    EXPECT_EQ(pick.selection, 3);
    EXPECT_EQ(pick.place, (services::Cell{Top + 2, Left}));
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
    if (keep == 0) {
      // Without keep, every character and attribute is back as it was, including those of the
      // lines the bar passed over.
      EXPECT_EQ(Snapshot(screen), before);
    } else {
      EXPECT_EQ(Attrs(screen, Top + 2, Left, 12), std::vector<uint8_t>(12, RadioBar));
      // The line where the bar started gets its old attribute back even when the final bar is
      // kept. Attributes are the odd bytes of a snapshot, so row Top + 1 is read at (5 * 80 + 9) *
      // 2 + 1 = 819.
      EXPECT_EQ(Attrs(screen, Top + 1, Left, 1)[0], static_cast<uint8_t>(before[((Top) * 80 + Left - 1) * 2 + 1]));
    }
  }
}

TEST(PickLoop, AClickOnAnotherZoneEndsItWithThatZonesKey) {
  // A zone key of 0 has to end the loop just as any other does, so 0 cannot be taken to mean that
  // nothing happened.
  for (const uint16_t key : {uint16_t{0}, uint16_t{0x1800}}) {
    SCOPED_TRACE(key);
    ChoicePc pc;
    pc.lib.mouse.ZoneAdd(20, 1, 1, 10, key);
    pc.user.Key(KeyDown).Click(20, 5);
    const PickResult pick = pc.choices().PickLoop(Top, Left, 3, 12, MarkColumn, 1, RadioBar, "", 0);
    EXPECT_EQ(pick.selection, 2);
    EXPECT_EQ(pick.key, key);
    // The loop removes its own zone and leaves the one added by the test.
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 1);
  }
}

TEST(Groups, AClickOnALineSelectsItAsSpaceDoes) {
  ChoicePc pc;
  pc.choices().CheckDraw(Top, Left, SortItems, 0);
  // Rows and columns of a click are screen positions. Top + 1 is the second line, so bit 1 is set
  // and the mask becomes 2. The click does not end the run, which is why Esc follows.
  pc.user.Click(Top + 1, Left + 12).Key(KeyEsc);
  int16_t mask = 0;
  EXPECT_EQ(pc.choices().CheckRun(mask), 2);
  EXPECT_EQ(pc.LastKey(), KeyEsc);

  pc.choices().RadioDraw(Top, Left, PaletteItems, 1);
  // The group is 16 cells wide, so Left + 15 is its last cell and still counts as part of the
  // line.
  pc.user.Wait(6).Click(Top + 3, Left + 15).Key(KeyEsc);
  int16_t choice = 1;
  EXPECT_EQ(pc.choices().RadioRun(choice), 4);
}

TEST(Groups, TheBarFollowsThePointerWhileTheButtonIsHeld) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> path;  // pressed at the first cell, let go at the last
    std::vector<int> bar;                   // the bar's line at each cell
    uint16_t end;                           // the key pressed after letting go
    int16_t choice;
  };
  const Case cases[] = {
      {"let go on another line", {{Top, 12}, {Top + 1, 12}, {Top + 3, 20}}, {0, 1, 3}, KeyEsc, 4},
      {"let go outside: the bar stays, nothing is chosen", {{Top + 2, 12}, {Top + 9, 40}}, {2, 2}, KeyEsc, 2},
      {"and the run goes on", {{Top + 2, 12}, {Top + 9, 40}}, {2, 2}, KeyEnter, 3},
      {"out and back in", {{Top + 2, 12}, {Top + 2, 30}, {Top + 4, 15}}, {2, 2, 4}, KeyEsc, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChoicePc pc;
    pc.choices().RadioDraw(Top, Left, PaletteItems, 2);
    std::vector<int> bar;
    auto look = [&](pc::Machine&) { bar.push_back(pc.BarLine(5, RadioBar)); };
    pc.user.Move(c.path.front().first, c.path.front().second).Press();
    // The first step goes to the cell already pressed, so the bar is also recorded right after the
    // press and before any dragging.
    for (const auto& [row, col] : c.path) pc.user.Move(row, col).Then(look);
    pc.user.Release().Key(c.end);
    int16_t choice = 2;
    EXPECT_EQ(pc.choices().RadioRun(choice), c.choice);
    EXPECT_EQ(bar, c.bar);
  }
}

// EditLine on a field at (Top, Left) wide enough to show the whole text.
struct EditCase {
  const char* what;
  std::string text;
  int start;  // Entered: as EditLine begins; else Home and Right to this position first
  bool insert;
  std::vector<uint16_t> keys;  // the last one ends editing
  std::string edited;
  // The cursor's position in the text. None of these texts scrolls, so it equals the cursor's
  // column counted from Left.
  int cursor;
};
// Any key sent first ends the state in which typing replaces the text, so cases about that state
// need a start that sends none.
constexpr int Entered = -1;
constexpr bool Ins = true, Ovr = false;

TEST(EditLine, KeyTable) {
  const uint16_t x = Ch('x');
  const std::string words = "ab cd ef    ";
  // Three letters and 13 blanks put the D on position 16, a multiple of 8 with another multiple
  // between it and the cursor at 3.
  const std::string far = "ABC" + std::string(13, ' ') + "DE";  // the word on 16
  // Every edit keeps the text's length: blanks fill in at the end and characters pushed past it
  // are lost. Del on a blank takes one blank, unless the next word starts on a multiple of 8; then
  // it takes blanks back to the multiple of 8 before, but not past the cursor. So a word on 16
  // moves to 8, and one on 8 with the cursor at 2 moves to 2. In the words text, words start at 0,
  // 3 and 6 and the text ends at 8, so Ctrl+Right from the last word lands on 9.
  const EditCase cases[] = {
      {"the first character replaces the text", "ABC       ", Entered, Ins, {x, KeyEnter}, "x         ", 1},
      {"in overwrite mode too", "ABC       ", Entered, Ovr, {x, KeyEnter}, "x         ", 1},
      {"Home, then a character inserts", "ABC       ", 0, Ins, {x, KeyEnter}, "xABC      ", 1},
      {"Home, then a character overwrites", "ABC       ", 0, Ovr, {x, KeyEnter}, "xBC       ", 1},
      {"editing starts after the text", "ABC       ", Entered, Ins, {KeyEnter}, "ABC       ", 3},
      {"on the last cell at most", "ABCDEFGHIJ", Entered, Ins, {KeyEsc}, "ABCDEFGHIJ", 9},
      {"any first key ends replacing", "ABC       ", Entered, Ovr, {KeyTab, x, KeyEnter}, "ABCx      ", 4},
      {"inserting pushes the last character out", "ABCDEFGHIJ", 2, Ins, {x, KeyEnter}, "ABxCDEFGHI", 3},
      {"typing on the last cell stays there", "ABCDEFGHI ", 9, Ovr, {x, Ch('y'), KeyEnter}, "ABCDEFGHIy", 9},
      {"Left stops at 0", "ABC       ", 0, Ins, {KeyLeft, x, KeyEnter}, "xABC      ", 1},
      {"Right stops on the last cell", "AB        ", 9, Ins, {KeyRight, x, KeyEnter}, "AB       x", 9},
      {"End goes after the text", "AB  CD    ", 0, Ins, {KeyEnd, x, KeyEnter}, "AB  CDx   ", 7},
      {"Ins switches the keyboard's insert state", "ABC       ", 0, Ins, {KeyIns, x, KeyEnter}, "xBC       ", 1},
      {"Del on a character", "ABCD      ", 1, Ins, {KeyDel, KeyEnter}, "ACD       ", 1},
      {"on a multiple of 8 too", "ABCDEFGHIJ", 8, Ins, {KeyDel, KeyEnter}, "ABCDEFGHJ ", 8},
      {"Del on blanks with nothing after", "AB        ", 5, Ins, {KeyDel, KeyEnter}, "AB        ", 5},
      {"Del on a blank before a word", "AB   C    ", 2, Ins, {KeyDel, KeyEnter}, "AB  C     ", 2},
      {"Del before a word on a multiple of 8, back to p", "AB      CD", 2, Ins, {KeyDel, KeyEnter}, "ABCD      ", 2},
      {"on a multiple of 4 only, one blank", "AB  CD    ", 2, Ins, {KeyDel, KeyEnter}, "AB CD     ", 2},
      {"back to the multiple of 8 before", far, 3, Ins, {KeyDel, KeyEnter}, "ABC     DE        ", 3},
      {"from the start", "        AB", 0, Ins, {KeyDel, KeyEnter}, "AB        ", 0},
      {"Backspace at 0 changes nothing", "ABC       ", 0, Ins, {KeyBackspace, KeyEnter}, "ABC       ", 0},
      {"Backspace", "ABCDE     ", 3, Ins, {KeyBackspace, KeyEnter}, "ABDE      ", 2},
      {"Backspace as the first key", "ABC       ", Entered, Ins, {KeyBackspace, KeyEnter}, "AB        ", 2},
      {"Tab ends editing in insert mode", "ABC       ", 1, Ins, {KeyTab}, "ABC       ", 1},
      {"Tab does nothing in overwrite mode", "ABC       ", 1, Ovr, {KeyTab, KeyEnter}, "ABC       ", 1},
      {"2C19 blanks the text", "ABC DEF   ", 5, Ins, {KeyClearLine, KeyEnter}, "          ", 0},
      {"then typing starts at 0", "ABC DEF   ", Entered, Ins, {KeyClearLine, x, KeyEnter}, "x         ", 1},
      {"Ctrl+Right from a word's start", words, 0, Ins, {KeyCtrlRight, KeyEnter}, words, 3},
      {"from inside a word", words, 1, Ins, {KeyCtrlRight, KeyEnter}, words, 3},
      {"from a blank", words, 2, Ins, {KeyCtrlRight, KeyEnter}, words, 3},
      {"from the last word: one past the text", words, 6, Ins, {KeyCtrlRight, KeyEnter}, words, 9},
      {"from beyond it: stays", words, 10, Ins, {KeyCtrlRight, KeyEnter}, words, 10},
      {"Ctrl+Left from inside a word", words, 7, Ins, {KeyCtrlLeft, KeyEnter}, words, 6},
      {"from a word's start", words, 6, Ins, {KeyCtrlLeft, KeyEnter}, words, 3},
      {"from beyond the text", words, 10, Ins, {KeyCtrlLeft, KeyEnter}, words, 6},
      {"from 1", words, 1, Ins, {KeyCtrlLeft, KeyEnter}, words, 0},
      {"over leading blanks", "   ab    ", 3, Ins, {KeyCtrlLeft, KeyEnter}, "   ab    ", 0},
      {"a character without a scan code is typed", "ABC       ", 0, Ins, {0x0007, KeyEnter}, "\x07" "ABC      ", 1},
      {"Esc ends", "ABC       ", 1, Ins, {KeyEsc}, "ABC       ", 1},
      {"Up ends", "ABC       ", 1, Ins, {KeyUp}, "ABC       ", 1},
      {"Shift-Tab ends", "ABC       ", 1, Ovr, {services::KeyShiftTab}, "ABC       ", 1},
      {"Alt+O ends", "ABC       ", 1, Ins, {0x1800}, "ABC       ", 1},
      {"a control key ends", "ABC       ", 1, Ins, {0x1E01}, "ABC       ", 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    ChoicePc pc;
    pc.choices().SetEditor({40, 0x1F, SelectionColour});
    // Insert mode belongs to the keyboard and not to the editor, so it is set there before editing
    // begins.
    pc.lib.keys.SetInsert(c.insert ? 1 : 0);
    if (c.start != Entered) {
      // Home stops the first character from replacing the text and puts the cursor at 0, so the
      // number of Rights that follow is the position.
      pc.user.Key(KeyHome);
      for (int i = 0; i < c.start; ++i) pc.user.Key(KeyRight);
    }
    pc.Keys(c.keys);
    std::string text = c.text;
    pc.choices().EditLine(Top, Left, text);
    EXPECT_EQ(text, c.edited);
    EXPECT_EQ(pc.screen().CursorCol() - Left, c.cursor);
    EXPECT_EQ(pc.LastKey(), c.keys.back());
  }
}

TEST(EditLine, MarksWhatTheFirstKeyReplacesAndShowsTheCursorOnlyWhileWaiting) {
  struct Case {
    uint8_t fieldColour;
    uint8_t field;  // the attribute the field is drawn in
  };
  // A field colour of 0 makes the editor use the attribute found on the screen at the field's
  // first cell.
  for (const Case c : {Case{0x1F, 0x1F}, Case{0, 0x4E}}) {
    SCOPED_TRACE(int{c.fieldColour});
    ChoicePc pc;
    Screen& screen = pc.screen();
    std::vector<int> cursor;
    screen.SetHostProcedures({[&](int& flag) { cursor.push_back(flag); }, {}});
    // Only this one cell gets 0x4E, yet the whole field is expected in it, so the attribute must
    // be read once and used for all ten cells.
    screen.PutCell(Top, Left, ' ', 0x4E);
    pc.choices().SetEditor({40, c.fieldColour, SelectionColour});
    std::vector<std::vector<uint8_t>> attrs;
    std::vector<int> at;
    auto look = [&](pc::Machine&) {
      attrs.push_back(Attrs(screen, Top, Left, 10));
      at.push_back(screen.CursorCol() - Left);
    };
    // The first look sees the marked text with the cursor behind it at 3. Right ends the marking
    // and moves to 4, which the second look sees.
    pc.user.Then(look).Key(KeyRight).Then(look).Key(KeyEnter);
    std::string text = "ABC       ";
    pc.choices().EditLine(Top, Left, text);
    std::vector<uint8_t> marked(10, c.field);
    marked[0] = marked[1] = marked[2] = SelectionColour;
    EXPECT_EQ(attrs, (std::vector<std::vector<uint8_t>>{marked, std::vector<uint8_t>(10, c.field)}));
    EXPECT_EQ(at, (std::vector<int>{3, 4}));
    EXPECT_EQ(Chars(screen, Top, Left, 10), "ABC       ");
    // The cursor is switched on and off once for each of the two keys waited for.
    EXPECT_EQ(cursor, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(screen.AttrAt(Top, Left + 10), 0x70) << "the field is as wide as the text";
  }
}

TEST(EditLine, ScrollsALongTextThroughTheVisibleWidth) {
  ChoicePc pc;
  Screen& screen = pc.screen();
  pc.choices().SetEditor({42, 0x1F, SelectionColour});
  std::string text;
  // 65 different characters without a blank, so any visible slice shows exactly how far the field
  // has scrolled, and editing begins on the last character, 64.
  for (int i = 0; i < 65; ++i) text += static_cast<char>('!' + i);
  const std::string original = text;
  std::vector<std::pair<std::string, int>> shown;  // the visible characters, the cursor's column in the field
  auto look = [&](pc::Machine&) { shown.emplace_back(Chars(screen, Top, Left, 42), screen.CursorCol() - Left); };
  pc.user.Then(look).Key(KeyHome).Then(look);
  for (int i = 0; i < 50; ++i) pc.user.Key(KeyRight);
  pc.user.Then(look);
  // From position 50 the window begins at 9. It stays there until the cursor would leave on the
  // left, so 41 Lefts only move the cursor and the 42nd, to position 8, scrolls by one.
  for (int i = 0; i < 42; ++i) pc.user.Key(KeyLeft);
  pc.user.Then(look).Key(KeyEnter);
  pc.choices().EditLine(Top, Left, text);
  const std::vector<std::pair<std::string, int>> expected = {
      {original.substr(23, 42), 41},  // entered on the last character
      {original.substr(0, 42), 0},
      {original.substr(9, 42), 41},  // position 50
      {original.substr(8, 42), 0},   // position 8
  };
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(text, original);
  EXPECT_EQ(screen.AttrAt(Top, Left + 42), 0x70) << "42 cells shown";

  // The first character typed replaces the text and shows it from its start.
  shown.clear();
  pc.user.Key(Ch('x')).Then(look).Key(KeyEnter);
  pc.choices().EditLine(Top, Left, text);
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{{"x" + std::string(41, ' '), 1}}));
  EXPECT_EQ(text, "x" + std::string(64, ' '));
}

TEST(EditLine, AnEmptyTextIsNotEdited) {
  ChoicePc pc;
  const std::string before = Snapshot(pc.screen());
  std::string text;
  // No key is queued, so the call has to return without waiting for one.
  pc.choices().EditLine(Top, Left, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(Snapshot(pc.screen()), before);
}

}  // namespace
}  // namespace toolkit
