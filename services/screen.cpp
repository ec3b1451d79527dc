#include "services/screen.h"

#include <vector>

namespace services {
namespace {
constexpr uint8_t DisplayCombinationSupported = 0x1A;
constexpr uint8_t FirstUnknownDisplayCode = 0x0D;
constexpr uint8_t EgaInfoRequest = 0x10;
}  // namespace

Screen::Screen(pc::Machine& machine, StringSpace& strings) : machine_(machine), strings_(strings) {}

// Asks the newest interface first, then older ones. A known answer is kept; AdapterUnknown also
// means not yet asked, so an unknown adapter is probed again at the next call.
int Screen::AdapterType() {
  if (adapter_ != AdapterUnknown) return adapter_;
  pc::Video& video = machine_.video();
  int answer = AdapterUnknown;
  const pc::DisplayCombination combination = video.ReadDisplayCombination();
  if (combination.al == DisplayCombinationSupported) {
    answer = combination.active < FirstUnknownDisplayCode ? AdapterVga : AdapterUnknown;
  } else if (video.ReadEgaInformation({}).bl != EgaInfoRequest) {
    // BL no longer holding the request value shows that an EGA BIOS answered.
    answer = AdapterEga;
  } else {
    // Bits 4 and 5 are the initial video mode: 0x30 gives 3, monochrome; 0x20 gives 2, a colour
    // mode and so AdapterCga.
    const int bits = (video.EquipmentWord() >> 4) & 3;
    answer = bits == 3 ? AdapterMono : bits == 0 ? AdapterUnknown : AdapterCga;
  }
  adapter_ = answer;
  return answer;
}

int Screen::ScreenRows() {
  pc::Bda& bda = machine_.bda();
  if (AdapterType() < AdapterEga) {
    // A BIOS older than EGA does not keep this byte, so it is set for whoever reads it next. From
    // EGA up it is read instead: 49 answers 50 rows.
    bda.SetByte(pc::bda::RowsMinusOne, 24);
    return 25;
  }
  return bda.Byte(pc::bda::RowsMinusOne) + 1;
}

int Screen::VideoMode() { return machine_.bda().Byte(pc::bda::VideoMode); }

void Screen::SetBlink(int flag) { machine_.video().SetBlink((flag & 1) != 0); }

VideoStateInfo Screen::VideoState() {
  pc::Bda& bda = machine_.bda();
  VideoStateInfo state;
  state.mode = bda.Byte(pc::bda::VideoMode);
  if (state.mode == pc::MonoMode) monochrome_ = true;
  state.segment = state.mode == pc::MonoMode ? pc::MonoSegment : pc::ColourSegment;
  state.pageOffset = bda.Word(pc::bda::PageOffset);
  state.columns = bda.Word(pc::bda::Columns);
  state.rows = state.mode == pc::MonoMode ? 25 : ScreenRows();
  state.activePage = bda.Byte(pc::bda::ActivePage);
  return state;
}

uint16_t Screen::Offset(const VideoStateInfo& state, int row, int col) const {
  // With 80 columns and page offset 0, row 2, column 5 gives (80 + 4) * 2 = 168.
  return static_cast<uint16_t>(state.pageOffset + ((row - 1) * state.columns + (col - 1)) * 2);
}

CellAddress Screen::CellOffset(int row, int col) {
  const VideoStateInfo state = VideoState();
  return {state.segment, Offset(state, row, col)};
}

int Screen::CursorRow() { return machine_.video().CursorPosition(machine_.bda().Byte(pc::bda::ActivePage)).row + 1; }

int Screen::CursorCol() { return machine_.video().CursorPosition(machine_.bda().Byte(pc::bda::ActivePage)).col + 1; }

void Screen::Locate(int row, int col) {
  machine_.video().SetCursorPosition(machine_.bda().Byte(pc::bda::ActivePage), static_cast<uint8_t>(row - 1),
                                     static_cast<uint8_t>(col - 1));
}

void Screen::CursorOff() {
  int flag = 0;
  if (host_.cursor) host_.cursor(flag);
}

uint8_t Screen::CharAt(int row, int col) {
  const CellAddress cell = CellOffset(row, col);
  return machine_.video().Read(cell.segment, cell.offset);
}

uint8_t Screen::AttrAt(int row, int col) {
  const CellAddress cell = CellOffset(row, col);
  return machine_.video().Read(cell.segment, static_cast<uint16_t>(cell.offset + 1));
}

void Screen::PutCell(int row, int col, uint8_t ch, uint8_t attr) {
  const CellAddress cell = CellOffset(row, col);
  machine_.video().Write(cell.segment, cell.offset, ch);
  machine_.video().Write(cell.segment, static_cast<uint16_t>(cell.offset + 1), attr);
}

void Screen::PrintAt(int row, int col, std::string_view text, uint8_t attr) {
  if (text.empty()) return;
  pc::Video& video = machine_.video();
  const CellAddress first = CellOffset(row, col);
  // Attribute 0 stands for the colour of the first cell, which then serves the whole text.
  if (attr == 0) attr = video.Read(first.segment, static_cast<uint16_t>(first.offset + 1));
  uint16_t offset = first.offset;
  for (char ch : text) {
    video.Write(first.segment, offset, static_cast<uint8_t>(ch));
    video.Write(first.segment, static_cast<uint16_t>(offset + 1), attr);
    offset = static_cast<uint16_t>(offset + 2);
  }
}

void Screen::PrintChars(int row, int col, std::string_view text) {
  pc::Video& video = machine_.video();
  const CellAddress first = CellOffset(row, col);
  uint16_t offset = first.offset;
  for (char ch : text) {
    video.Write(first.segment, offset, static_cast<uint8_t>(ch));
    offset = static_cast<uint16_t>(offset + 2);
  }
}

// Writes exactly width cells, the part beyond the text as NULs: "ABCDEF" from 3 in width 6 gives
// "CDEF" and two NULs. With attribute 0 every cell keeps its own colour, unlike in PrintAt.
void Screen::PrintField(int row, int col, std::string_view text, int start, int width, uint8_t attr) {
  if (width <= 0 || !strings_.CanSupply(static_cast<size_t>(width))) return;
  std::string field(static_cast<size_t>(width), '\0');
  if (start >= 1 && static_cast<size_t>(start) <= text.size()) {
    const std::string_view slice = text.substr(static_cast<size_t>(start - 1), field.size());
    field.replace(0, slice.size(), slice);
  }
  if (attr == 0) {
    PrintChars(row, col, field);
  } else {
    PrintAt(row, col, field, attr);
  }
}

// A caret is not written but makes the next character hot: "^File" fills 4 cells and answers 'F'.
// "^^" writes one hot caret, and a caret at the very end writes nothing. An attribute of 0 leaves
// the cell's colour.
HotText Screen::PrintHot(int row, int col, std::string_view text, uint8_t attr, uint8_t hotAttr) {
  HotText result;
  pc::Video& video = machine_.video();
  const CellAddress first = CellOffset(row, col);
  uint16_t offset = first.offset;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t cellAttr = attr;
    if (text[i] == '^') {
      if (++i == text.size()) break;
      result.hot = static_cast<uint8_t>(text[i]);
      cellAttr = hotAttr;
    }
    video.Write(first.segment, offset, static_cast<uint8_t>(text[i]));
    if (cellAttr != 0) video.Write(first.segment, static_cast<uint16_t>(offset + 1), cellAttr);
    offset = static_cast<uint16_t>(offset + 2);
    ++result.cells;
  }
  return result;
}

