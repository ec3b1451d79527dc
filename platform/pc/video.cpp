/*
 * Models the video BIOS calls on top of the BIOS data area (BDA) and segments of video memory.
 * Setting a mode fills in the BDA fields, and later calls read mode, page size, active page and
 * cursor back from there, so a mode must be set before anything is written or scrolled. The row
 * count comes from rows_ and the width is fixed at 80. Teletype output goes through the same cell
 * writes and scrolling that programs can call directly. A front-end takes Display and then asks
 * ShownCell for its cells, while generation_ rises on changes that a write to memory would not
 * reveal.
 */
#include "platform/pc/video.h"

#include <algorithm>

namespace pc {
namespace {

constexpr uint8_t ColourMode = 3;
constexpr int Columns = 80;

// The heights share out the adapter's scan lines: 350 on an EGA give 14 lines for 25 rows and 8
// for 43, 400 on a VGA give 16, 14 and 8 for 25, 28 and 50.
uint8_t CharHeightFor(Adapter adapter, int rows) {
  if (adapter == Adapter::Ega) return rows == 25 ? 14 : 8;
  if (adapter == Adapter::Vga) return rows == 25 ? 16 : rows == 28 ? 14 : 8;
  return adapter == Adapter::Mda ? 14 : 8;
}

bool AdapterHasMode(Adapter adapter, uint8_t mode) {
  if (mode == ColourMode) return adapter != Adapter::Mda;
  if (mode == MonoMode) return adapter != Adapter::Cga;
  return false;
}

// What the BIOS keeps for a graphics mode; the adapter it needs at least.
struct GraphicsMode {
  uint8_t mode;
  Adapter least;
  uint16_t columns, pageBytes;
  uint8_t rows, charHeight;
};

constexpr GraphicsMode GraphicsModes[] = {
    {0x04, Adapter::Cga, 40, 0x4000, 25, 8},  {0x06, Adapter::Cga, 80, 0x4000, 25, 8},
    {0x0D, Adapter::Ega, 40, 0x2000, 25, 8},  {0x0E, Adapter::Ega, 80, 0x4000, 25, 8},
    {0x10, Adapter::Ega, 80, 0x8000, 25, 14}, {0x12, Adapter::Vga, 80, 0xA000, 30, 16},
    {0x13, Adapter::Vga, 40, 0xFA00, 25, 8},
};

// CGA < EGA < VGA; the MDA has no graphics the BIOS knows.
int GraphicsLevel(Adapter adapter) {
  switch (adapter) {
    case Adapter::Mda: return 0;
    case Adapter::Cga: return 1;
    case Adapter::Ega: return 2;
    case Adapter::Vga: return 3;
  }
  return 0;
}

// The result points into the static table, so it stays valid. Null means either an unlisted mode
// or an adapter below the least one: 12h on an EGA compares level 2 with 3 and gives null.
const GraphicsMode* FindGraphicsMode(Adapter adapter, uint8_t mode) {
  for (const GraphicsMode& entry : GraphicsModes) {
    if (entry.mode == mode) return GraphicsLevel(adapter) >= GraphicsLevel(entry.least) ? &entry : nullptr;
  }
  return nullptr;
}

}  // namespace

// The high digit is left out when zero: 13h reads "Graphics mode 13h", 04h reads "Graphics mode
// 4h".
std::string GraphicsNotice(uint8_t mode) {
  constexpr char Digits[] = "0123456789ABCDEF";
  return std::string("Graphics mode ") + (mode >= 0x10 ? std::string(1, Digits[mode >> 4]) : "") + Digits[mode & 0x0F] +
         "h";
}

// Matches lower case only; "VGA" gives no adapter.
std::optional<Adapter> AdapterFromName(std::string_view name) {
  if (name == "vga") return Adapter::Vga;
  if (name == "ega") return Adapter::Ega;
  if (name == "cga") return Adapter::Cga;
  if (name == "mda") return Adapter::Mda;
  return std::nullopt;
}

bool AdapterHasRows(Adapter adapter, int rows) {
  switch (adapter) {
    case Adapter::Vga: return rows == 25 || rows == 28 || rows == 43 || rows == 50;
    case Adapter::Ega: return rows == 25 || rows == 43;
    case Adapter::Cga:
    case Adapter::Mda: return rows == 25;
  }
  return false;
}

// A row count the adapter lacks falls back to 25, for example 50 on an EGA, so rows_ always suits
// the adapter.
Video::Video(Bda& bda, Speaker& speaker, Adapter adapter, int rows)
    : bda_(bda), speaker_(speaker), adapter_(adapter), rows_(AdapterHasRows(adapter, rows) ? rows : 25) {}

void Video::PowerOn() {
  // Bits 4-5: 00 EGA or VGA, 10 colour 80x25, 11 monochrome. Bit 0: a floppy drive.
  const uint16_t videoBits = adapter_ == Adapter::Cga ? 0x20 : adapter_ == Adapter::Mda ? 0x30 : 0x00;
  bda_.SetWord(bda::Equipment, static_cast<uint16_t>(0x0001 | videoBits));
  // The result needs no check: each adapter is given a text mode that AdapterHasMode accepts.
  SetMode(adapter_ == Adapter::Mda ? MonoMode : ColourMode);
}

// Only a segment still marked blank is filled with blank cells; for others the resize keeps the
// bytes they have and adds zeros.
void Video::Make(Segment& memory) {
  memory.bytes.resize(SegmentBytes);
  for (size_t i = 0; memory.blank && i < SegmentBytes; i += 2) {
    memory.bytes[i] = BlankCharacter;
    memory.bytes[i + 1] = BlankAttribute;
  }
}

// Follows the mode byte in the BDA, so it changes as soon as that byte is set; graphics modes give
// the colour segment.
uint16_t Video::TextSegment() const { return CurrentMode() == MonoMode ? MonoSegment : ColourSegment; }

int Video::TextRows() const { return rows_; }

int Video::TextColumns() const { return Columns; }

uint16_t Video::PageStart(uint8_t page) const { return static_cast<uint16_t>(page * bda_.Word(bda::PageSize)); }

// Video memory is left alone: the pixels are not modelled.
bool Video::SetGraphicsMode(uint8_t mode) {
  const GraphicsMode* entry = FindGraphicsMode(adapter_, mode);
  if (entry == nullptr) return false;
  const bool egaOrBetter = adapter_ == Adapter::Ega || adapter_ == Adapter::Vga;
  bda_.SetByte(bda::VideoMode, mode);
  bda_.SetWord(bda::Columns, entry->columns);
  bda_.SetWord(bda::PageSize, entry->pageBytes);
  bda_.SetWord(bda::PageOffset, 0);
  bda_.SetByte(bda::ActivePage, 0);
  for (uint16_t page = 0; page < 8; ++page) bda_.SetWord(static_cast<uint16_t>(bda::CursorPositions + page * 2), 0);
  bda_.SetByte(bda::ModeControl, static_cast<uint8_t>(0x0A | BlinkBit));
  // Mode 13h stores 24 on a VGA, while mode 04h on a CGA stores 0.
  bda_.SetByte(bda::RowsMinusOne, egaOrBetter ? static_cast<uint8_t>(entry->rows - 1) : 0);
  bda_.SetWord(bda::CharHeight, egaOrBetter ? entry->charHeight : 0);
  displayStart_ = 0;
  ++generation_;
  return true;
}

bool Video::SetMode(uint8_t mode) {
  if (IsGraphicsMode(mode)) return SetGraphicsMode(mode);
  // Refused before anything is written, so a failed call leaves the current mode intact.
  if (!AdapterHasMode(adapter_, mode)) return false;
  const bool egaOrBetter = adapter_ == Adapter::Ega || adapter_ == Adapter::Vga;
  // Rounds the page up to a multiple of 256 bytes: 25 rows take 4000 bytes and get 4096, 43 rows
  // take 6880 and get 6912.
  const int pageBytes = (rows_ * Columns * 2 + 0xFF) & ~0xFF;
  bda_.SetByte(bda::VideoMode, mode);
  bda_.SetWord(bda::Columns, Columns);
  bda_.SetWord(bda::PageSize, static_cast<uint16_t>(pageBytes));
  bda_.SetWord(bda::PageOffset, 0);
  bda_.SetByte(bda::ActivePage, 0);
  for (uint16_t page = 0; page < 8; ++page) bda_.SetWord(static_cast<uint16_t>(bda::CursorPositions + page * 2), 0);
  bda_.SetWord(bda::CursorShape, mode == MonoMode ? 0x0B0C : 0x0607);
  bda_.SetByte(bda::ModeControl, static_cast<uint8_t>(0x09 | BlinkBit));
  // The CGA and MDA BIOSes do not keep the row count.
  bda_.SetByte(bda::RowsMinusOne, egaOrBetter ? static_cast<uint8_t>(rows_ - 1) : 0);
  bda_.SetWord(bda::CharHeight, egaOrBetter ? CharHeightFor(adapter_, rows_) : 0);
  bda_.SetByte(bda::EgaInfo, egaOrBetter && mode == MonoMode ? 0x02 : 0x00);
  // Must come after the mode byte is set, since TextSegment reads it. Emptying the bytes and
  // marking them blank leaves the filling to Make.
  Segment& memory = SegmentMemory(TextSegment());
  memory.bytes.clear();
  memory.blank = true;
  displayStart_ = 0;
  ++generation_;
  return true;
}

void Video::SetCursorShape(uint8_t startLine, uint8_t endLine) {
  bda_.SetWord(bda::CursorShape, static_cast<uint16_t>(startLine << 8 | endLine));
}

// The BDA has cursor words for eight pages, and others are ignored. Row and column are stored
// unchecked: row 2, column 5 becomes 0205h.
void Video::SetCursorPosition(uint8_t page, uint8_t row, uint8_t col) {
  if (page >= 8) return;
  bda_.SetWord(static_cast<uint16_t>(bda::CursorPositions + page * 2), static_cast<uint16_t>(row << 8 | col));
}

CursorState Video::CursorPosition(uint8_t page) const {
  // Here the page wraps instead: page 9 reads the cursor of page 1.
  const uint16_t position = bda_.Word(static_cast<uint16_t>(bda::CursorPositions + (page % 8) * 2));
  const uint16_t shape = bda_.Word(bda::CursorShape);
  return {static_cast<uint8_t>(position >> 8), static_cast<uint8_t>(position), static_cast<uint8_t>(shape >> 8),
          static_cast<uint8_t>(shape)};
}

void Video::SelectPage(uint8_t page) {
  const uint16_t pageBytes = bda_.Word(bda::PageSize);
  // The whole page has to fit in the segment, not just its start. A page size of zero also leaves
  // the display as it was.
  if (pageBytes == 0 || static_cast<size_t>(page + 1) * pageBytes > SegmentBytes) return;
  bda_.SetByte(bda::ActivePage, page);
  bda_.SetWord(bda::PageOffset, PageStart(page));
  // Keeps the shown start in step with the BDA's page offset.
  displayStart_ = PageStart(page);
  ++generation_;
}

void Video::WriteCell(uint8_t page, int row, int col, uint8_t ch, uint8_t attr) {
  // Two bytes a cell, character first: row 1, column 2 of page 0 is (80 + 2) * 2 = 164, with its
  // attribute at 165.
  const auto offset = static_cast<uint16_t>(PageStart(page) + (row * TextColumns() + col) * 2);
  Write(TextSegment(), offset, ch);
  Write(TextSegment(), static_cast<uint16_t>(offset + 1), attr);
}

// Works on the active page only. The corners are inclusive and cut to the screen, and a window
// that is then empty does nothing.
void Video::ScrollUp(uint8_t lines, uint8_t attr, uint8_t top, uint8_t left, uint8_t bottom, uint8_t right) {
  const uint8_t page = bda_.Byte(bda::ActivePage);
  const int lastRow = std::min<int>(bottom, TextRows() - 1);
  const int lastCol = std::min<int>(right, TextColumns() - 1);
  if (top > lastRow || left > lastCol) return;
  const int height = lastRow - top + 1;
  // Zero lines, or as many as the window is high, clear it. With rows 5-9 and 2 lines, rows 5-7
  // take the contents of 7-9, and 8-9 become spaces in attr.
  const int shift = lines == 0 || lines >= height ? height : lines;
  const uint16_t segment = TextSegment();
  // Going downwards matters: each source row lies below its target and is read before it is
  // overwritten.
  for (int row = top; row <= lastRow; ++row) {
    for (int col = left; col <= lastCol; ++col) {
      if (row + shift <= lastRow) {
        const auto from = static_cast<uint16_t>(PageStart(page) + ((row + shift) * TextColumns() + col) * 2);
        WriteCell(page, row, col, Read(segment, from), Read(segment, static_cast<uint16_t>(from + 1)));
      } else {
        WriteCell(page, row, col, ' ', attr);
      }
    }
  }
}

// Attributes and the cursor stay as they are. The run goes on over line ends but stops at the end
// of the screen: from row 24, column 78 of 25 rows, a count of 5 writes 2 cells.
void Video::WriteCharacter(uint8_t page, uint8_t ch, uint16_t count) {
  const CursorState cursor = CursorPosition(page);
  const int first = cursor.row * TextColumns() + cursor.col;
  const int last = std::min(first + count, TextRows() * TextColumns());
  for (int cell = first; cell < last; ++cell) Write(TextSegment(), static_cast<uint16_t>(PageStart(page) + cell * 2), ch);
}

// Printed characters take on the attribute already in the cell. Control characters only sound the
// beep or move the cursor, so a backspace erases nothing and stops at column 0.
void Video::Teletype(uint8_t ch) {
  const uint8_t page = bda_.Byte(bda::ActivePage);
  CursorState cursor = CursorPosition(page);
  int row = cursor.row;
  int col = cursor.col;
  switch (ch) {
    case 0x07: speaker_.Beep(); return;
    case 0x08: col = std::max(col - 1, 0); break;
    case 0x0A: ++row; break;
    case 0x0D: col = 0; break;
    default: {
      const auto offset = static_cast<uint16_t>(PageStart(page) + (row * TextColumns() + col) * 2);
      Write(TextSegment(), offset, ch);
      if (++col >= TextColumns()) {
        col = 0;
        ++row;
      }
    }
  }
  // Reached by a line feed or by wrapping in the last row. The new line takes its attribute from
  // the last row at the cursor's new column, read before the scroll moves that row up.
  if (row >= TextRows()) {
    row = TextRows() - 1;
    const auto offset = static_cast<uint16_t>(PageStart(page) + (row * TextColumns() + col) * 2 + 1);
    ScrollUp(1, Read(TextSegment(), offset), 0, 0, static_cast<uint8_t>(TextRows() - 1),
             static_cast<uint8_t>(TextColumns() - 1));
  }
  SetCursorPosition(page, static_cast<uint8_t>(row), static_cast<uint8_t>(col));
}

uint8_t Video::CurrentMode() const { return bda_.Byte(bda::VideoMode); }

void Video::SetBlink(bool blink) {
  const uint8_t control = bda_.Byte(bda::ModeControl);
  bda_.SetByte(bda::ModeControl, static_cast<uint8_t>(blink ? control | BlinkBit : control & ~BlinkBit));
  // The same cells now look different though no memory changed, so the change has to be counted
  // here.
  ++generation_;
}

DisplayCombination Video::ReadDisplayCombination() const {
  if (adapter_ != Adapter::Vga) return {};
  return {0x1A, static_cast<uint8_t>(CurrentMode() == MonoMode ? 0x07 : 0x08), 0x00};
}

EgaInformation Video::ReadEgaInformation(EgaInformation registers) const {
  // Without an EGA or VGA the caller's registers come back untouched, which is how a program can
  // tell that the call was not answered.
  if (adapter_ != Adapter::Ega && adapter_ != Adapter::Vga) return registers;
  return {static_cast<uint8_t>(CurrentMode() == MonoMode ? 1 : 0), 0x03, 0x00, 0x09};
}

uint16_t Video::EquipmentWord() const { return bda_.Word(bda::Equipment); }

DisplayState Video::Display() const {
  DisplayState state = DisplayOf(CurrentMode(), bda_.Byte(bda::ModeControl), CursorPosition(bda_.Byte(bda::ActivePage)));
  state.start = displayStart_;
  // Rows and columns are those of text even in a graphics mode, so the notice is laid out on the
  // text grid.
  state.rows = TextRows();
  state.columns = TextColumns();
  return state;
}

uint16_t Video::ShownCell(const DisplayState& display, int row, int col) const {
  if (display.graphics) {
    const std::string notice = GraphicsNotice(display.mode);
    // Centres the notice: "Graphics mode 13h" has 17 characters, so on 80 columns it starts at (80
    // - 17) / 2 = 31, in row 12 of 25.
    const int first = (display.columns - static_cast<int>(notice.size())) / 2;
    const bool inNotice = row == display.rows / 2 && col >= first && col < first + static_cast<int>(notice.size());
    return static_cast<uint16_t>(0x0700 | static_cast<uint8_t>(inNotice ? notice[static_cast<size_t>(col - first)] : ' '));
  }
  const auto offset = static_cast<uint16_t>(display.start + (row * display.columns + col) * 2);
  // Attribute in the high byte, character in the low one, the same form as the notice's cells
  // above.
  return static_cast<uint16_t>(Read(display.segment, static_cast<uint16_t>(offset + 1)) << 8 | Read(display.segment, offset));
}

}  // namespace pc
