/*
 * Runs the toolkit's scrolling list and its drop-down form on a test screen and checks both the
 * answer and what is left behind. A test builds a ListPc or a DropDownPc, queues keys, clicks and
 * waits on the user script, and then calls Run, which hands the items and the selection to
 * ListRun. Input has to be queued first, because ListRun works through it before it returns.
 * Callbacks queued with Then look at the screen in the middle of a run. Afterwards the tests
 * compare the returned item, the selection, the last key, colours, mouse zones and windows.
 */
#include "toolkit/lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "services/keyboard.h"
#include "tests/toolkit/test_toolkit.h"

namespace toolkit {
namespace {

using services::KeyDown;
using services::KeyEnd;
using services::KeyEnter;
using services::KeyEsc;
using services::KeyHome;
using services::KeyPgDn;
using services::KeyPgUp;
using services::KeyUp;
using services::Screen;
using services::TestUser;

// The list's lines are rows 5-14 at columns 10-29; the scroll bar is column
// 30, its arrows on rows 5 and 14 around a track of rows 6-13.
constexpr int Row = 5, Col = 10, Rows = 10, Width = 20;
constexpr int BarCol = Col + Width;
constexpr int TrackTop = Row + 1, TrackCells = Rows - 2;
// ThumbOffset searches the track for this character, so it has to match the one the list draws its
// thumb with.
constexpr uint8_t ThumbChar = 0x12;
constexpr uint8_t ArrowAttr = 0x4E;  // apart from the other list colours

// "Item 1" ... "Item n" and the empty element that ends them.
std::vector<std::string> Items(int n) {
  std::vector<std::string> items;
  for (int k = 1; k <= n; ++k) items.push_back("Item " + std::to_string(k));
  // ListRun takes no count, so this empty string is what ends the items. Items(0) holds nothing
  // else, which makes it an array without items.
  items.emplace_back();
  return items;
}

// The text as a full-width line of the list. The cells after it hold character 0, not spaces, so a
// blank line is Field(""). Text longer than Width would make the result longer than a line and
// match nothing.
std::string Field(std::string_view text) {
  std::string field(Width, '\0');
  return field.replace(0, text.size(), text);
}

// A test PC with an item array and a selection, plus readers for what the list left on the screen.
// ListRun writes the final item to selection, and a second Run starts from there.
struct ListPc : TestToolkit {
  // The arrow colour is set here because DropDownPc already draws in its own constructor, and the
  // arrow's colour is checked on that drawing.
  explicit ListPc(int n, int16_t entry = 1) : items(Items(n)), selection(entry) { tk.settings.ArrowColour = ArrowAttr; }
  // By default this runs a plain list until some input ends it. dropDown 1 asks for the drop-down
  // form; run 0 draws the list and returns without waiting for input.
  int Run(int dropDown = 0, int run = 1) {
    return tk.lists.ListRun(Row, Col, Rows, Width, items, selection, dropDown, run);
  }
  std::string Line(int i) { return Chars(lib.screen, Row + i, Col, Width); }
  // The view lines in this colour across the whole width.
  std::vector<int> LinesIn(uint8_t attr) {
    std::vector<int> lines;
    for (int i = 0; i < Rows; ++i) {
      // A line counts just when all 20 of its cells have the colour, so a bar painted over part of
      // the width is missing from the result.
      if (Attrs(lib.screen, Row + i, Col, Width) == std::vector<uint8_t>(Width, attr)) lines.push_back(i);
    }
    return lines;
  }
  // Searches the track from the top and gives the thumb's distance from the first track cell, 0 to
  // 7, or -1 if there is no thumb.
  int ThumbOffset() {
    for (int i = 0; i < TrackCells; ++i) {
      if (lib.screen.CharAt(TrackTop + i, BarCol) == ThumbChar) return i;
    }
    return -1;
  }
  uint16_t LastKey() { return lib.keys.LastKey(); }
  std::vector<std::string> items;
  int16_t selection;
};

// The snapshot with the cells of the rectangle taken out, to compare what lies around it.
std::string Outside(std::string cells, const Rect& r) {
  for (int row = r.row; row < r.row + r.height; ++row) {
    // A snapshot has two bytes per cell and 80 cells per row, and rows and columns count from 1.
    // Row 5, column 10 starts at (4 * 80 + 9) * 2 = 658.
    const size_t first = static_cast<size_t>(((row - 1) * 80 + r.col - 1) * 2);
    // Putting in as many bytes as are taken out keeps the offsets of the later rows valid.
    cells.replace(first, static_cast<size_t>(r.width) * 2, static_cast<size_t>(r.width) * 2, '-');
  }
  return cells;
}

// The view scrolls no further than it must to show the selection. PgDn from item 1 adds 10 and
// puts item 11 on the last line, with item 2 on top. A second PgDn gives 21 with 12 on top; PgUp
// then goes back to 11, which is now above the view and becomes the top line.
TEST(ListRun, KeysMoveTheSelectionWhichStaysOnTheItemsAndInView) {
  struct Case {
    const char* what;
    int items;
    int16_t entry;
    std::vector<uint16_t> keys;
    int selection;
    int top;    // the item on the first line
    // The expected values fit (selection - 1) * 7 / (items - 1), rounded to the nearest cell: item
    // 25 of 30 gives 168 / 29 = 5.8, so 6, and item 3 of 3 gives 7. A single item has the thumb at
    // 0.
    int thumb;  // cells into the track
  };
  // An entry outside the items is moved to the nearest one: 0 and -5 become 1, 99 becomes 30. An
  // entry too far down for the first view starts on the last line, so 25 has item 25 - 9 = 16 on
  // top.
  const Case cases[] = {
      {"one item", 1, 1, {KeyUp, KeyDown, KeyHome, KeyEnd, KeyPgUp, KeyPgDn}, 1, 1, 0},
      {"End on 30", 30, 1, {KeyEnd}, 30, 21, 7},
      {"End then Home", 30, 1, {KeyEnd, KeyHome}, 1, 1, 0},
      {"PgDn puts the bar on the last line", 30, 1, {KeyPgDn}, 11, 2, 2},
      {"PgUp puts it on the first", 30, 1, {KeyPgDn, KeyPgDn, KeyPgUp}, 11, 11, 2},
      {"PgUp near the start", 30, 3, {KeyPgUp}, 1, 1, 0},
      {"PgDn near the end", 30, 25, {KeyPgDn}, 30, 21, 7},
      {"Down scrolls past the last line", 30, 1, std::vector<uint16_t>(10, KeyDown), 11, 2, 2},
      {"Up at the first", 30, 1, {KeyUp}, 1, 1, 0},
      {"Down at the last", 30, 30, {KeyDown}, 30, 21, 7},
      {"the entry on the last line", 30, 25, {}, 25, 16, 6},
      {"0 is taken as 1", 30, 0, {}, 1, 1, 0},
      {"below 0", 30, -5, {}, 1, 1, 0},
      {"past the items", 30, 99, {}, 30, 21, 7},
      {"fewer items than lines", 3, 1, {KeyEnd, KeyPgDn, KeyDown}, 3, 1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListPc pc(c.items, c.entry);
    for (const uint16_t key : c.keys) pc.user.Key(key);
    // Enter ends the run without moving the bar, whatever keys the case has sent before it.
    pc.user.Key(KeyEnter);
    EXPECT_EQ(pc.Run(), c.selection);
    EXPECT_EQ(pc.selection, c.selection);
    EXPECT_EQ(pc.LastKey(), KeyEnter);
    EXPECT_EQ(pc.Line(0), Field("Item " + std::to_string(c.top)));
    // The braces make a vector holding this one line number; parentheses would make a vector of
    // that many zeros. The comparison also proves that no second line carries the bar.
    EXPECT_EQ(pc.LinesIn(pc.tk.settings.ChoiceColour6), std::vector<int>{c.selection - c.top});
    EXPECT_EQ(pc.ThumbOffset(), c.thumb);
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
  }
}

// Looks at the list during the run and after it. The bar has ListColour while the list is running;
// once it has returned, the same line has ChoiceColour6 and the other nine have ChoiceColour4.
TEST(ListRun, WhileItRunsTheBarIsInListColourWithTheScrollBarAndSixZones) {
  ListPc pc(30, 4);
  Screen& screen = pc.lib.screen;
  FillPattern(screen);
  const std::string before = Snapshot(screen);
  pc.lib.mouse.ZoneAdd(20, 1, 1, 5, 0);
  const Settings& s = pc.tk.settings;
  pc.user.Key(KeyDown).Then([&](pc::Machine&) {
    EXPECT_EQ(pc.LinesIn(s.ListColour), std::vector<int>{4});
    EXPECT_EQ((std::vector<int>{screen.CursorRow(), screen.CursorCol()}), (std::vector<int>{Row + 4, Col}));
    EXPECT_EQ(screen.CharAt(Row, BarCol), pc.lib.settings.ScrollUpChar);
    EXPECT_EQ(screen.CharAt(Row + Rows - 1, BarCol), pc.lib.settings.ScrollDownChar);
    EXPECT_EQ(pc.ThumbOffset(), 1);
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 7);
  });
  pc.user.Key(KeyEnter);
  EXPECT_EQ(pc.Run(), 5);
  std::vector<int> rest;
  for (int i = 0; i < Rows; ++i) rest.push_back(i);
  rest.erase(rest.begin() + 4);
  EXPECT_EQ(pc.LinesIn(s.ChoiceColour4), rest);
  EXPECT_EQ(pc.LinesIn(s.ChoiceColour6), std::vector<int>{4});
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), 1) << "the zone from before the run stays";
  // The rectangle is one column wider than the lines, to leave out the scroll bar that a running
  // list draws.
  EXPECT_EQ(Outside(Snapshot(screen), {Row, Col, Rows, Width + 1}), Outside(before, {Row, Col, Rows, Width + 1}));
}

