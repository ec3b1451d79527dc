/*
 * Checks the window layer on a simulated PC, from plain rectangles and frames up to stacked
 * windows, titles, mouse zones, dragging, start-up and palettes. Opening a window saves the cells
 * it and its shadow will cover in the shared string space, and closing it puts them back, so many
 * tests compare whole-screen snapshots and the number of string bytes in use. Open, close and
 * discard answer -1 when they succeed and 0 when they fail. Mouse tests queue the user's moves
 * first, then let WaitKey, CloseWindow or WindowDrag play them.
 */
#include "toolkit/windows.h"

#include <gtest/gtest.h>

#include "services/keyboard.h"
#include "tests/toolkit/test_toolkit.h"

namespace toolkit {
namespace {

using services::Screen;

// The far edges are exclusive, so an empty Rect contains no cell; the case without a shadow relies
// on that.
bool Inside(const Rect& rect, int row, int col) {
  return row >= rect.row && row < rect.row + rect.height && col >= rect.col && col < rect.col + rect.width;
}

// The screen `junk` with the cells of area taken from `saved`.
std::string WithArea(const std::string& junk, const std::string& saved, const Rect& area) {
  std::string expected = junk;
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (!Inside(area, r, c)) continue;
      // A snapshot holds two bytes for each cell, character then attribute, row by row from (1,
      // 1). Cell (2, 1) therefore starts at byte 160. The 25 and 80 are fixed, so both snapshots
      // must come from a screen of that size.
      const size_t at = static_cast<size_t>(((r - 1) * 80 + (c - 1)) * 2);
      expected.replace(at, 2, saved, at, 2);
    }
  }
  return expected;
}

TEST(Rectangles, AttributeZeroKeepsTheTopLeftCellsAttribute) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Windows& w = t.tk.windows;
  FillPattern(screen);
  const uint8_t corner = screen.AttrAt(3, 4);
  // The pattern gives neighbouring cells different attributes, so a whole row in the corner's
  // attribute can only come from the fill. The row read is the second one, which does not hold the
  // corner itself.
  w.FillRect(3, 4, 2, 5, 'x', 0);
  EXPECT_EQ(Chars(screen, 4, 4, 5), "xxxxx");
  EXPECT_EQ(Attrs(screen, 4, 4, 5), std::vector<uint8_t>(5, corner));
  w.PaintRect(10, 10, 1, 3, 0x1E);
  // The first three cells were just painted 0x1E, and attribute 0 now carries the first cell's
  // colour across all six.
  w.PaintRect(10, 10, 1, 6, 0);
  EXPECT_EQ(Attrs(screen, 10, 10, 6), std::vector<uint8_t>(6, 0x1E));
  const std::string before = Snapshot(screen);
  // A height or width of zero covers no cells and must leave the screen alone.
  w.FillRect(5, 5, 0, 10, 'y', 0x70);
  w.PaintRect(5, 5, 3, 0, 0x70);
  EXPECT_EQ(Snapshot(screen), before);
}

TEST(Rectangles, ASavedRectangleIsHeightWidthAndTheCellsAndGoesBackAnywhere) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Windows& w = t.tk.windows;
  FillPattern(screen);
  const services::DynString saved = w.SaveRect(2, 3, 2, 4);
  // Two size bytes, then a character and an attribute for each of the 2 x 4 cells: 18 bytes in
  // all. RestoreRect takes its size from these leading bytes, which is why it is given only a
  // position.
  ASSERT_EQ(saved.size(), 2u + 2 * 2 * 4);
  EXPECT_EQ(saved.view()[0], 2);
  EXPECT_EQ(saved.view()[1], 4);
  EXPECT_EQ(static_cast<uint8_t>(saved.view()[2]), screen.CharAt(2, 3));
  EXPECT_EQ(static_cast<uint8_t>(saved.view()[3]), screen.AttrAt(2, 3));
  w.RestoreRect(20, 50, saved.view());
  for (int r = 0; r < 2; ++r) {
    EXPECT_EQ(Chars(screen, 20 + r, 50, 4), Chars(screen, 2 + r, 3, 4));
    EXPECT_EQ(Attrs(screen, 20 + r, 50, 4), Attrs(screen, 2 + r, 3, 4));
  }
  const std::string before = Snapshot(screen);
  // An empty string is what SaveRect gives when it fails, so restoring one has to do nothing.
  w.RestoreRect(1, 1, "");
  EXPECT_EQ(Snapshot(screen), before);
  // A 2 x 3 rectangle needs 2 + 2 * 2 * 3 = 14 bytes, more than the 10 left.
  t.lib.strings.SetBudget(t.lib.strings.used() + 10);
  EXPECT_TRUE(w.SaveRect(1, 1, 2, 3).empty());
}