std::string Screen::ScreenRead(int row, int col, int count) {
  // The buffer must fit the string space but is not charged to it; an empty answer means it did
  // not fit or count was not positive.
  if (count <= 0 || !strings_.CanSupply(static_cast<size_t>(count))) return {};
  const CellAddress first = CellOffset(row, col);
  std::string text(static_cast<size_t>(count), '\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char>(machine_.video().Read(first.segment, static_cast<uint16_t>(first.offset + i * 2)));
  }
  return text;
}

void Screen::FillBox(int row, int col, int height, int width, uint8_t ch, uint8_t attr) {
  const int rows = height & 0xFF;
  const int cells = width & 0xFF;
  if (rows == 0) return;
  // Taken once from the top-left cell, as PrintAt would otherwise use the first colour of each
  // row.
  if (attr == 0) attr = AttrAt(row, col);
  const std::string line(static_cast<size_t>(cells), static_cast<char>(ch));
  for (int r = 0; r < rows; ++r) PrintAt(row + r, col, line, attr);
}

void Screen::ShiftCells(int row, int col, int count, int direction) {
  if (count <= 0) return;
  // Source and target overlap, so all cells are copied before one is written. Columns 5 to 7 moved
  // right land in 6 to 8, and column 5 keeps its old content.
  std::vector<std::pair<uint8_t, uint8_t>> cells;
  for (int i = 0; i < count; ++i) cells.emplace_back(CharAt(row, col + i), AttrAt(row, col + i));
  const int target = direction == 1 ? col + 1 : col - 1;
  for (int i = 0; i < count; ++i) PutCell(row, target + i, cells[static_cast<size_t>(i)].first, cells[static_cast<size_t>(i)].second);
}

}  // namespace services