TEST(ListRun, LinesPastTheItemsAreBlankAndLongItemsAreCut) {
  ListPc pc(0);
  // The empty fourth element ends the list, so the text after it must not appear on any line.
  pc.items = {"Three items", std::string(30, 'x'), "c", "", "left over after the end"};
  pc.user.Key(KeyEnter);
  EXPECT_EQ(pc.Run(), 1);
  EXPECT_EQ(pc.Line(1), std::string(Width, 'x'));
  EXPECT_EQ(pc.Line(2), Field("c"));
  for (int i = 3; i < Rows; ++i) {
    EXPECT_EQ(pc.Line(i), Field("")) << i;
    EXPECT_EQ(Attrs(pc.lib.screen, Row + i, Col, Width), std::vector<uint8_t>(Width, pc.tk.settings.ChoiceColour4));
  }
}

// The selection stays 3 and is not moved into range, as there is no range. No input is queued, so
// even with run 1 the call has to return without waiting for any.
TEST(ListRun, AnArrayWithoutItemsAnswers0AndDrawsNothing) {
  for (const int dropDown : {0, 1}) {
    for (const int run : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "drop-down " << dropDown << " run " << run);
      ListPc pc(0, 3);
      pc.items.push_back("after the empty first element");
      FillPattern(pc.lib.screen);
      const std::string before = Snapshot(pc.lib.screen);
      EXPECT_EQ(pc.Run(dropDown, run), 0);
      EXPECT_EQ(pc.selection, 3);
      EXPECT_EQ(Snapshot(pc.lib.screen), before);
      EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
      EXPECT_EQ(pc.tk.windows.WindowCount(), 0);
      int16_t none = 2;
      // A vector without even the closing empty element has to count as no items too.
      EXPECT_EQ(pc.tk.lists.ListRun(Row, Col, Rows, Width, {}, none, dropDown, run), 0);
    }
  }
}