TEST(Frames, DrawFrameUsesTheStylesPiecesAndFillsOnlyWhenAsked) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Windows& w = t.tk.windows;
  // Dots in 0x07 make it visible whether a frame touched its interior.
  screen.FillBox(1, 1, 25, 80, '.', 0x07);
  w.DrawFrame(3, 5, 4, 6, 0x1F, 2, 0, 0);
  EXPECT_EQ(Chars(screen, 3, 5, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Chars(screen, 4, 5, 6), "\xBA....\xBA");
  EXPECT_EQ(Attrs(screen, 4, 5, 6), (std::vector<uint8_t>{0x1F, 0x07, 0x07, 0x07, 0x07, 0x1F}));
  EXPECT_EQ(Chars(screen, 6, 5, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
  // With the last argument 1 the dots inside give way to blanks.
  w.DrawFrame(10, 5, 3, 4, 0x1F, 6, 0, 1);
  EXPECT_EQ(Chars(screen, 10, 5, 4), "\xD5\xD1\xD1\xB8");
  EXPECT_EQ(Chars(screen, 11, 5, 4), "\xF2  \xF3");
  EXPECT_EQ(Chars(screen, 12, 5, 4), "\xD4\xCF\xCF\xBE");
  // Style 8 leaves its top line blank; DrawBox paints it as a title row.
  t.tk.settings.BoxTitleColour = 0x5E;
  w.DrawBox(15, 5, 3, 4, 0x1F, 8, 0, 1);
  EXPECT_EQ(Chars(screen, 15, 5, 4), "    ");
  EXPECT_EQ(Attrs(screen, 15, 5, 4), std::vector<uint8_t>(4, 0x5E));
  EXPECT_EQ(Attrs(screen, 16, 5, 4), std::vector<uint8_t>(4, 0x1F));
}

// A window at (6, 20), 8 x 30, for each shadow style: how its shadow looks,
// and which cells it gives back whatever was drawn over them.
TEST(Windows, EachShadowStyleDarkensAndSavesItsOwnCells) {
  struct Case {
    int shadow;
    Rect side, bottom;
    bool halfBlocks;
    Rect saved;
  };
  // The shadow starts one row below the window's top and is shifted two columns sideways for
  // styles 1 and 2, one for the others. The saved area is 9 x 32 for every shadow, even where only
  // one column is darkened: left-hand shadows start it at column 18, right-hand ones at 20.
  const Case cases[] = {
      {0, {}, {}, false, {6, 20, 8, 30}},
      {1, {7, 18, 7, 2}, {14, 18, 1, 30}, false, {6, 18, 9, 32}},
      {2, {7, 50, 7, 2}, {14, 22, 1, 30}, false, {6, 20, 9, 32}},
      {3, {7, 19, 7, 1}, {14, 19, 1, 30}, false, {6, 18, 9, 32}},
      {4, {7, 50, 7, 1}, {14, 21, 1, 30}, false, {6, 20, 9, 32}},
      {5, {7, 19, 7, 1}, {14, 19, 1, 30}, true, {6, 18, 9, 32}},
      {6, {7, 50, 7, 1}, {14, 21, 1, 30}, true, {6, 20, 9, 32}},
  };
  const Rect box{6, 20, 8, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shadow);
    TestToolkit t;
    Screen& screen = t.lib.screen;
    FillPattern(screen);
    const std::string start = Snapshot(screen);
    const size_t used = t.lib.strings.used();
    ASSERT_EQ(t.tk.windows.OpenWindow(box.row, box.col, box.height, box.width, 0x1F, 1, c.shadow), -1);
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        SCOPED_TRACE(testing::Message() << r << "," << col);
        const size_t at = static_cast<size_t>(((r - 1) * 80 + (col - 1)) * 2);
        const uint8_t ch = static_cast<uint8_t>(start[at]), attr = static_cast<uint8_t>(start[at + 1]);
        if (Inside(box, r, col)) {
          EXPECT_EQ(screen.AttrAt(r, col), 0x1F);
        } else if (Inside(c.side, r, col) || (Inside(c.bottom, r, col) && !c.halfBlocks)) {
          EXPECT_EQ(screen.CharAt(r, col), ch);
          // Shadowed cells keep their character and only lose their colour.
          EXPECT_EQ(screen.AttrAt(r, col), 0x07);
        } else if (Inside(c.bottom, r, col)) {
          // The half-block styles replace the character along the bottom edge with an upper half
          // block in black on the cell's old background, so 0x4E becomes 0x40 and only the upper
          // half of the cell looks dark.
          EXPECT_EQ(screen.CharAt(r, col), 0xDF);
          EXPECT_EQ(screen.AttrAt(r, col), attr & 0xF0);
        } else {
          EXPECT_EQ(screen.CharAt(r, col), ch);
          EXPECT_EQ(screen.AttrAt(r, col), attr);
        }
      }
    }
    // Shifting the seed by 50 changes both character and attribute of every cell, so after the
    // close each cell shows whether it was restored or left alone.
    FillPattern(screen, 50);
    const std::string junk = Snapshot(screen);
    ASSERT_EQ(t.tk.windows.CloseWindow(), -1);
    EXPECT_EQ(Snapshot(screen), WithArea(junk, start, c.saved));
    // The saved cells must be given back to the string space along with the window.
    EXPECT_EQ(t.lib.strings.used(), used);
  }
}

