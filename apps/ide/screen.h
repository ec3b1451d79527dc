// The IDE's output: cells written straight into the text page in video
// memory, the cursor through the video BIOS, and the colours for colour
// and monochrome adapters. Rows and columns are 1-based.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc/machine.h"

namespace ide {

struct Colours {
  uint8_t text, frame, menuBar, menuHot, menuBox, menuSelected, menuSelectedHot, status, dialog, field;
};
Colours ColoursFor(bool monochrome);

class TextScreen {
 public:
  explicit TextScreen(pc::Machine& machine);

  int rows() const { return rows_; }
  bool monochrome() const { return monochrome_; }

  // Bytes from the cell on, cut at the row's end.
  void Put(int row, int col, std::string_view bytes, uint8_t attr);
  void Fill(int row, int col, int count, uint8_t ch, uint8_t attr);
  // A single-line frame around blanks.
  void Box(int top, int left, int height, int width, uint8_t attr);
  uint8_t CharAt(int row, int col) const;
  uint8_t AttrAt(int row, int col) const;

  void PlaceCursor(int row, int col);
  void ShowCursor(bool insert);  // an underline while inserting, a block while overwriting
  void HideCursor();

  // The page as the program found it, to give back when it ends.
  struct Saved {
    std::vector<uint8_t> cells;
    pc::CursorState cursor;
  };
  Saved Save() const;
  void Restore(const Saved& saved);

 private:
  uint16_t Offset(int row, int col) const;

  pc::Machine& machine_;
  uint16_t segment_;
  uint16_t pageStart_;
  uint8_t page_;
  int rows_;
  bool monochrome_;
};

}  // namespace ide
