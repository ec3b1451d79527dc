/*
 * Checks how push buttons, frame buttons and scroll bars are drawn, and what a click or drag on
 * them gives back. Each case starts with a fresh TestPc, draws a control over a known background
 * and compares characters, attributes and mouse zones with exact values. For the mouse cases the
 * user's moves and presses are queued first and play out while WaitKey waits, so a picture of the
 * held button is taken by a queued step and compared afterwards. A control's zone number is what
 * ties its drawing to the key or the percentage it answers.
 */
#include "services/buttons.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/pc/cp437.h"
#include "services/input.h"
#include "tests/services/test_user.h"

namespace services {
namespace {

// Characters and attributes of count cells from (row, col).
struct Cells {
  std::string chars;
  std::vector<uint8_t> attrs;
  bool operator==(const Cells&) const = default;
};

// GoogleTest finds this by its name and argument when a comparison fails, and so shows the CP437
// text readably with the attributes in hex.
void PrintTo(const Cells& cells, std::ostream* out) {
  *out << '"' << pc::TextToUtf8(cells.chars, pc::Kept::None) << '"';
  for (const uint8_t attr : cells.attrs) *out << ' ' << std::hex << int{attr};
}

Cells Read(Screen& screen, int row, int col, int count) {
  Cells cells;
  for (int c = col; c < col + count; ++c) {
    cells.chars += static_cast<char>(screen.CharAt(row, c));
    cells.attrs.push_back(screen.AttrAt(row, c));
  }
  return cells;
}

// One entry for each row, top first, so index 0 of the result is the row given.
std::vector<Cells> ReadBox(Screen& screen, int row, int col, int height, int width) {
  std::vector<Cells> rows;
  for (int r = row; r < row + height; ++r) rows.push_back(Read(screen, r, col, width));
  return rows;
}

std::vector<uint8_t> Attrs(std::initializer_list<uint8_t> attrs) { return attrs; }

// The two half-block characters make the shadow: lower halves right of the caption, upper halves
// on the row below, shifted one column right.
TEST(Buttons, OkButtonIsFourCellsWithItsShadowOneColumnRight) {
  for (const uint8_t background : {uint8_t{0x70}, uint8_t{0x07}, uint8_t{0x1F}}) {
    SCOPED_TRACE(background);
    TestPc pc;
    Screen& screen = pc.lib.screen;
    screen.FillBox(1, 1, 25, 80, ' ', background);
    // The caret takes no cell; it marks the letter after it as the hot one, here the O with
    // attribute 2Eh. A space on either side of "Ok" makes the four cells.
    const int zone = pc.lib.buttons.Button(10, 20, "^Ok", KeyEnter);
    EXPECT_EQ(zone, 1);
    // The shadow is black on the background's own colour: 1Fh gives 10h. On a black background
    // that could not be seen, so 07h stays 07h.
    const uint8_t shadow = (background & 0xF0) == 0 ? 0x07 : background & 0xF0;
    EXPECT_EQ(Read(screen, 10, 20, 6), (Cells{" Ok \xDC ", Attrs({0x20, 0x2E, 0x20, 0x20, shadow, background})}));
    EXPECT_EQ(Read(screen, 11, 20, 6), (Cells{" \xDF\xDF\xDF\xDF ", Attrs({background, shadow, shadow, shadow, shadow, background})}));
    const Zone z = pc.lib.mouse.zone(zone);
    // The zone is two rows high: it takes in the shadow row, but not the shadow column at the
    // right.
    EXPECT_EQ((std::vector<int>{z.row, z.col, z.height, z.width, z.key, z.style}),
              (std::vector<int>{10, 20, 2, 4, KeyEnter, ZonePushButton}));
  }
}

// A refused button answers 0, which is no zone number, and must leave the zone table as it was.
TEST(Buttons, NoButtonWithoutARowOrACaption) {
  TestPc pc;
  EXPECT_EQ(pc.lib.buttons.Button(0, 5, "^Ok", KeyEnter), 0);
  EXPECT_EQ(pc.lib.buttons.Button(3, 5, "", KeyEnter), 0);
  EXPECT_EQ(pc.lib.buttons.FrameButton(-1, 5, "^Ok", KeyEnter), 0);
  EXPECT_EQ(pc.lib.mouse.ZoneCount(), 0);
}

TEST(Buttons, SettingsAreReadAtEachButton) {
  TestPc pc;
  pc.lib.settings.ButtonAttr = 0x3F;
  pc.lib.settings.ButtonHotAttr = 0x3E;
  pc.lib.buttons.Button(4, 4, "N^o", 0x3100);
  EXPECT_EQ(Read(pc.lib.screen, 4, 4, 4), (Cells{" No ", Attrs({0x3F, 0x3F, 0x3E, 0x3F})}));
}

// A push button at 10,20 on grey; the pointer goes down on it, may wander
// off, and comes up either on the button or beside it.
TEST(Buttons, PushButtonDeliversOnlyWhenReleasedOverIt) {
  struct Case {
    const char* what;
    int releaseRow, releaseCol;
    uint16_t key;
  };
  // The key is what WaitKey answers. Released outside, the button gives none, and the Esc typed
  // afterwards arrives instead.
  const Case cases[] = {{"inside", 10, 23, KeyEnter}, {"on its shadow row", 11, 21, KeyEnter}, {"outside", 3, 3, KeyEsc}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPc pc;
    Screen& screen = pc.lib.screen;
    screen.FillBox(1, 1, 25, 80, ' ', 0x70);
    pc.lib.buttons.Button(10, 20, "^Ok", KeyEnter);
    // From one column left of the button to one past its shadow, so that the comparison after the
    // release also finds cells left changed around it.
    const std::vector<Cells> drawn = ReadBox(screen, 10, 19, 2, 7);
    std::vector<Cells> pressed;
    // The picture is taken after the pointer has left and come back with the button still held, so
    // it also shows that coming back presses the button again.
    pc.user.Move(10, 21).Press().Move(3, 3).Move(10, 21).Then([&](pc::Machine&) { pressed = ReadBox(screen, 10, 19, 2, 7); });
    pc.user.Move(c.releaseRow, c.releaseCol).Release().Key(KeyEsc);
    EXPECT_EQ(pc.lib.input.WaitKey(-1), c.key);
    EXPECT_EQ(pressed, (std::vector<Cells>{{"   Ok  ", Attrs({0x70, 0x70, 0x20, 0x2E, 0x20, 0x20, 0x70})},
                                           {"       ", Attrs({0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70})}}))
        << "moved right onto the shadow, which is gone";
    EXPECT_EQ(ReadBox(screen, 10, 19, 2, 7), drawn);
  }
}

TEST(Buttons, FrameButtonIsARaisedBoxAroundTheCaption) {
  TestPc pc;
  Screen& screen = pc.lib.screen;
  screen.FillBox(1, 1, 25, 80, '.', 0x70);
  const int zone = pc.lib.buttons.FrameButton(5, 10, "^Yes", 0x1500);
  // White above and at the left, dark grey below and at the right, all on grey. Two corners are
  // shared: the top right one is dark, the bottom left one light.
  const uint8_t light = 0x7F, dark = 0x78;
  // The dots beside the caption are the background's: the box does not clear its inside. The hot Y
  // has the light attribute.
  EXPECT_EQ(ReadBox(screen, 5, 10, 3, 8),
            (std::vector<Cells>{
                {"\xDA\xC4\xC4\xC4\xC4\xC4\xBF.", Attrs({light, light, light, light, light, light, dark, 0x70})},
                {"\xB3.Yes.\xB3.", Attrs({light, 0x70, light, 0x70, 0x70, 0x70, dark, 0x70})},
                {"\xC0\xC4\xC4\xC4\xC4\xC4\xD9.", Attrs({light, dark, dark, dark, dark, dark, dark, 0x70})},
            }));
  const Zone z = pc.lib.mouse.zone(zone);
  EXPECT_EQ((std::vector<int>{z.row, z.col, z.height, z.width, z.style}), (std::vector<int>{5, 10, 3, 7, ZoneFrameButton}));
}

TEST(Buttons, FrameButtonPressMovesTheBoxAndReleaseOverItDelivers) {
  struct Case {
    int releaseCol;
    uint16_t key;
  };
  // The box covers columns 10-16; the pointer counts as over it up to column 17.
  for (const Case c : {Case{12, 0x1500}, Case{17, 0x1500}, Case{18, KeyEsc}}) {
    SCOPED_TRACE(c.releaseCol);
    TestPc pc;
    Screen& screen = pc.lib.screen;
    screen.FillBox(1, 1, 25, 80, '.', 0x70);
    pc.lib.buttons.FrameButton(5, 10, "^Yes", 0x1500);
    // One column wider on the left and two on the right than the box, since the pressed box
    // reaches column 17.
    const std::vector<Cells> drawn = ReadBox(screen, 5, 9, 3, 10);
    std::vector<Cells> pressed;
    pc.user.Move(6, 12).Press().Then([&](pc::Machine&) { pressed = ReadBox(screen, 5, 10, 3, 7); });
    pc.user.Move(6, c.releaseCol).Release().Key(KeyEsc);
    EXPECT_EQ(pc.lib.input.WaitKey(-1), c.key);
    // The box has moved one column right, so its right edge lies outside the seven columns read.
    // Its old left column is blank, and of the bottom edge only the corner is left.
    EXPECT_EQ(pressed[1].chars, " \xB3.Yes.");
    EXPECT_EQ(pressed[2].chars, " \xC0     ");
    EXPECT_EQ(pressed[0].chars, " \xDA\xC4\xC4\xC4\xC4\xC4");
    EXPECT_EQ(ReadBox(screen, 5, 9, 3, 10), drawn);
  }
}

TEST(ScrollBars, ArrowsAroundATrackOfTheirOwnZones) {
  struct Case {
    int horizontal;
    std::vector<int> zones;  // row, col, height, width, key, style of each zone
  };
  const Case cases[] = {
      {0, {3, 70, 1, 1, KeyUp, 0, 4, 70, 10, 1, 0, 1, 14, 70, 1, 1, KeyDown, 0}},
      {1, {3, 10, 1, 1, KeyLeft, 0, 3, 11, 1, 10, 0, 1, 3, 21, 1, 1, KeyRight, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.horizontal);
    TestPc pc;
    // A zone added beforehand shifts the numbers: the arrows become 2 and 4 and the track 3, which
    // is what ScrollBar answers. The length 10 counts the track alone, so the whole bar takes 12
    // cells.
    pc.lib.mouse.ZoneAdd(1, 1, 1, 1, KeyEsc);
    EXPECT_EQ(pc.lib.buttons.ScrollBar(3, c.horizontal ? 10 : 70, 10, c.horizontal), 3);
    std::vector<int> zones;
    for (int n = 2; n <= 4; ++n) {
      const Zone z = pc.lib.mouse.zone(n);
      zones.insert(zones.end(), {z.row, z.col, z.height, z.width, z.key, z.style});
    }
    EXPECT_EQ(zones, c.zones);
    Screen& screen = pc.lib.screen;
    if (c.horizontal) {
      EXPECT_EQ(Read(screen, 3, 10, 12).chars, "\x11" + std::string(10, '\xB1') + "\x10");
    } else {
      EXPECT_EQ(Read(screen, 3, 70, 1).chars + Read(screen, 4, 70, 1).chars + Read(screen, 13, 70, 1).chars +
                    Read(screen, 14, 70, 1).chars,
                "\x1E\xB1\xB1\x1F");
    }
    EXPECT_EQ(Read(screen, 3, c.horizontal ? 10 : 70, 1).attrs[0], 0x1E);
    // The first track cell: row 4 of the vertical bar, row 3 of the horizontal one.
    EXPECT_EQ(Read(screen, 4 - c.horizontal, c.horizontal ? 11 : 70, 1).attrs[0], 0x08);
  }
}

// The thumb's cell on a track of 10 cells, for each percentage.
TEST(ScrollBars, ThumbPositions) {
  // The offset is percent * 10 / 100 rounded down and kept within 0 to 9: 99 gives 9, while 100
  // would give 10 and is held at 9.
  const std::pair<int, int> cases[] = {{0, 0}, {9, 0}, {10, 1}, {50, 5}, {99, 9}, {100, 9}, {150, 9}, {-20, 0}};
  for (const int horizontal : {0, 1}) {
    TestPc pc;
    const int track = pc.lib.buttons.ScrollBar(3, 10, 10, horizontal);
    for (const auto& [percent, offset] : cases) {
      SCOPED_TRACE(testing::Message() << horizontal << " " << percent);
      pc.lib.buttons.ScrollThumb(track, percent);
      const std::string cells = horizontal ? Read(pc.lib.screen, 3, 11, 10).chars : [&] {
        std::string column;
        for (int r = 4; r < 14; ++r) column += static_cast<char>(pc.lib.screen.CharAt(r, 10));
        return column;
      }();
      // One bar serves all the percentages, so a full track with a single thumb also proves that
      // the previous thumb was wiped.
      std::string expected(10, '\xB1');
      expected[static_cast<size_t>(offset)] = horizontal ? '\x1D' : '\x12';
      EXPECT_EQ(cells, expected);
    }
  }
}

// ScrollBar copies the look; the thumb keeps it when the settings change later.
TEST(ScrollBars, TheThumbUsesTheLookCopiedByScrollBar) {
  TestPc pc;
  const int track = pc.lib.buttons.ScrollBar(3, 10, 5, 0);
  pc.lib.settings.ScrollTrackChar = '#';
  pc.lib.settings.ScrollArrowAttr = 0x4F;
  pc.lib.buttons.ScrollThumb(track, 0);
  // Row 5 is a track cell and row 4 holds the thumb; both keep the earlier look.
  EXPECT_EQ(pc.lib.screen.CharAt(5, 10), 0xB1);
  EXPECT_EQ(pc.lib.screen.AttrAt(4, 10), 0x1E);
}

// A vertical bar at 3,70 whose track is rows 4-13: the pointer goes down on
// the track, is dragged to a row, and comes up there.
TEST(ScrollBars, DraggingTheThumbChoosesThePercentage) {
  struct Case {
    int row, percent, thumbRow;
  };
  // The percentage is the distance from row 4 over the 9 steps between the track's ends, rounded
  // down: row 12 gives 8 * 100 / 9 = 88. ScrollThumb's rule puts 88 at offset 8, row 12 again, so
  // the thumb stays where it was dropped.
  const Case cases[] = {{20, 100, 13}, {14, 100, 13}, {13, 100, 13}, {12, 88, 12},
                        {8, 44, 8},    {5, 11, 5},     {4, 0, 4},      {1, 0, 4}};
  for (const auto& [row, percent, thumbRow] : cases) {
    SCOPED_TRACE(row);
    TestPc pc;
    const int track = pc.lib.buttons.ScrollBar(3, 70, 10, 0);
    pc::MouseDriver& driver = pc.machine.mouse();
    uint16_t screenMask = 0, cursorMask = 0;
    pc.user.Move(6, 70).Press().Move(row, 70).Then([&](pc::Machine&) {
      screenMask = driver.screenMask();
      cursorMask = driver.cursorMask();
    });
    pc.user.Release();
    // The track's zone has key 0, so a finished drag is told by LastZone and its result by
    // ScrollPercent.
    EXPECT_EQ(pc.lib.input.WaitKey(-1), 0);
    EXPECT_EQ(pc.lib.input.LastZone(), track);
    EXPECT_EQ(pc.lib.buttons.ScrollPercent(), percent);
    EXPECT_EQ(screenMask, 0xFF00);
    // The low byte is the thumb's character, 12h; after the release it is 0 again.
    EXPECT_EQ(cursorMask, 0xF712);  // the pointer was the thumb
    EXPECT_EQ(pc.lib.mouse.MousePos(), (Cell{std::clamp(row, 4, 13), 70}));  // it never left the track
    EXPECT_EQ(pc.lib.screen.CharAt(thumbRow, 70), 0x12);
    EXPECT_EQ(driver.cursorMask(), 0xF700);
    // Mouse positions count 8 units to a cell, so this is column 80, row 25.
    pc.machine.MoveMouse(8 * 79, 8 * 24);
    EXPECT_EQ(pc.lib.mouse.MousePos(), (Cell{25, 80}));  // and now has the whole screen again
  }
}

TEST(ScrollBars, AnArrowIsACursorKey) {
  TestPc pc;
  pc.lib.buttons.ScrollBar(3, 10, 10, 1);
  // Column 21 is the right arrow: the left one at 10, then ten track cells from 11 to 20. Its zone
  // is the third of the bar.
  pc.user.Click(3, 21);
  EXPECT_EQ(pc.lib.input.WaitKey(-1), KeyRight);
  EXPECT_EQ(pc.lib.input.LastZone(), 3);
}

}  // namespace
}  // namespace services