TEST(Windows, TheFiftyFirstWindowFailsAndChangesNothing) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Windows& w = t.tk.windows;
  FillPattern(screen);
  const std::string start = Snapshot(screen);
  // Rows run from 2 to 21 and columns from 2 to 51, so the lowest shadow ends on row 25 and the
  // rightmost on column 62, all within the screen. The windows overlap, so the start screen
  // returns only if they are closed last to first.
  for (int i = 0; i < MaxWindows; ++i) ASSERT_EQ(w.OpenWindow(2 + i % 20, 2 + i, 4, 10, 0x1F, 1, 2), -1) << i;
  const std::string full = Snapshot(screen);
  const size_t used = t.lib.strings.used();
  // The refused window must leave no mark: the count, the screen and the string space all stay as
  // the full stack left them.
  EXPECT_EQ(w.OpenWindow(3, 3, 5, 20, 0x4F, 2, 1), 0);
  EXPECT_EQ(w.WindowCount(), MaxWindows);
  EXPECT_EQ(Snapshot(screen), full);
  EXPECT_EQ(t.lib.strings.used(), used);
  for (int i = 0; i < MaxWindows; ++i) ASSERT_EQ(w.CloseWindow(), -1);
  // With no window left, closing and discarding both report failure.
  EXPECT_EQ(w.CloseWindow(), 0);
  EXPECT_EQ(w.DiscardWindow(), 0);
  EXPECT_EQ(Snapshot(screen), start);
}

