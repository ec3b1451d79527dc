/*
 * Draws straight into one text page of video memory, whose segment, start and row count the
 * constructor reads once from the BIOS data area. Fill and Box build strings for Put, so its
 * limits on rows and columns hold for them too, while CharAt and AttrAt read without such limits.
 * Save must run before the first drawing for Restore to bring the earlier page back.
 */
#include "apps/ide/screen.h"

#include <algorithm>

#include "apps/ide/layout.h"

namespace ide {
namespace {

constexpr uint8_t MonoMode = 7;
constexpr uint8_t HiddenCursor = 0x20;

}  // namespace

// Values follow the field order of Colours, background in the high four bits: 0x17 is light grey
// on blue.
Colours ColoursFor(bool monochrome) {
  if (monochrome) return {0x07, 0x0F, 0x70, 0x0F, 0x70, 0x07, 0x0F, 0x70, 0x70, 0x07};
  return {0x17, 0x1F, 0x70, 0x74, 0x70, 0x07, 0x0F, 0x30, 0x70, 0x1F};
}

// monochrome_ is set from segment_, which must stay declared before it. A stored 49 gives 50 rows,
// a 0 gives 25.
TextScreen::TextScreen(pc::Machine& machine)
    : machine_(machine),
      segment_(machine.bda().Byte(pc::bda::VideoMode) == MonoMode ? pc::MonoSegment : pc::ColourSegment),
      pageStart_(machine.bda().Word(pc::bda::PageOffset)),
      page_(machine.bda().Byte(pc::bda::ActivePage)),
      // The CGA and MDA BIOSes keep no row count: they have 25.
      rows_(machine.bda().Byte(pc::bda::RowsMinusOne) >= 24 ? machine.bda().Byte(pc::bda::RowsMinusOne) + 1 : 25),
      monochrome_(segment_ == pc::MonoSegment) {}

// A cell is its character, then its attribute: row 2, column 3 lies (80 + 2) * 2 = 164 bytes into
// the page.
uint16_t TextScreen::Offset(int row, int col) const {
  return static_cast<uint16_t>(pageStart_ + ((row - 1) * ScreenColumns + (col - 1)) * 2);
}

void TextScreen::Put(int row, int col, std::string_view bytes, uint8_t attr) {
  if (row < 1 || row > rows_ || col < 1) return;
  pc::Video& video = machine_.video();
  // Column 79 leaves room for 2 bytes; from column 82 on, max keeps a negative room from becoming
  // a huge size_t.
  const size_t count = std::min(bytes.size(), static_cast<size_t>(std::max(ScreenColumns - col + 1, 0)));
  for (size_t i = 0; i < count; ++i) {
    const uint16_t offset = Offset(row, col + static_cast<int>(i));
    video.Write(segment_, offset, static_cast<uint8_t>(bytes[i]));
    video.Write(segment_, static_cast<uint16_t>(offset + 1), attr);
  }
}

void TextScreen::Fill(int row, int col, int count, uint8_t ch, uint8_t attr) {
  if (count > 0) Put(row, col, std::string(static_cast<size_t>(count), static_cast<char>(ch)), attr);
}

void TextScreen::Box(int top, int left, int height, int width, uint8_t attr) {
  const auto inner = static_cast<size_t>(width - 2);
  Put(top, left, "\xDA" + std::string(inner, '\xC4') + "\xBF", attr);
  for (int row = top + 1; row < top + height - 1; ++row) {
    Put(row, left, "\xB3" + std::string(inner, ' ') + "\xB3", attr);
  }
  Put(top + height - 1, left, "\xC0" + std::string(inner, '\xC4') + "\xD9", attr);
}

uint8_t TextScreen::CharAt(int row, int col) const { return machine_.video().Read(segment_, Offset(row, col)); }

uint8_t TextScreen::AttrAt(int row, int col) const {
  return machine_.video().Read(segment_, static_cast<uint16_t>(Offset(row, col) + 1));
}

void TextScreen::PlaceCursor(int row, int col) {
  machine_.video().SetCursorPosition(page_, static_cast<uint8_t>(row - 1), static_cast<uint8_t>(col - 1));
}

void TextScreen::ShowCursor(bool insert) {
  const uint8_t end = monochrome_ ? 0x0C : 0x07;
  machine_.video().SetCursorShape(insert ? static_cast<uint8_t>(end - 1) : 0, end);
}

void TextScreen::HideCursor() { machine_.video().SetCursorShape(HiddenCursor, 0); }

TextScreen::Saved TextScreen::Save() const {
  Saved saved;
  const int bytes = rows_ * ScreenColumns * 2;
  saved.cells.reserve(static_cast<size_t>(bytes));
  for (int i = 0; i < bytes; ++i) {
    saved.cells.push_back(machine_.video().Read(segment_, static_cast<uint16_t>(pageStart_ + i)));
  }
  saved.cursor = machine_.video().CursorPosition(page_);
  return saved;
}

// The saved shape goes back as well as the position, which also undoes HideCursor.
void TextScreen::Restore(const Saved& saved) {
  for (size_t i = 0; i < saved.cells.size(); ++i) {
    machine_.video().Write(segment_, static_cast<uint16_t>(pageStart_ + i), saved.cells[i]);
  }
  machine_.video().SetCursorPosition(page_, saved.cursor.row, saved.cursor.col);
  machine_.video().SetCursorShape(saved.cursor.startLine, saved.cursor.endLine);
}

}  // namespace ide