// Down, Down and End take the bar from 5 to 30, with item 21 on top. Going back to 5 scrolls up
// just far enough to show it, which puts it on the first line. The drop-down shows it in the same
// row, on its closed line.
TEST(ListRun, EscPutsTheSelectionOnEntryBack) {
  for (const int dropDown : {0, 1}) {
    SCOPED_TRACE(dropDown);
    ListPc pc(30, 5);
    pc.user.Key(KeyDown).Key(KeyDown).Key(KeyEnd).Key(KeyEsc);
    EXPECT_EQ(pc.Run(dropDown), 5);
    EXPECT_EQ(pc.selection, 5);
    EXPECT_EQ(pc.LastKey(), KeyEsc);
    EXPECT_EQ(pc.Line(0), Field("Item 5")) << "the view follows the selection back";
  }
}

// Such input ends the run and is handed on in LastKey, while the selection stays where it was
// moved to. Down goes from 1 to 2 first, so the answer 2 tells this apart from Esc, which would
// give 1.
TEST(ListRun, KeysItDoesNotUseAndClicksElsewhereEndTheRun) {
  constexpr uint16_t AltF = 0x2100;
  struct Case {
    const char* what;
    std::function<void(TestUser&)> user;
    uint16_t lastKey;
  };
  const Case cases[] = {
      {"Left", [](TestUser& u) { u.Key(services::KeyLeft); }, services::KeyLeft},
      {"Right", [](TestUser& u) { u.Key(services::KeyRight); }, services::KeyRight},
      {"Tab", [](TestUser& u) { u.Key(services::KeyTab); }, services::KeyTab},
      {"Shift-Tab", [](TestUser& u) { u.Key(services::KeyShiftTab, pc::shift::LeftShift); }, services::KeyShiftTab},
      {"a letter", [](TestUser& u) { u.Key(0x1E61); }, 0x1E61},
      {"a click on a zone of key 0", [](TestUser& u) { u.Click(20, 55); }, 0},
      {"a click on a caption", [](TestUser& u) { u.Click(20, 63); }, AltF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListPc pc(30, 1);
    // Two zones away from the list: columns 50 to 59 of row 20 with key 0, and columns 62 to 66
    // with a key of their own. A click hands on the key of its zone, and both zones must outlast
    // the run.
    pc.lib.mouse.ZoneAdd(20, 50, 1, 10, 0);
    pc.lib.mouse.ZoneAdd(20, 62, 1, 5, AltF);
    pc.user.Key(KeyDown);
    c.user(pc.user);
    EXPECT_EQ(pc.Run(), 2);
    EXPECT_EQ(pc.LastKey(), c.lastKey);
    EXPECT_EQ(pc.LinesIn(pc.tk.settings.ChoiceColour6), std::vector<int>{1});
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 2);
  }
}