TEST(Windows, WithoutRoomForTheSavedScreenNoWindowOpens) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  FillPattern(screen);
  const std::string start = Snapshot(screen);
  const size_t used = t.lib.strings.used();
  // An 8 x 30 window with shadow style 2 saves 9 x 32 cells, 2 + 2 * 9 * 32 = 578 bytes. One byte
  // less must refuse the window before anything is drawn, and exactly that many must be enough.
  t.lib.strings.SetBudget(used + 2 + 2 * 9 * 32 - 1);
  EXPECT_EQ(t.tk.windows.OpenWindow(6, 20, 8, 30, 0x1F, 1, 2), 0);
  EXPECT_EQ(t.tk.windows.WindowIsOpen(), 0);
  EXPECT_EQ(Snapshot(screen), start);
  EXPECT_EQ(t.lib.strings.used(), used);
  t.lib.strings.SetBudget(used + 2 + 2 * 9 * 32);
  EXPECT_EQ(t.tk.windows.OpenWindow(6, 20, 8, 30, 0x1F, 1, 2), -1);
}

TEST(Windows, AttributeZeroSavesButDrawsAndDiscardLeavesTheScreen) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Windows& w = t.tk.windows;
  FillPattern(screen);
  const std::string start = Snapshot(screen);
  // Attribute 0 opens the window without drawing it, yet its cells are saved, so closing it still
  // puts them back over whatever was drawn later.
  ASSERT_EQ(w.OpenWindow(4, 4, 5, 12, 0, 1, 0), -1);
  EXPECT_EQ(Snapshot(screen), start);
  screen.FillBox(1, 1, 25, 80, '#', 0x4E);
  const std::string junk = Snapshot(screen);
  ASSERT_EQ(w.CloseWindow(), -1);
  EXPECT_EQ(Snapshot(screen), WithArea(junk, start, {4, 4, 5, 12}));

  const size_t used = t.lib.strings.used();
  ASSERT_EQ(w.OpenWindow(4, 4, 5, 12, 0x1F, 1, 2), -1);
  const std::string drawn = Snapshot(screen);
  // Discarding gives up the saved cells without writing them back: the drawn window stays on the
  // screen while its string space is released.
  ASSERT_EQ(w.DiscardWindow(), -1);
  EXPECT_EQ(Snapshot(screen), drawn);
  EXPECT_EQ(t.lib.strings.used(), used);
}

TEST(Windows, TitlePlacements) {
  struct Case {
    int placement;
    int row, col;
  };
  // A window at (5, 10), 8 x 30; the title " Title " is 7 long.
  const Case cases[] = {{1, 5, 14}, {2, 5, 21}, {3, 5, 31}, {4, 12, 14}, {5, 12, 21},
                        {6, 12, 31}, {7, 6, 21}, {0, 5, 10}, {8, 5, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placement);
    TestToolkit t;
    Screen& screen = t.lib.screen;
    ASSERT_EQ(t.tk.windows.OpenWindow(5, 10, 8, 30, 0x1F, 1, 0), -1);
    t.tk.windows.WindowTitle(c.placement, " Title ", 0x4E);
    EXPECT_EQ(Chars(screen, c.row, c.col, 7), " Title ");
    EXPECT_EQ(Attrs(screen, c.row, c.col, 7), std::vector<uint8_t>(7, 0x4E));
    // Placement 7 is a title bar across the first interior row.
    const uint8_t rowAttr = c.placement == 7 ? 0x4E : 0x1F;
    EXPECT_EQ(Attrs(screen, 6, 11, 28), std::vector<uint8_t>(28, rowAttr));
    // The title bar stops at the border, which keeps the window's attribute.
    EXPECT_EQ(screen.AttrAt(6, 10), 0x1F);
  }
}

