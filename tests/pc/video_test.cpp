/*
 * Checks the emulated display adapters through the BIOS calls of Video, the BIOS data area and
 * Display, which describes the screen as the user sees it. A Machine built for an adapter has
 * already set its text mode, so the tests start from blank cells. Video memory holds two bytes a
 * cell, the character at the even offset and its attribute at the odd one, so row r and column c
 * lie at (r * 80 + c) * 2 on an 80-column screen. ShownCell gives both in one word with the
 * attribute in the high byte: 0x0720 is a blank in attribute 07h.
 */
#include "platform/pc/video.h"

#include <gtest/gtest.h>

#include "platform/pc/machine.h"

namespace pc {
namespace {

struct AdapterCase {
  Adapter adapter;
  int rows;
  uint8_t mode;
  uint8_t rowsMinusOne;  // 0: the BIOS keeps no row count
  // 1Ah says that the display combination call is supported, which only the VGA answers.
  uint8_t combinationAl;
  uint8_t egaBl;  // 10h: unchanged, no EGA BIOS
  // Bits 4 and 5 of the equipment word: 20h is 80-column colour, 30h monochrome, and 0 an adapter
  // with a BIOS of its own.
  uint16_t equipmentVideoBits;
};

const AdapterCase Adapters[] = {
    {Adapter::Vga, 50, 3, 49, 0x1A, 0x03, 0x00},
    {Adapter::Ega, 43, 3, 42, 0x00, 0x03, 0x00},
    {Adapter::Cga, 25, 3, 0, 0x00, 0x10, 0x20},
    {Adapter::Mda, 25, 7, 0, 0x00, 0x10, 0x30},
};

TEST(Video, PowerOnSetsUpEachAdapter) {
  for (const AdapterCase& c : Adapters) {
    SCOPED_TRACE(static_cast<int>(c.adapter));
    MachineConfig config;
    config.adapter = c.adapter;
    config.rows = c.rows;
    Machine machine(config);
    Bda& bda = machine.bda();
    EXPECT_EQ(bda.Byte(bda::VideoMode), c.mode);
    EXPECT_EQ(bda.Word(bda::Columns), 80);
    EXPECT_EQ(bda.Byte(bda::RowsMinusOne), c.rowsMinusOne);
    EXPECT_EQ(machine.video().ReadDisplayCombination().al, c.combinationAl);
    EXPECT_EQ(machine.video().ReadEgaInformation({}).bl, c.egaBl);
    EXPECT_EQ(machine.video().EquipmentWord() & 0x30, c.equipmentVideoBits);
    const DisplayState display = machine.video().Display();
    EXPECT_EQ(display.segment, c.mode == 7 ? MonoSegment : ColourSegment);
    // Must hold for CGA and MDA as well, where the BIOS data area has 0 for the rows and the
    // screen still has 25.
    EXPECT_EQ(display.rows, c.rows);
    EXPECT_EQ(display.monochrome, c.mode == 7);
  }
}

TEST(Video, AdaptersRefuseModesAndRowsTheyLack) {
  EXPECT_FALSE(AdapterHasRows(Adapter::Ega, 50));
  EXPECT_FALSE(AdapterHasRows(Adapter::Cga, 43));
  EXPECT_TRUE(AdapterHasRows(Adapter::Vga, 28));
  MachineConfig config;
  config.adapter = Adapter::Cga;
  Machine machine(config);
  // A refused mode set must leave the machine in the mode it had.
  EXPECT_FALSE(machine.video().SetMode(7));
  EXPECT_EQ(machine.video().CurrentMode(), 3);
}

TEST(Video, GraphicsModesAsEachAdapterHasThemShowOnlyANotice) {
  struct Case {
    Adapter adapter;
    uint8_t mode;
    bool set;
    uint16_t columns;
  };
  // The last column is the width the mode leaves in the BIOS data area; it is not looked at where
  // the mode is refused.
  const Case cases[] = {
      {Adapter::Cga, 0x04, true, 40},  {Adapter::Cga, 0x06, true, 80},  {Adapter::Cga, 0x0D, false, 0},
      {Adapter::Ega, 0x10, true, 80},  {Adapter::Ega, 0x12, false, 0},  {Adapter::Vga, 0x12, true, 80},
      {Adapter::Vga, 0x13, true, 40},  {Adapter::Mda, 0x04, false, 0},  {Adapter::Vga, 0x05, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    MachineConfig config;
    config.adapter = c.adapter;
    Machine machine(config);
    // A mark in the first cell: a refused mode must leave it standing, an accepted one must show a
    // blank there.
    machine.video().Write(machine.video().Display().segment, 0, 'x');
    EXPECT_EQ(machine.video().SetMode(c.mode), c.set);
    const DisplayState display = machine.video().Display();
    EXPECT_EQ(display.graphics, c.set);
    if (!c.set) {
      // The cast drops the attribute byte and keeps the character.
      EXPECT_EQ(static_cast<char>(machine.video().ShownCell(display, 0, 0)), 'x');
      continue;
    }
    EXPECT_EQ(machine.video().CurrentMode(), c.mode);
    EXPECT_EQ(machine.bda().Word(bda::Columns), c.columns);
    EXPECT_FALSE(display.cursorVisible);
    // The notice, centred on the middle row, over blanks.
    const std::string notice = GraphicsNotice(c.mode);
    // In 40 columns the 17 characters of "Graphics mode 13h" start at (40 - 17) / 2 = 11 and end
    // at 27.
    const int first = (display.columns - static_cast<int>(notice.size())) / 2;
    EXPECT_EQ(machine.video().ShownCell(display, 0, 0), 0x0720);
    EXPECT_EQ(machine.video().ShownCell(display, display.rows / 2, first), 0x0700 | 'G');
    EXPECT_EQ(machine.video().ShownCell(display, display.rows / 2, first + static_cast<int>(notice.size()) - 1),
              0x0700 | 'h');
  }
  EXPECT_EQ(GraphicsNotice(0x13), "Graphics mode 13h");
  EXPECT_EQ(GraphicsNotice(0x04), "Graphics mode 4h");
}

// Video memory is made at its first write, so every read before and after
// it must show what a mode set left: blank cells, or zeros in a segment no
// text mode cleared.
TEST(Video, AModeSetLeavesBlankCellsBeforeAndAfterWrites) {
  Machine machine(MachineConfig{});
  Video& video = machine.video();
  const auto cells = [&](uint16_t segment, std::initializer_list<uint16_t> offsets) {
    std::vector<int> bytes;
    for (const uint16_t offset : offsets) bytes.push_back(video.Read(segment, offset));
    return bytes;
  };
  using Bytes = std::vector<int>;
  // The first and the last cell of the 32 KB at the colour segment.
  EXPECT_EQ(cells(ColourSegment, {0, 1, 0x7FFE, 0x7FFF}), (Bytes{' ', 0x07, ' ', 0x07}));
  EXPECT_EQ(cells(MonoSegment, {0, 1}), (Bytes{0, 0}));
  video.Write(ColourSegment, 10, 'A');
  // The write at offset 10 changes that byte alone; its attribute and the cells around it stay as
  // the mode set left them.
  EXPECT_EQ(cells(ColourSegment, {8, 9, 10, 11, 0x7FFF}), (Bytes{' ', 0x07, 'A', 0x07, 0x07}));
  video.Write(MonoSegment, 5, 9);
  EXPECT_EQ(cells(MonoSegment, {4, 5, 6}), (Bytes{0, 9, 0}));
  // Memory already written to must be cleared too, so the A is gone.
  ASSERT_TRUE(video.SetMode(3));
  EXPECT_EQ(cells(ColourSegment, {10, 11}), (Bytes{' ', 0x07}));
  ASSERT_TRUE(video.SetMode(7));
  // Mode 7 clears the monochrome segment, which turns both the zeros and the 9 into blank cells.
  EXPECT_EQ(cells(MonoSegment, {4, 5}), (Bytes{' ', 0x07}));
  video.Write(MonoSegment, 0, 'M');
  EXPECT_EQ(cells(MonoSegment, {0, 1, 2}), (Bytes{'M', 0x07, ' '}));
}

TEST(Video, TeletypeWrapsScrollsAndBeeps) {
  Machine machine({});
  Video& video = machine.video();
  video.SetCursorPosition(0, 24, 79);
  video.Teletype('X');  // the last cell: the screen scrolls up one row
  EXPECT_EQ(video.Read(ColourSegment, (23 * 80 + 79) * 2), 'X');
  EXPECT_EQ(video.CursorPosition(0).row, 24);
  EXPECT_EQ(video.CursorPosition(0).col, 0);
  // The backspace only steps back from column 2 to 1, so C lands on B, and the carriage return
  // goes to column 0 of the same row.
  for (char ch : std::string("AB\bC\r")) video.Teletype(static_cast<uint8_t>(ch));
  EXPECT_EQ(video.Read(ColourSegment, 24 * 80 * 2), 'A');
  EXPECT_EQ(video.Read(ColourSegment, (24 * 80 + 1) * 2), 'C');
  EXPECT_EQ(video.CursorPosition(0).col, 0);
  // The bell character becomes a sound event.
  video.Teletype(0x07);
  EXPECT_EQ(machine.speaker().TakeEvents().size(), 1u);
  EXPECT_EQ(video.Read(ColourSegment, (24 * 80 + 2) * 2), ' ');
}

TEST(Video, ScrollUpClearsWithTheAttributeAndMovesTheRest) {
  Machine machine({});
  Video& video = machine.video();
  video.Write(ColourSegment, (1 * 80) * 2, 'Q');
  // By one row: Q moves from row 1 to row 0, and the freed row 24 is filled with blanks in 1Fh.
  video.ScrollUp(1, 0x1F, 0, 0, 24, 79);
  EXPECT_EQ(video.Read(ColourSegment, 0), 'Q');
  EXPECT_EQ(video.Read(ColourSegment, (24 * 80) * 2 + 1), 0x1F);
  // A count of 0 clears the whole window instead of moving it.
  video.ScrollUp(0, 0x07, 0, 0, 24, 79);
  EXPECT_EQ(video.Read(ColourSegment, 0), ' ');
}

TEST(Video, BlinkSwitchAndCursorShapeShowInTheDisplay) {
  Machine machine({});
  EXPECT_TRUE(machine.video().Display().blink);
  machine.video().SetBlink(false);
  EXPECT_FALSE(machine.video().Display().blink);
  EXPECT_TRUE(machine.video().Display().cursorVisible);
  // Bit 5 of the start line switches the cursor off.
  machine.video().SetCursorShape(0x20, 0x00);
  EXPECT_FALSE(machine.video().Display().cursorVisible);
}

}  // namespace
}  // namespace pc
