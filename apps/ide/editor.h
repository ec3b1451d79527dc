// A file in the editor window and the keys that edit and move in it: the
// cursor, the column Up and Down aim for, and the window's first line and
// column. Tabs show as blanks to the next multiple of 8; long lines scroll
// sideways.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "apps/ide/text_buffer.h"

namespace ide {

constexpr size_t TabWidth = 8;

// The display column (0-based) of the byte at the index; at the line's length, the column after its last cell.
size_t ColumnOf(std::string_view text, size_t index);
// The index of the byte shown at a display column (a tab covers several); the line's length past its end.
size_t IndexAt(std::string_view text, size_t column);
// The cells shown from a display column on, tabs as blanks, padded with blanks to the width.
std::string Cells(std::string_view text, size_t left, size_t width);

struct Document {
  std::string path;  // full DOS path, upper case
  TextBuffer text;
  Position cursor;
  size_t wantColumn = 0;
  size_t top = 0;   // the first line shown
  size_t left = 0;  // the first display column shown
};

// The window's size in text cells.
struct View {
  size_t rows = 21;
  size_t width = 78;
};

// Acts on a key that moves or edits; false for any other key. Typing
// inserts, or overwrites when insert is false; Enter keeps the indentation.
bool EditKey(Document& document, uint16_t key, View view, bool insert);

// Moves the cursor, the wanted column following it.
void MoveCursor(Document& document, Position to);
// Scrolls so that the cursor is in the window; a line far away comes to the
// window's middle.
void ScrollToCursor(Document& document, View view);

}  // namespace ide