TEST(Windows, PrintingIntoTheTopWindow) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Windows& w = t.tk.windows;
  const std::string empty = Snapshot(screen);
  // Without an open window these calls have nowhere to draw and must be ignored.
  w.WinPrint(1, 1, "none open");
  w.WinColour(0x30);
  w.WindowTitle(2, "x", 0x30);
  EXPECT_EQ(Snapshot(screen), empty);

  ASSERT_EQ(w.OpenWindow(5, 10, 8, 30, 0x1F, 1, 0), -1);
  // An empty title at placement 0 makes no title bar, so WinColour still paints from the first
  // interior row, row 6.
  w.WindowTitle(0, "", 0);
  w.WinColour(0x30);
  EXPECT_EQ(Attrs(screen, 6, 11, 28), std::vector<uint8_t>(28, 0x30));
  EXPECT_EQ(Attrs(screen, 11, 11, 28), std::vector<uint8_t>(28, 0x30));
  EXPECT_EQ(screen.AttrAt(5, 11), 0x1F);
  // A title with attribute 0 is drawn in the window's own attribute, which makes it a way to read
  // that attribute back.
  w.WindowTitle(0, "T", 0);
  EXPECT_EQ(screen.AttrAt(5, 10), 0x30) << "the window's attribute is now the new one";
  // Positions count from the border, so the first interior cell is (1, 1): row 2, column 3 lands
  // on 5 + 2 = 7 and 10 + 3 = 13.
  w.WinPrint(2, 3, "abc");
  EXPECT_EQ(Chars(screen, 7, 13, 3), "abc");
  EXPECT_EQ(Attrs(screen, 7, 13, 3), std::vector<uint8_t>(3, 0x30));
  // Centred over the full width, border included: 10 + (30 - 8) / 2 = 21.
  w.WinCentre(3, "12345678");
  EXPECT_EQ(Chars(screen, 8, 21, 8), "12345678");
  // With a title bar on the first interior row, WinColour starts below it.
  w.WindowTitle(7, "Bar", 0x4F);
  w.WinColour(0x2E);
  EXPECT_EQ(Attrs(screen, 6, 11, 2), (std::vector<uint8_t>{0x4F, 0x4F}));
  EXPECT_EQ(Attrs(screen, 7, 11, 2), (std::vector<uint8_t>{0x2E, 0x2E}));
}

TEST(Windows, TheCloseBoxAndTheDragZone) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Windows& w = t.tk.windows;
  services::Mouse& mouse = t.lib.mouse;
  ASSERT_EQ(w.OpenWindow(5, 10, 8, 30, 0x1F, 1, 2), -1);
  w.WindowDragZone();
  // The second call must not add another pair of zones.
  w.WindowDragZone();
  EXPECT_EQ(mouse.ZoneCount(), 2);
  EXPECT_EQ(w.TopWindow()->dragZone, 1);
  // The drag zone leaves 5 columns free at each end of the top border, so it is 30 - 10 = 20 wide.
  // Its key is 0, which tells a grab from the close box's Esc.
  EXPECT_EQ(ZoneRect(mouse, 1), (std::vector<int>{5, 15, 1, 20, 0}));
  EXPECT_EQ(ZoneRect(mouse, 2), (std::vector<int>{5, 10, 1, 3, services::KeyEsc}));
  EXPECT_EQ(Chars(screen, 5, 10, 5), "\xDA[\xFE]\xC4");
  EXPECT_EQ(Attrs(screen, 5, 11, 3), (std::vector<uint8_t>{0x1F, 0x1A, 0x1F}));
  // Too narrow for a drag zone: it is there, but covers nothing.
  ASSERT_EQ(w.OpenWindow(15, 10, 3, 8, 0x1F, 1, 0), -1);
  w.WindowDragZone();
  // 8 - 10 would be negative, so the width is held at 0. The zone still takes its number, and the
  // close below drops this window's two zones and leaves the other two.
  EXPECT_EQ(ZoneRect(mouse, 3), (std::vector<int>{15, 15, 1, 0, 0}));
  ASSERT_EQ(w.CloseWindow(), -1);
  EXPECT_EQ(mouse.ZoneCount(), 2);
  ASSERT_EQ(w.CloseWindow(), -1);
  EXPECT_EQ(mouse.ZoneCount(), 0);
}

