/*
 * Drives the screen service against a fresh emulated PC per case and checks both directions: what
 * the service reads from the BIOS data area, and what its writes leave in the cells. Rows and
 * columns count from 1, so the top left cell is (1, 1). Some answers stay with the service once
 * found, the adapter type and the monochrome flag among them, so a test sets up the machine before
 * its first query and takes a new library for the next case.
 */
#include "services/screen.h"

#include <gtest/gtest.h>

namespace services {
namespace {

// Members are built in the order they are declared, and screen is constructed from the other two,
// so machine and strings have to stand before it.
struct Library {
  explicit Library(pc::MachineConfig config = {}) : machine(config), screen(machine, strings) {}
  pc::Machine machine;
  StringSpace strings;
  Screen screen;
};

pc::MachineConfig With(pc::Adapter adapter, int rows = 25) {
  pc::MachineConfig config;
  config.adapter = adapter;
  config.rows = rows;
  return config;
}

TEST(Screen, AdapterTypeAndRowsOnEachAdapter) {
  struct Case {
    pc::Adapter adapter;
    int rows;
    int type;
    int screenRows;
  };
  const Case cases[] = {
      {pc::Adapter::Vga, 50, AdapterVga, 50},
      {pc::Adapter::Ega, 43, AdapterEga, 43},
      {pc::Adapter::Cga, 25, AdapterCga, 25},
      {pc::Adapter::Mda, 25, AdapterMono, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Library lib(With(c.adapter, c.rows));
    EXPECT_EQ(lib.screen.AdapterType(), c.type);
    EXPECT_EQ(lib.screen.ScreenRows(), c.screenRows);
  }
}

TEST(Screen, WithoutEgaOrVgaScreenRowsWritesTheBiosRowCount) {
  Library lib(With(pc::Adapter::Cga));
  // The count is 0 until ScreenRows is asked: the first query both answers 25 and stores 25 - 1 =
  // 24, so reading the byte earlier gives a different value.
  EXPECT_EQ(lib.machine.bda().Byte(pc::bda::RowsMinusOne), 0);
  EXPECT_EQ(lib.screen.ScreenRows(), 25);
  EXPECT_EQ(lib.machine.bda().Byte(pc::bda::RowsMinusOne), 24);
}

TEST(Screen, EquipmentBitsDecideWhenNoVideoBiosAnswers) {
  for (const auto& [bits, type] : {std::pair{0x00, AdapterUnknown}, {0x10, AdapterCga}, {0x30, AdapterMono}}) {
    Library lib(With(pc::Adapter::Cga));
    // The equipment word is set before the first AdapterType call, because the type found there is
    // kept. Bits 4 and 5 decide: 0x10 is colour, 0x30 is mono, and neither bit gives unknown.
    lib.machine.bda().SetWord(pc::bda::Equipment, static_cast<uint16_t>(bits));
    EXPECT_EQ(lib.screen.AdapterType(), type);
  }
}

TEST(Screen, AdapterTypeIsKeptOnceKnown) {
  Library lib(With(pc::Adapter::Cga));
  EXPECT_EQ(lib.screen.AdapterType(), AdapterCga);
  lib.machine.bda().SetWord(pc::bda::Equipment, 0x30);
  EXPECT_EQ(lib.screen.AdapterType(), AdapterCga);
}

TEST(Screen, ModeSevenUsesTheMonoSegmentAndCountsTwentyFiveRows) {
  Library lib(With(pc::Adapter::Vga, 50));
  ASSERT_TRUE(lib.machine.video().SetMode(7));
  // The two row counts differ on purpose: VideoState answers 25 for mode 7, while ScreenRows still
  // answers the 50 the machine was configured with. VideoState is called before monochrome() is
  // read, here and again after the return to mode 3.
  const VideoStateInfo state = lib.screen.VideoState();
  EXPECT_EQ(state.segment, pc::MonoSegment);
  EXPECT_EQ(state.rows, 25);
  EXPECT_EQ(lib.screen.ScreenRows(), 50);
  EXPECT_TRUE(lib.screen.monochrome());
  lib.machine.video().SetMode(3);
  lib.screen.VideoState();
  EXPECT_TRUE(lib.screen.monochrome());  // never cleared
}

TEST(Screen, CellOffsetFollowsThePageOffset) {
  Library lib;
  lib.machine.bda().SetWord(pc::bda::PageOffset, 0x1000);
  const CellAddress cell = lib.screen.CellOffset(2, 3);
  EXPECT_EQ(cell.segment, pc::ColourSegment);
  // Row 2, column 3 is one full row of 80 cells plus 2, at two bytes a cell: 82 * 2 = 164 bytes
  // past the page's start at 0x1000.
  EXPECT_EQ(cell.offset, 0x1000 + (80 + 2) * 2);
}

TEST(Screen, PrintAtWithAttributeZeroTakesTheFirstCellsAttribute) {
  Library lib;
  lib.screen.PutCell(1, 1, ' ', 0x1E);
  lib.screen.PutCell(1, 2, ' ', 0x70);
  // The second cell held 0x70, so finding 0x1E there shows that the attribute is taken once, from
  // the first cell, and not cell by cell.
  lib.screen.PrintAt(1, 1, "ab", 0);
  EXPECT_EQ(lib.screen.ScreenRead(1, 1, 2), "ab");
  EXPECT_EQ(lib.screen.AttrAt(1, 2), 0x1E);
  lib.screen.PrintChars(1, 80, "yz");  // no clipping: on to the next row
  EXPECT_EQ(lib.screen.CharAt(2, 1), 'z');
  EXPECT_EQ(lib.screen.ScreenRead(1, 80, 2), "yz");
}

TEST(Screen, PrintHotMarksTheCharacterAfterTheCaret) {
  Library lib;
  const HotText hot = lib.screen.PrintHot(3, 5, "^Options:", 0x07, 0x0F);
  EXPECT_EQ(hot.hot, 'O');
  // Nine characters go in and eight cells come out, since the caret takes no cell. A text without
  // a caret answers 0 as its hot character.
  EXPECT_EQ(hot.cells, 8);
  EXPECT_EQ(lib.screen.ScreenRead(3, 5, 8), "Options:");
  EXPECT_EQ(lib.screen.AttrAt(3, 5), 0x0F);
  EXPECT_EQ(lib.screen.AttrAt(3, 6), 0x07);
  EXPECT_EQ(lib.screen.PrintHot(4, 1, "plain", 0x07, 0x0F).hot, 0);
}

TEST(Screen, PrintFieldWritesExactlyWidthCells) {
  struct Case {
    int start;
    const char* shown;
  };
  // Start counts from 1: 2 shows "ell" from "hell", while 0 and 9 lie outside the text and show
  // nothing. Cells left over hold NUL, not blanks, which is why the expected string is built with
  // an explicit length of 5.
  for (const Case& c : {Case{2, "ell\0\0"}, Case{0, "\0\0\0\0\0"}, Case{9, "\0\0\0\0\0"}}) {
    Library lib;
    // Seven marked cells lie under a field of five, so the '#' read back in the sixth shows that
    // the field did not run over.
    lib.screen.FillBox(1, 1, 1, 7, '#', 0x07);
    lib.screen.PrintField(1, 1, "hell", c.start, 5, 0x1F);
    EXPECT_EQ(lib.screen.ScreenRead(1, 1, 6), std::string(c.shown, 5) + "#");
    EXPECT_EQ(lib.screen.AttrAt(1, 5), 0x1F);
  }
}

TEST(Screen, FillBoxAndShiftCells) {
  Library lib;
  lib.screen.PutCell(5, 10, ' ', 0x4F);
  // Attribute 0 again borrows from the first cell: the 0x4F at the top left corner reaches the far
  // corner at (6, 12).
  lib.screen.FillBox(5, 10, 2, 3, 0xB0, 0);
  EXPECT_EQ(lib.screen.ScreenRead(6, 10, 3), "\xB0\xB0\xB0");
  EXPECT_EQ(lib.screen.AttrAt(6, 12), 0x4F);
  lib.screen.FillBox(1, 1, 0x100, 5, 'x', 0x07);  // the low byte of the height: nothing
  EXPECT_EQ(lib.screen.CharAt(1, 1), ' ');

  lib.screen.PrintAt(8, 1, "abcd", 0x07);
  // The last argument gives the direction: 1 moves three cells one to the right, 0 moves them one
  // to the left. Source and target overlap, so the copy must not read cells it has already
  // overwritten, and the cell left behind keeps its old character: "abcd" becomes "aabc", then
  // "abcc".
  lib.screen.ShiftCells(8, 1, 3, 1);
  EXPECT_EQ(lib.screen.ScreenRead(8, 1, 4), "aabc");
  lib.screen.ShiftCells(8, 2, 3, 0);
  EXPECT_EQ(lib.screen.ScreenRead(8, 1, 4), "abcc");
}

TEST(Screen, ExhaustedStringSpaceLeavesReadsEmptyAndFieldsUnwritten) {
  Library lib;
  // A budget of 4 cannot hold a string of 5, so the five-cell read comes back empty and the
  // five-cell field writes nothing. The final read asks for four cells because that still fits.
  lib.strings.SetBudget(4);
  lib.screen.PrintAt(1, 1, "hello", 0x07);
  EXPECT_EQ(lib.screen.ScreenRead(1, 1, 5), "");
  lib.screen.PrintField(1, 1, "xxxxx", 1, 5, 0x07);
  EXPECT_EQ(lib.screen.ScreenRead(1, 1, 4), "hell");
}

TEST(Screen, CursorAndBlink) {
  Library lib;
  lib.screen.Locate(12, 40);
  EXPECT_EQ(lib.screen.CursorRow(), 12);
  EXPECT_EQ(lib.screen.CursorCol(), 40);
  lib.screen.SetBlink(0);
  EXPECT_FALSE(lib.machine.video().Display().blink);
  lib.screen.SetBlink(-1);
  EXPECT_TRUE(lib.machine.video().Display().blink);
  // Starting from -1 tells a procedure that was called with 0 from one that was never called.
  int shown = -1;
  lib.screen.SetHostProcedures({[&](int& flag) { shown = flag; }, {}});
  lib.screen.CursorOff();
  EXPECT_EQ(shown, 0);
}

}  // namespace
}  // namespace services
