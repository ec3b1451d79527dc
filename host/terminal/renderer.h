// Terminal output: frames of PC text cells written as plain ECMA-48, sending
// only the cells that changed since the last frame, in one string per frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc/machine.h"

namespace host {

// One cell as the terminal shows it: a code page 437 character and its look.
struct TerminalCell {
  uint8_t ch = ' ';
  uint8_t fg = 7, bg = 0;  // PC colours 0-15
  bool blink = false;
  bool underline = false;
  bool operator==(const TerminalCell&) const = default;
};

struct Frame {
  int rows = 0, columns = 0;
  std::vector<TerminalCell> cells;  // row after row
  bool cursorVisible = false;
  int cursorRow = 0, cursorCol = 0;  // 0-based
  bool operator==(const Frame&) const = default;
};

// The cell a PC attribute gives: colour with blink or bright backgrounds,
// or the monochrome adapter's normal, bright, underlined, reverse and hidden.
TerminalCell CellFor(uint8_t ch, uint8_t attr, bool monochrome, bool blink);

// What the machine shows: video memory, the cursor, and the mouse pointer
// drawn over its cell by the driver's masks.
Frame CaptureFrame(pc::Machine& machine);

class Renderer {
 public:
  // The bytes that turn the last frame into this one; a full redraw after
  // Invalidate or a change of size.
  std::string Render(const Frame& frame);
  void Invalidate() { last_ = Frame{}; }

 private:
  struct Pen {
    int fg = -1, bg = -1, blink = -1, underline = -1;
  };
  void MoveTo(std::string& out, const Frame& frame, int row, int col);
  bool SamePen(const TerminalCell& cell) const;
  void SetPen(std::string& out, const TerminalCell& cell);

  Frame last_;
  Pen pen_;
  int row_ = -1, col_ = -1;  // where the terminal's cursor is, -1 when unknown
  bool cursorShown_ = false;
};

}  // namespace host