TEST(Windows, AWindowWhoseCloseBoxFoundNoZoneDropsOnlyItsDragZone) {
  TestToolkit t;
  services::Mouse& mouse = t.lib.mouse;
  while (mouse.ZoneCount() < 99) mouse.ZoneAdd(1, 1, 1, 1, 0);
  // With 99 zones taken, the drag zone gets the hundredth and the close box gets none. Closing
  // must then drop one zone, not the usual two, or it would remove one that belongs to somebody
  // else.
  ASSERT_EQ(t.tk.windows.OpenWindow(5, 10, 8, 30, 0x1F, 1, 2), -1);
  t.tk.windows.WindowDragZone();
  EXPECT_EQ(mouse.ZoneCount(), 100);
  ASSERT_EQ(t.tk.windows.CloseWindow(), -1);
  EXPECT_EQ(mouse.ZoneCount(), 99);
}

// A click on the close box reads as Esc; closing the window waits until the button is up.
TEST(Windows, ClosingByTheCloseBoxWaitsForTheRelease) {
  TestToolkit t;
  Windows& w = t.tk.windows;
  ASSERT_EQ(w.OpenWindow(5, 10, 8, 30, 0x1F, 1, 2), -1);
  w.WindowDragZone();
  bool released = false;
  // The release is made inside the step, so the flag records exactly when it happened. It is still
  // false once Esc has been read, and CloseWindow has to let the machine run on until it turns
  // true.
  t.user.Move(5, 12).Press().Wait(3).Then([&](pc::Machine& m) {
    released = true;
    m.MouseButton(0, false);
  });
  EXPECT_EQ(t.lib.input.WaitKey(-1), services::KeyEsc);
  EXPECT_FALSE(released);
  ASSERT_EQ(w.CloseWindow(), -1);
  EXPECT_TRUE(released);
}

// A window at (5, 10), 6 x 20 with shadow style 2, grabbed on its top border
// at column 20 and let go at the target.
TEST(WindowDrag, TheOutlineFollowsThePointerAndTheWindowMovesWithItsZones) {
  struct Case {
    int toRow, toCol;
    int row, col;  // where it lands, inside the drag limits
    uint16_t displacement;
  };
  // The grab at (5, 20) moved to (9, 30) shifts the window 4 rows and 10 columns, and the answer
  // packs rows into the high byte and columns into the low: 0x040A. Towards (25, 80) the window
  // stops at (18, 59), where its shadow ends on row 24 and column 80. Towards (1, 1) it stops at
  // (2, 1), a shift of -3 and -9, or 0xFD and 0xF7 as signed bytes.
  const Case cases[] = {
      {9, 30, 9, 20, 0x040A},
      {25, 80, 18, 59, 0x0D31},
      {1, 1, 2, 1, 0xFDF7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.toRow << "," << c.toCol);
    TestToolkit t;
    Screen& screen = t.lib.screen;
    Windows& w = t.tk.windows;
    services::Mouse& mouse = t.lib.mouse;
    FillPattern(screen);
    const std::string start = Snapshot(screen);
    const int below = mouse.ZoneAdd(6, 12, 1, 5, 0x1E00);  // a control of the screen below, under the window
    ASSERT_EQ(w.OpenWindow(5, 10, 6, 20, 0x1F, 1, 2), -1);
    w.WindowDragZone();
    w.WinPrint(2, 2, "inside");
    // Added after the window opened, so it belongs to the window and has to move with it, unlike
    // the one added before.
    const int own = mouse.ZoneAdd(7, 12, 1, 6, 0x2000);
    std::vector<std::string> look;
    for (int r = 5; r < 11; ++r) look.push_back(Chars(screen, r, 10, 20));

    std::string outlineCorner;
    std::vector<uint8_t> shadowRow;
    // Queued between the last move and the release, so it sees the outline while the button is
    // still held.
    t.user.Move(5, 20).Press().Move(c.toRow, c.toCol).Then([&](pc::Machine&) {
      outlineCorner = Chars(screen, c.row, c.col, 1) + static_cast<char>(screen.AttrAt(c.row, c.col));
      shadowRow = Attrs(screen, c.row + 6, c.col + 2, 20);
    });
    t.user.Release();
    // The press on the drag zone comes back as key 0, and only then is WindowDrag called to follow
    // the pointer.
    ASSERT_EQ(t.lib.input.WaitKey(-1), 0);
    int row = 5, col = 10;
    // Both arguments are passed by reference and come back holding the place where the window
    // landed.
    EXPECT_EQ(w.WindowDrag(row, col), c.displacement);
    EXPECT_EQ(row, c.row);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(outlineCorner, "\xDA\x1A") << "the outline, light green on the window's background";
    EXPECT_EQ(shadowRow, std::vector<uint8_t>(20, 0x07));

    for (int r = 0; r < 6; ++r) EXPECT_EQ(Chars(screen, c.row + r, c.col, 20), look[static_cast<size_t>(r)]) << r;
    EXPECT_EQ(w.TopWindow()->box, (Rect{c.row, c.col, 6, 20}));
    EXPECT_EQ(ZoneRect(mouse, below), (std::vector<int>{6, 12, 1, 5, 0x1E00}));
    EXPECT_EQ(ZoneRect(mouse, own), (std::vector<int>{7 + c.row - 5, 12 + c.col - 10, 1, 6, 0x2000}));
    EXPECT_EQ(ZoneRect(mouse, w.TopWindow()->dragZone), (std::vector<int>{c.row, c.col + 5, 1, 10, 0}));
    mouse.ZoneDrop(1);
    ASSERT_EQ(w.CloseWindow(), -1);
    // The full pattern returns only if the old place was restored by the move and the cells under
    // the new one were saved in its stead.
    EXPECT_EQ(Snapshot(screen), start);
  }
}