// A pause after each click, so that no click reads as the second of a double
// click and none as a held arrow.
constexpr int Pause = 20;

// A click on an arrow, or on the line above or below, moves selection and view together: from item
// 15 with 6 on top, up gives 14 with 5 on top. The Up and Down keys differ, as they scroll just
// when the bar would leave the view.
TEST(ListRun, ClicksOnTheLinesTheLinesAroundAndTheScrollBar) {
  struct Case {
    const char* what;
    int items;
    int16_t entry;
    std::vector<services::Cell> clicks;
    int selection;
    int top;
  };
  const services::Cell above{Row - 1, Col + 3}, below{Row + Rows, Col + 3};
  const services::Cell upArrow{Row, BarCol}, downArrow{Row + Rows - 1, BarCol};
  const Case cases[] = {
      {"the third line", 30, 1, {{Row + 2, Col + 5}}, 3, 1},
      {"the fifth line of a scrolled view", 30, 15, {{Row + 4, Col}}, 10, 6},
      {"a line past the items", 3, 1, {{Row + 6, Col + Width - 1}}, 3, 1},
      {"the line below", 30, 1, {below}, 2, 2},
      {"the line above", 30, 15, {above}, 14, 5},
      {"the down arrow", 30, 1, {downArrow}, 2, 2},
      {"the up arrow", 30, 15, {upArrow}, 14, 5},
      {"the up arrow on the first item", 30, 1, {upArrow}, 1, 1},
      {"the line above on the first item", 30, 1, {above, above}, 1, 1},
      {"the down arrow until the last item is the top line", 12, 12, std::vector<services::Cell>(12, downArrow), 12,
       12},
      {"the track's last cell", 30, 1, {{TrackTop + TrackCells - 1, BarCol}}, 30, 21},
      {"the track's first cell", 30, 30, {{TrackTop, BarCol}}, 1, 1},
      {"the track's fourth cell", 30, 1, {{TrackTop + 3, BarCol}}, 13, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListPc pc(c.items, c.entry);
    // In the case of twelve clicks the view starts with item 3 on top, so nine clicks bring item
    // 12 there and the last three must change nothing.
    for (const services::Cell& at : c.clicks) pc.user.Click(at.row, at.col).Wait(Pause);
    pc.user.Key(KeyEnter);
    EXPECT_EQ(pc.Run(), c.selection);
    EXPECT_EQ(pc.LastKey(), KeyEnter);
    EXPECT_EQ(pc.Line(0), Field("Item " + std::to_string(c.top)));
    EXPECT_EQ(pc.LinesIn(pc.tk.settings.ChoiceColour6), std::vector<int>{c.selection - c.top});
  }
}

// Within the double-click time, a press on another cell is no double click
// but a click of its own, however soon it follows; so is one that follows a
// click held too long for a double click, while the line's zone would repeat.
TEST(ListRun, AQuickClickOnAnotherCellIsAClickOfItsOwn) {
  struct Case {
    const char* what;
    std::vector<services::Cell> clicks;
    int selection;
    int top;
    int held = 0;  // ticks the first click is held
  };
  const services::Cell downArrow{Row + Rows - 1, BarCol};
  const Case cases[] = {
      {"another line", {{Row + 2, Col + 5}, {Row + 6, Col + 5}}, 7, 1},
      {"three lines in turn", {{Row + 1, Col + 5}, {Row + 4, Col + 9}, {Row + 7, Col}}, 8, 1},
      {"the next cell of the same line", {{Row + 2, Col + 5}, {Row + 2, Col + 6}}, 3, 1},
      {"the down arrow", {{Row + 2, Col + 5}, downArrow}, 4, 2},
      {"another line after a held click", {{Row + 2, Col + 5}, {Row + 6, Col + 5}}, 7, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListPc pc(30, 1);
    // The first click is spelt out so that it can be held for some ticks. The others follow
    // without the Pause of the test above.
    pc.user.Move(c.clicks[0].row, c.clicks[0].col).Press().Wait(c.held).Release();
    for (size_t i = 1; i < c.clicks.size(); ++i) pc.user.Click(c.clicks[i].row, c.clicks[i].col);
    pc.user.Key(KeyEnter);
    EXPECT_EQ(pc.Run(), c.selection);
    EXPECT_EQ(pc.LastKey(), KeyEnter);
    EXPECT_EQ(pc.Line(0), Field("Item " + std::to_string(c.top)));
    // A double click would hand on Enter as well, but it would end the list with the queued Enter
    // still unread. For two cells of the same line the selection is equal either way, so this
    // check alone shows the difference.
    EXPECT_TRUE(pc.user.done());
  }
}

// With item 1 selected the thumb is on the track's first cell, so the press takes hold of it
// there. The drag passes the fourth cell on its way to the eighth.
TEST(ListRun, TheThumbDraggedToTheBottomSelectsTheLastItem) {
  ListPc pc(30, 1);
  pc.user.Move(TrackTop, BarCol).Press().Move(TrackTop + 3, BarCol).Move(TrackTop + TrackCells - 1, BarCol).Release();
  pc.user.Wait(Pause).Key(KeyEnter);
  EXPECT_EQ(pc.Run(), 30);
  EXPECT_EQ(pc.ThumbOffset(), TrackCells - 1);
}

// No Enter is queued here, so the one in LastKey has to come from the double click.
TEST(ListRun, ADoubleClickOnALineSelectsItAndHandsOnEnter) {
  struct Case {
    int16_t entry;
    int line;
    int selection;  // the top item less 1, plus line + 1
  };
  for (const Case& c : {Case{1, 3, 4}, Case{15, 3, 9}, Case{30, 9, 30}}) {
    SCOPED_TRACE(c.entry);
    ListPc pc(30, c.entry);
    pc.user.Click(Row + c.line, Col + 7).Press().Release();
    EXPECT_EQ(pc.Run(), c.selection);
    EXPECT_EQ(pc.selection, c.selection);
    EXPECT_EQ(pc.LastKey(), KeyEnter);
    EXPECT_EQ(pc.LinesIn(pc.tk.settings.ChoiceColour6), std::vector<int>{c.line});
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
    EXPECT_TRUE(pc.user.done()) << "the second click was let go before the list ended";
  }
}

TEST(ListRun, OnlyDrawnAnOpenListTouchesNothingButItsLines) {
  struct Case {
    int16_t entry;
    int selection, top;
  };
  for (const Case& c : {Case{25, 25, 16}, Case{0, 1, 1}, Case{40, 30, 21}}) {
    SCOPED_TRACE(c.entry);
    ListPc pc(30, c.entry);
    FillPattern(pc.lib.screen);
    const std::string before = Snapshot(pc.lib.screen);
    EXPECT_EQ(pc.Run(0, 0), c.selection);
    EXPECT_EQ(pc.selection, c.selection);
    EXPECT_EQ(pc.Line(0), Field("Item " + std::to_string(c.top)));
    EXPECT_EQ(pc.LinesIn(pc.tk.settings.ChoiceColour6), std::vector<int>{c.selection - c.top});
    EXPECT_EQ(pc.LinesIn(pc.tk.settings.ChoiceColour4).size(), static_cast<size_t>(Rows - 1));
    EXPECT_EQ(pc.lib.screen.CursorRow(), Row + c.selection - c.top);
    // The rectangle is Width here, without the extra column: a list that is just drawn must leave
    // the scroll bar's column as it was.
    EXPECT_EQ(Outside(Snapshot(pc.lib.screen), {Row, Col, Rows, Width}), Outside(before, {Row, Col, Rows, Width}));
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
  }
}

// A drop-down list drawn closed at (5, 10) over a patterned screen.
struct DropDownPc : ListPc {
  explicit DropDownPc(int16_t entry) : ListPc(30, entry) {
    // The order matters: untouched records the bare pattern and closed the screen after the draw,
    // so what differs between them is what the closed list paints.
    FillPattern(lib.screen);
    untouched = Snapshot(lib.screen);
    Run(1, 0);
    closed = Snapshot(lib.screen);
  }
  // The closed list showing the entry's item again.
  std::string ClosedAgain(int16_t entry) {
    // This draws over the present screen, so a cell changed elsewhere stays changed and shows when
    // the result is compared with closed. It also overwrites the selection of the last run.
    selection = entry;
    Run(1, 0);
    return Snapshot(lib.screen);
  }
  std::string untouched, closed;
};

TEST(DropDownList, OnlyDrawnItShowsTheChosenItemAndTheArrow) {
  DropDownPc pc(3);
  Screen& screen = pc.lib.screen;
  EXPECT_EQ(pc.selection, 3);
  EXPECT_EQ(pc.Line(0), Field("Item 3"));
  EXPECT_EQ(Attrs(screen, Row, Col, Width), std::vector<uint8_t>(Width, pc.tk.settings.ChoiceColour6));
  EXPECT_EQ(screen.CharAt(Row, BarCol), DropDownArrow);
  EXPECT_EQ(screen.AttrAt(Row, BarCol), ArrowAttr);
  // The closed list takes one row of 21 cells: 20 for the item and one for the arrow.
  EXPECT_EQ(Outside(pc.closed, {Row, Col, 1, Width + 1}), Outside(pc.untouched, {Row, Col, 1, Width + 1}));
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
  EXPECT_EQ(pc.tk.windows.WindowCount(), 0);
}

TEST(DropDownList, RunItOpensAWindowOverItsRowsAndPutsTheScreenBack) {
  DropDownPc pc(3);
  Screen& screen = pc.lib.screen;
  const Settings& s = pc.tk.settings;
  pc.user.Then([&](pc::Machine&) {
    ASSERT_NE(pc.tk.windows.TopWindow(), nullptr);
    // The window has one margin column on either side of the lines and the scroll bar, so it
    // covers columns 9 to 31, which is 23.
    EXPECT_EQ(pc.tk.windows.TopWindow()->box, (Rect{Row, Col - 1, Rows, Width + 3}));
    EXPECT_EQ(pc.tk.windows.TopWindow()->shadow, DropDownShadow);
    EXPECT_EQ(pc.Line(0), Field("Item 1"));
    EXPECT_EQ(pc.Line(9), Field("Item 10"));
    EXPECT_EQ(pc.LinesIn(s.ListColour), std::vector<int>{2});
    for (const int col : {Col - 1, BarCol + 1}) {
      EXPECT_EQ(screen.CharAt(Row + 4, col), ' ');
      EXPECT_EQ(screen.AttrAt(Row + 4, col), s.ChoiceColour4);
    }
    EXPECT_EQ(screen.CharAt(Row, BarCol), pc.lib.settings.ScrollUpChar);
    EXPECT_EQ(pc.lib.mouse.ZoneCount(), 6);
  });
  pc.user.Key(KeyEsc);
  EXPECT_EQ(pc.Run(1), 3);
  // Esc leaves item 3 chosen, so the closed line reads as before and the whole screen, shadow
  // included, has to match.
  EXPECT_EQ(Snapshot(screen), pc.closed);
  EXPECT_EQ(pc.tk.windows.WindowCount(), 0);
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
}

TEST(DropDownList, TheChoiceShowsOnTheClosedLineAndNothingElseChanges) {
  struct Case {
    const char* what;
    std::function<void(TestUser&)> user;
    int selection;
    uint16_t lastKey;
  };
  const Case cases[] = {
      {"keys", [](TestUser& u) { u.Key(KeyDown).Key(KeyEnd).Key(KeyEnter); }, 30, KeyEnter},
      {"a double click", [](TestUser& u) { u.Click(Row + 6, Col + 2).Press().Release(); }, 7, KeyEnter},
      {"Tab", [](TestUser& u) { u.Key(KeyPgDn).Key(services::KeyTab); }, 12, services::KeyTab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DropDownPc pc(2);
    c.user(pc.user);
    EXPECT_EQ(pc.Run(1), c.selection);
    EXPECT_EQ(pc.LastKey(), c.lastKey);
    EXPECT_EQ(pc.Line(0), Field("Item " + std::to_string(c.selection)));
    EXPECT_EQ(pc.tk.windows.WindowCount(), 0);
    // Drawing item 2 again takes the new choice off the closed line, so any difference that
    // remains is a cell the run failed to put back.
    EXPECT_EQ(pc.ClosedAgain(2), pc.closed);
  }
}

TEST(DropDownList, WithTheWindowStackFullItIsOnlyDrawn) {
  DropDownPc pc(4);
  // These windows fill the stack, so the list cannot open its own. No input is queued, so the run
  // has to return without waiting although run is 1.
  for (int i = 0; i < MaxWindows; ++i) ASSERT_NE(pc.tk.windows.OpenWindow(1, 1, 2, 2, 0, 0, 0), 0);
  EXPECT_EQ(pc.Run(1), 4);
  EXPECT_EQ(Snapshot(pc.lib.screen), pc.closed);
  EXPECT_EQ(pc.tk.windows.WindowCount(), MaxWindows) << "no window below is closed in its place";
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
}

TEST(ListRun, WithTheZoneTableNearlyFullItDropsOnlyTheZonesItAdded) {
  ListPc pc(30);
  // This leaves room for three of the list's six zones. Taking a fixed six away at the end would
  // remove three that were there before.
  for (int i = 0; i < services::Mouse::MaxZones - 3; ++i) pc.lib.mouse.ZoneAdd(24, 1, 1, 1, 0);
  pc.user.Key(KeyEnd).Key(KeyEnter);
  EXPECT_EQ(pc.Run(), 30);
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), services::Mouse::MaxZones - 3);
}

}  // namespace
}  // namespace toolkit
