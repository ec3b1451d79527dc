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
  EXPECT_EQ(renderer.Render(frame), "\x1b[;2HAB\n\x1b[91;44mC");
}

// The cursor takes the shortest way from one changed cell to the next: an
// absolute position, line feeds or up or down, a carriage return,
// backspaces, right by n, or the cells between sent again.
TEST(Renderer, CursorMovesAreTheShortest) {
  struct Cell {
    int row, col;
    TerminalCell cell;
  };
  struct Case {
    const char* why;
    int fromRow, fromCol, toRow, toCol;  // two changed cells
    std::vector<Cell> around;            // unchanged cells other than blanks
    std::string sent;
    int cursorRow = -1, cursorCol = 0;  // and the cursor shown there after them
  };
  const TerminalCell red{'r', 4, 0, false, false};
  const TerminalCell frame{0xCD, 7, 0, false, false};  // ═, three bytes
  const Case cases[] = {
      {"home", 0, 0, 0, 1, {}, "\x1b[Hxx"},
      {"two blanks sent again", 0, 0, 0, 3, {}, "\x1b[Hx  x"},
      {"right by nine", 0, 0, 0, 10, {}, "\x1b[Hx\x1b[9Cx"},
      {"a cell of another pen on the way", 2, 2, 2, 6, {{2, 4, red}}, "\x1b[3;3Hx\x1b[3Cx"},
      {"cells too long to send again", 2, 2, 2, 5, {{2, 3, frame}, {2, 4, frame}}, "\x1b[3;3Hx\x1b[2Cx"},
      {"a line feed and a backspace", 1, 5, 2, 5, {}, "\x1b[2;6Hx\n\bx"},
      {"line feeds and a carriage return", 1, 5, 3, 0, {}, "\x1b[2;6Hx\n\n\rx"},
      {"down and right are longer than absolute", 0, 0, 4, 15, {}, "\x1b[Hx\x1b[5;16Hx"},
      {"up and backspaces to the cursor", 3, 5, 3, 10, {}, "\x1b[4;6Hx    x\x1b[A\b\b\x1b[?25h", 2, 9},
      {"up is longer than absolute", 3, 5, 3, 10, {}, "\x1b[4;6Hx    x\x1b[;3H\x1b[?25h", 0, 2},
      {"from the last column", 0, 19, 1, 0, {}, "\x1b[;20Hx\n\rx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Frame shown = Blank(5, 20);
    for (const Cell& cell : c.around) shown.cells[static_cast<size_t>(cell.row * 20 + cell.col)] = cell.cell;
    Renderer renderer;
    renderer.Render(shown);
    for (const auto& [row, col] : {std::pair{c.fromRow, c.fromCol}, {c.toRow, c.toCol}}) {
      shown.cells[static_cast<size_t>(row * 20 + col)].ch = 'x';
    }
    shown.cursorVisible = c.cursorRow >= 0;
    shown.cursorRow = c.cursorRow;
    shown.cursorCol = c.cursorCol;
    EXPECT_EQ(renderer.Render(shown), c.sent);
  }
}

// Attribute bit 7 blinks while blinking is on, and brightens the background
// once it is off.
TEST(Renderer, BitSevenIsSentAsBlinkWhileBlinkingIsOn) {
  pc::Machine machine({});
  Renderer renderer;
  renderer.Render(CaptureFrame(machine));
  pc::Video& video = machine.video();
  for (const auto& [offset, value] : {std::pair{0, 'a'}, {1, 0x9E}, {2, 'b'}, {3, 0x1E}}) {
    video.Write(pc::ColourSegment, static_cast<uint16_t>(offset), static_cast<uint8_t>(value));
  }
  // The cursor shows at the top left corner.
  EXPECT_EQ(renderer.Render(CaptureFrame(machine)), "\x1b[93;44;5ma\x1b[25mb\r");
  video.SetBlink(false);
  EXPECT_EQ(renderer.Render(CaptureFrame(machine)), "\x1b[104ma\b");
  video.SetBlink(true);
  EXPECT_EQ(renderer.Render(CaptureFrame(machine)), "\x1b[44;5ma\b");
}

TEST(Renderer, CursorIsPlacedAndShownOrHidden) {
  Renderer renderer;
  Frame frame = Blank();
  renderer.Render(frame);
  frame.cursorVisible = true;
  frame.cursorRow = 1;
  frame.cursorCol = 2;
  EXPECT_EQ(renderer.Render(frame), "\r  \x1b[?25h");  // the blanks before it sent again
  frame.cursorVisible = false;
  EXPECT_EQ(renderer.Render(frame), "\x1b[?25l");
}

TEST(Renderer, CodePage437IsSentAsUtf8) {
  Renderer renderer;
  Frame frame = Blank(1, 2);
  renderer.Render(frame);
  frame.cells[0].ch = 0xC9;  // ╔
  frame.cells[1].ch = 0x01;  // ☺
  EXPECT_EQ(renderer.Render(frame), "\r\xe2\x95\x94\xe2\x98\xba");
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
