#include "host/terminal/renderer.h"

#include <gtest/gtest.h>

namespace host {
namespace {

Frame Blank(int rows = 2, int columns = 4) {
  Frame frame;
  frame.rows = rows;
  frame.columns = columns;
  frame.cells.assign(static_cast<size_t>(rows * columns), TerminalCell{});
  return frame;
}

TEST(Renderer, CellLooksFollowTheAttribute) {
  struct Case {
    uint8_t attr;
    bool mono, blink;
    TerminalCell cell;
  };
  const Case cases[] = {
      {0x1F, false, true, {'x', 15, 1, false, false}},
      {0x9E, false, true, {'x', 14, 1, true, false}},   // bit 7 blinks
      {0x9E, false, false, {'x', 14, 9, false, false}},  // or brightens the background
      {0x07, true, true, {'x', 7, 0, false, false}},
      {0x0F, true, true, {'x', 15, 0, false, false}},
      {0x01, true, true, {'x', 7, 0, false, true}},     // underline
      {0x70, true, true, {'x', 0, 7, false, false}},    // reverse
      {0x00, true, true, {'x', 0, 0, false, false}},    // hidden
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    EXPECT_EQ(CellFor('x', c.attr, c.mono, c.blink), c.cell);
  }
}

TEST(Renderer, FirstFrameIsFullLaterFramesSendOnlyChanges) {
  Renderer renderer;
  Frame frame = Blank();
  const std::string first = renderer.Render(frame);
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_EQ(renderer.Render(frame), "");

  frame.cells[1] = {'A', 7, 0, false, false};
  frame.cells[2] = {'B', 7, 0, false, false};
  frame.cells[7] = {'C', 12, 1, false, false};
  // Adjacent cells need no cursor move, and only the changed colours are set.
  EXPECT_EQ(renderer.Render(frame), "\x1b[1;2HAB\x1b[2;4H\x1b[91;44mC");
}

TEST(Renderer, CursorIsPlacedAndShownOrHidden) {
  Renderer renderer;
  Frame frame = Blank();
  renderer.Render(frame);
  frame.cursorVisible = true;
  frame.cursorRow = 1;
  frame.cursorCol = 2;
  EXPECT_EQ(renderer.Render(frame), "\x1b[2;3H\x1b[?25h");
  frame.cursorVisible = false;
  EXPECT_EQ(renderer.Render(frame), "\x1b[?25l");
}

TEST(Renderer, CodePage437IsSentAsUtf8) {
  Renderer renderer;
  Frame frame = Blank(1, 2);
  renderer.Render(frame);
  frame.cells[0].ch = 0xC9;  // ╔
  frame.cells[1].ch = 0x01;  // ☺
  EXPECT_EQ(renderer.Render(frame), "\x1b[1;1H\xe2\x95\x94\xe2\x98\xba");
}

TEST(Renderer, MousePointerIsDrawnByTheDriversMasks) {
  pc::Machine machine({});
  uint16_t buttons = 0;
  machine.mouse().Reset(buttons);
  machine.mouse().SetTextPointer(0, 0xFFFF, 0xF700);
  machine.mouse().SetPosition(0, 0);
  machine.mouse().ShowPointer();
  const Frame frame = CaptureFrame(machine);
  // ' ' on 07h with its attribute XORed with F7h: 0F0h, white on black... blinking.
  EXPECT_EQ(frame.cells[0].fg, 0);
  EXPECT_EQ(frame.cells[0].bg, 7);
  EXPECT_TRUE(frame.cells[0].blink);
  EXPECT_EQ(frame.cells[1], CellFor(' ', 0x07, false, true));
}

TEST(Renderer, AGraphicsModeShowsItsNoticeOnABlankScreen) {
  pc::Machine machine({});
  machine.video().Write(pc::ColourSegment, 0, 'x');
  machine.video().SetMode(0x12);
  const Frame frame = CaptureFrame(machine);
  ASSERT_EQ(frame.rows, 25);
  std::string middle;
  for (int col = 0; col < frame.columns; ++col) middle += static_cast<char>(frame.cells[12 * 80 + col].ch);
  EXPECT_EQ(middle.find("Graphics mode 12h"), 31u);
  EXPECT_EQ(frame.cells[0], CellFor(' ', 0x07, false, true));
  EXPECT_FALSE(frame.cursorVisible);
}

}  // namespace
}  // namespace host