TEST(WindowDrag, ADragThatEndsWhereItBeganMovesNothing) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Windows& w = t.tk.windows;
  FillPattern(screen);
  ASSERT_EQ(w.OpenWindow(5, 10, 6, 20, 0x1F, 1, 2), -1);
  w.WindowDragZone();
  const std::string opened = Snapshot(screen);
  // The pointer really leaves and comes back, so an outline has been moved about before the drag
  // ends with no displacement.
  t.user.Move(5, 20).Press().Move(12, 40).Move(5, 20).Release();
  ASSERT_EQ(t.lib.input.WaitKey(-1), 0);
  int row = 5, col = 10;
  EXPECT_EQ(w.WindowDrag(row, col), 0);
  EXPECT_EQ(row, 5);
  EXPECT_EQ(col, 10);
  EXPECT_EQ(Snapshot(screen), opened);
  EXPECT_EQ(ZoneRect(t.lib.mouse, 1), (std::vector<int>{5, 15, 1, 10, 0}));
}

// No drag for a window above the band, a click elsewhere or one already let
// go, nor without room for the band image.
TEST(WindowDrag, OnlyAHeldClickOnTheDragZoneOfAWindowInTheBandDrags) {
  struct Case {
    const char* what;
    int windowRow, pressRow, pressCol;
    bool releaseFirst;
    size_t room;  // left in the string space, 0 for plenty
  };
  const Case cases[] = {
      {"above the band", 1, 1, 20, false, 0},
      {"on the close box", 5, 5, 11, false, 0},
      {"released", 5, 5, 20, true, 0},
      {"no room for the band", 5, 5, 20, false, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestToolkit t;
    Windows& w = t.tk.windows;
    FillPattern(t.lib.screen);
    ASSERT_EQ(w.OpenWindow(c.windowRow, 10, 6, 20, 0x1F, 1, 2), -1);
    w.WindowDragZone();
    const std::string opened = Snapshot(t.lib.screen);
    // Cut down only after the window has opened, so its own saved cells are not affected and it is
    // the drag that runs out of room.
    if (c.room != 0) t.lib.strings.SetBudget(t.lib.strings.used() + c.room);
    t.user.Move(c.pressRow, c.pressCol).Press();
    // The key is not checked because it differs between the cases: a press on the close box reads
    // as Esc.
    t.lib.input.WaitKey(-1);
    t.user.Release();
    if (c.releaseFirst) {
      while (!t.user.done()) t.machine.Poll();
    }
    int row = c.windowRow, col = 10;
    EXPECT_EQ(w.WindowDrag(row, col), 0);
    EXPECT_EQ(row, c.windowRow);
    EXPECT_EQ(Snapshot(t.lib.screen), opened);
  }
}

TEST(WindowInit, TheStringSpaceTestComesFirst) {
  struct Case {
    size_t free;
    int answer;
  };
  for (const Case c : {Case{8001, StringSpaceTooSmall}, Case{8002, -1}}) {
    SCOPED_TRACE(c.free);
    // A bare TestPc with its own Toolkit, because TestToolkit calls WindowInit in its constructor,
    // before the budget could be lowered.
    services::TestPc pc;
    pc.lib.strings.SetBudget(pc.lib.strings.used() + c.free);
    pc.lib.screen.FillBox(1, 1, 25, 80, 'x', 0x07);
    Toolkit tk(pc.lib);
    // Height, width and position are fine here; the call fails only because WindowInit has not
    // run.
    EXPECT_EQ(tk.windows.OpenWindow(2, 2, 3, 3, 0, 0, 0), 0) << "not before WindowInit";
    EXPECT_EQ(tk.windows.WindowInit(), c.answer);
    if (c.answer == -1) {
      EXPECT_EQ(tk.windows.OpenWindow(2, 2, 3, 3, 0, 0, 0), -1);
      continue;
    }
    // After a failed WindowInit windows stay refused. The screen has been cleared of its x
    // characters, its top row is in 0x4F and the cursor stands at (11, 20).
    EXPECT_EQ(tk.windows.OpenWindow(2, 2, 3, 3, 0, 0, 0), 0);
    EXPECT_EQ(Chars(pc.lib.screen, 25, 1, 80), std::string(80, ' '));
    EXPECT_EQ(Attrs(pc.lib.screen, 1, 1, 80), std::vector<uint8_t>(80, 0x4F));
    EXPECT_EQ(pc.lib.screen.CursorRow(), 11);
    EXPECT_EQ(pc.lib.screen.CursorCol(), 20);
  }
}

TEST(Palettes, SetPaletteLoadsASlotAndTheSecondCallCapturesSlotZero) {
  TestToolkit t;
  Windows& w = t.tk.windows;
  Settings& s = t.tk.settings;
  // The first call only loads; it stores nothing in slot 0.
  w.SetPalette(1);
  EXPECT_EQ(s.WindowColour, 0x7F);
  EXPECT_EQ(s.ListColour, 0x2F);
  // Changed by hand so that the captured colours can be told apart from those slot 1 holds.
  s.WindowColour = 0x12;
  w.SetPalette(9);  // the second call: the colours in force go to slot 0 first
  EXPECT_EQ(s.WindowColour, 0x70);
  EXPECT_EQ(s.TitleColour, 0x07);
  EXPECT_EQ(s.FrameStyle, 0);
  EXPECT_EQ(s.Buttons3D, 1);
  EXPECT_EQ(s.Spare3, 0x7F);
  w.SetPalette(3);
  EXPECT_EQ(s.TitleColour, 0xF0);
  // Slot 0 brings back the hand-set 0x12 together with the rest of what was in force before the
  // second call, not the colours of slot 9 or 3 loaded since.
  w.SetPalette(0);
  EXPECT_EQ(s.WindowColour, 0x12);
  EXPECT_EQ(s.TitleColour, 0x7E);
  EXPECT_EQ(s.Spare3, 0x3F);
  w.SetPalette(-1);
  EXPECT_EQ(s.MsgTitleColour, 0x0F);
  w.SetPalette(0);
  EXPECT_EQ(s.WindowColour, 0x12) << "later calls capture nothing";
}

}  // namespace
}  // namespace toolkit
