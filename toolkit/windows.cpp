/*
 * Keeps a stack of text windows, each with an image of the screen it covers, and draws straight
 * into video memory. WindowInit must succeed first; OpenWindow then saves the covered area and
 * draws, and closing puts that image back, so windows go in the reverse of the order they came.
 * The title, print, colour and drag calls act on the top window alone. Images come from the
 * library's limited string space, so an empty one means failure and is checked before the screen
 * or stack changes. SetPalette works apart from the stack, on the shared settings.
 */
#include "toolkit/windows.h"

#include <algorithm>

#include "services/keyboard.h"

namespace toolkit {
namespace {

using services::DynString;

constexpr size_t StackBytes = 500;        // 50 records of 10 bytes
constexpr size_t StringSpaceNeed = 8002;  // what the toolkit needs of the string space at least
constexpr uint8_t FailureAttr = 0x4F;
constexpr int FailureRow = 11, FailureCol = 20;
constexpr uint8_t ShadowAttr = 0x07;
constexpr uint8_t HalfBlock = 0xDF;
constexpr uint8_t LightGreen = 0x0A;  // the drag outline and the close box's mark
constexpr int DragZoneInset = 5;      // border columns left at each end of the drag zone
constexpr int CloseBoxCells = 3;
constexpr int OutlineStyle = 1;
constexpr size_t CellBytes = 2;
constexpr size_t SavedHeader = 2;  // height and width bytes
constexpr int LargestSaved = 255;  // both are bytes

// Top-left, top-right, left, right, bottom-left, bottom-right, top edge, bottom edge.
enum FramePiece { TopLeft, TopRight, Left, Right, BottomLeft, BottomRight, TopEdge, BottomEdge };
using FrameChars = std::array<uint8_t, 8>;
// Row n is frame style n; DrawFrame takes row 0 for a style outside the table.
constexpr std::array<FrameChars, FrameStyleCount> FrameTable = {{
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20},
    {0xDA, 0xBF, 0xB3, 0xB3, 0xC0, 0xD9, 0xC4, 0xC4},
    {0xC9, 0xBB, 0xBA, 0xBA, 0xC8, 0xBC, 0xCD, 0xCD},
    {0xD6, 0xB7, 0xBA, 0xBA, 0xD3, 0xBD, 0xC4, 0xC4},
    {0xD5, 0xB8, 0xB3, 0xB3, 0xD4, 0xBE, 0xCD, 0xCD},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDF, 0xDC},
    {0xD5, 0xB8, 0xF2, 0xF3, 0xD4, 0xBE, 0xD1, 0xCF},
    {0xD6, 0xB7, 0xF4, 0xF5, 0xD3, 0xBD, 0xD2, 0xD0},
    {0x20, 0x20, 0xF2, 0xF3, 0xD4, 0xBE, 0x20, 0xCF},
    {0x20, 0x20, 0xF4, 0xF5, 0xD3, 0xBD, 0x20, 0xD0},
}};

// Standard, Blue, Purple, Windows, Monochrome, in the order of ColourVars.
constexpr std::array<std::array<uint8_t, ColourCount>, PaletteCount - 1> BuiltInPalettes = {{
    {0x7F, 0x7E, 0x1F, 0x17, 0x20, 0x2E, 0x2F, 0x27, 0x70, 0x7E, 0x7F, 0x78, 0x30, 0x3E, 0x3F,
     0x30, 0x3E, 0x3F, 0x30, 0x30, 0x31, 0x2F, 0x70, 0x2F, 0x02, 0x00, 0x31, 0x30, 0x3F},
    {0x31, 0x3E, 0x20, 0x70, 0x17, 0x1E, 0x1F, 0x10, 0x30, 0x3E, 0x3F, 0x38, 0x17, 0x1E, 0x1F,
     0x17, 0x1E, 0x1F, 0x30, 0x1E, 0x08, 0x1F, 0x30, 0x4F, 0x02, 0x00, 0x10, 0x1E, 0x1F},
    {0x7F, 0xF0, 0x4F, 0x57, 0x57, 0x5E, 0x5F, 0x50, 0x70, 0x7E, 0x7F, 0x78, 0x57, 0x5E, 0x5F,
     0x57, 0x5E, 0x5F, 0x70, 0x5F, 0x75, 0x0F, 0x70, 0x4F, 0x02, 0x00, 0x50, 0x5F, 0x5E},
    {0x75, 0x5F, 0xF0, 0xF0, 0x5F, 0x5E, 0x0F, 0x50, 0x70, 0x7F, 0x7F, 0x78, 0xF8, 0xF0, 0xF0,
     0xF8, 0xF0, 0xF0, 0x70, 0x70, 0x70, 0x5F, 0x70, 0x0F, 0x00, 0x01, 0xF8, 0xF0, 0x0F},
    {0x70, 0x07, 0x0F, 0x07, 0x70, 0x7F, 0x0F, 0x70, 0x70, 0x7F, 0x0F, 0x70, 0x70, 0x7F, 0x7F,
     0x70, 0x7F, 0x7F, 0x70, 0x07, 0x70, 0x0F, 0x70, 0x07, 0x00, 0x01, 0x7F, 0x70, 0x7F},
}};

// The upper half of a text attribute is its background: 7Eh gives 70h.
uint8_t Background(uint8_t attr) { return attr & 0xF0; }

// The odd shadow styles fall to the left, the even ones to the right; 0 is no shadow.
bool LeftShadow(int shadow) { return (shadow & 1) != 0; }

// When low is above high, as for a window too big for its drag range, low wins; std::clamp has no
// defined result there.
int Clamp(int value, int low, int high) { return std::max(low, std::min(value, high)); }

size_t Cells(const Rect& rect) { return static_cast<size_t>(rect.height) * static_cast<size_t>(rect.width); }

// Runs fn(video, segment, offset) for each cell of the rectangle, row by row.
template <typename Fn>
void EachCell(services::Screen& screen, const Rect& rect, Fn&& fn) {
  // The address is worked out once a row and then steps two bytes a cell, character first and
  // attribute after it. Nothing is clipped here.
  pc::Video& video = screen.machine().video();
  for (int r = 0; r < rect.height; ++r) {
    const services::CellAddress first = screen.CellOffset(rect.row + r, rect.col);
    for (int c = 0; c < rect.width; ++c) fn(video, first.segment, static_cast<uint16_t>(first.offset + 2 * c));
  }
}

uint16_t Packed(int rows, int cols) {
  // Each count is kept as a signed byte's bits: one row up and two columns right is FF02h. Only a
  // window that has not moved gives 0.
  return static_cast<uint16_t>(static_cast<uint8_t>(rows) << 8 | static_cast<uint8_t>(cols));
}

}  // namespace

Shadow ShadowOf(const Rect& box, int shadow) {
  // The side strip starts a row below the box's top and the bottom strip is shifted sideways. A
  // box at (5, 10), 4 high and 20 wide, with shadow 2 gets a side at (6, 30), 3 by 2, and a bottom
  // at (9, 12), 1 by 20. No shadow gives empty strips, which paint nothing.
  const auto [r, c, h, w] = box;
  switch (shadow) {
    case 1: return {{r + 1, c - 2, h - 1, 2}, {r + h, c - 2, 1, w}};
    case 2: return {{r + 1, c + w, h - 1, 2}, {r + h, c + 2, 1, w}};
    case 3: return {{r + 1, c - 1, h - 1, 1}, {r + h, c - 1, 1, w}};
    case 4: return {{r + 1, c + w, h - 1, 1}, {r + h, c + 1, 1, w}};
    case 5: return {{r + 1, c - 1, h - 1, 1}, {r + h, c - 1, 1, w}, true};
    case 6: return {{r + 1, c + w, h - 1, 1}, {r + h, c + 1, 1, w}, true};
    default: return {};
  }
}

Rect SavedArea(const Rect& box, int shadow) {
  // Each shadow is given one row and two columns, even those one column wide. The box at (5, 10),
  // 4 by 20, becomes (5, 10), 5 by 22, with shadow 2 and starts at column 8 with shadow 1. Saving
  // and restoring must both use this area.
  if (shadow == 0) return box;
  return {box.row, LeftShadow(shadow) ? box.col - 2 : box.col, box.height + 1, box.width + 2};
}

Windows::Windows(services::Library& lib, Settings& settings) : lib_(lib), screen_(lib.screen), settings_(settings) {}

void Windows::FillRect(int row, int col, int height, int width, uint8_t ch, uint8_t attr) {
  if (height <= 0 || width <= 0) return;
  // Attribute 0 stands for the colour already in the first cell, read here before the loop writes
  // over it.
  if (attr == 0) attr = screen_.AttrAt(row, col);
  EachCell(screen_, {row, col, height, width}, [&](pc::Video& video, uint16_t segment, uint16_t offset) {
    video.Write(segment, offset, ch);
    video.Write(segment, static_cast<uint16_t>(offset + 1), attr);
  });
}

// Each cell keeps its background and gets ch with attr added.
void Windows::FillKeepBackground(const Rect& rect, uint8_t ch, uint8_t attr) {
  EachCell(screen_, rect, [&](pc::Video& video, uint16_t segment, uint16_t offset) {
    const uint16_t attrOffset = static_cast<uint16_t>(offset + 1);
    video.Write(segment, offset, ch);
    // attr may use only the lower half, or the sum would disturb the background. With 0, a cell of
    // 1Fh becomes 10h, black on its old blue.
    video.Write(segment, attrOffset, static_cast<uint8_t>(Background(video.Read(segment, attrOffset)) + attr));
  });
}

void Windows::PaintRect(int row, int col, int height, int width, uint8_t attr) {
  if (height <= 0 || width <= 0) return;
  // Characters stay as they are. As 0 asks for the first cell's colour, black on black cannot be
  // painted.
  if (attr == 0) attr = screen_.AttrAt(row, col);
  EachCell(screen_, {row, col, height, width}, [&](pc::Video& video, uint16_t segment, uint16_t offset) {
    video.Write(segment, static_cast<uint16_t>(offset + 1), attr);
  });
}

void Windows::GetRect(int row, int col, int height, int width, std::span<char> buffer) {
  const Rect rect{row, col, height, width};
  // The sizes are tested before Cells multiplies them. A buffer too short for the whole rectangle,
  // two bytes a cell, is left untouched rather than partly filled.
  if (height <= 0 || width <= 0 || buffer.size() < Cells(rect) * CellBytes) return;
  size_t at = 0;
  EachCell(screen_, rect, [&](pc::Video& video, uint16_t segment, uint16_t offset) {
    buffer[at++] = static_cast<char>(video.Read(segment, offset));
    buffer[at++] = static_cast<char>(video.Read(segment, static_cast<uint16_t>(offset + 1)));
  });
}

void Windows::PutRect(int row, int col, int height, int width, std::string_view buffer) {
  const Rect rect{row, col, height, width};
  // Takes the cells in the order GetRect stores them; a longer buffer is allowed and its rest
  // ignored.
  if (height <= 0 || width <= 0 || buffer.size() < Cells(rect) * CellBytes) return;
  size_t at = 0;
  EachCell(screen_, rect, [&](pc::Video& video, uint16_t segment, uint16_t offset) {
    video.Write(segment, offset, static_cast<uint8_t>(buffer[at++]));
    video.Write(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(buffer[at++]));
  });
}

DynString Windows::SaveRect(int row, int col, int height, int width) {
  // Height and width must each fit the one byte the image keeps for them.
  if (height < 0 || width < 0 || height > LargestSaved || width > LargestSaved) return {};
  const Rect rect{row, col, height, width};
  // A rectangle of 10 by 20 takes 402 bytes. When the string space has no room the empty string
  // goes back to the caller, which must check it.
  DynString saved = services::StrAlloc(lib_.strings, SavedHeader + Cells(rect) * CellBytes);
  if (saved.empty()) return saved;
  saved.data()[0] = static_cast<char>(height);
  saved.data()[1] = static_cast<char>(width);
  GetRect(row, col, height, width, std::span<char>(saved.data() + SavedHeader, saved.size() - SavedHeader));
  return saved;
}

void Windows::RestoreRect(int row, int col, std::string_view saved) {
  if (saved.size() < SavedHeader) return;
  // The size comes from the image and the place from the caller, so an image can be put back
  // elsewhere. The casts keep sizes above 127 from turning negative.
  PutRect(row, col, static_cast<uint8_t>(saved[0]), static_cast<uint8_t>(saved[1]), saved.substr(SavedHeader));
}

void Windows::DrawFrame(int row, int col, int height, int width, uint8_t attr, int style, int shadow, int fill) {
  // Two rows and two columns are the least that hold four corners; smaller frames are not drawn,
  // nor is their shadow.
  if (height < 2 || width < 2) return;
  const FrameChars& piece = FrameTable[static_cast<size_t>(style >= 0 && style < FrameStyleCount ? style : 0)];
  if (attr == 0) attr = screen_.AttrAt(row, col);
  const int right = col + width - 1, bottom = row + height - 1;
  auto line = [&](int r, uint8_t first, uint8_t middle, uint8_t last) {
    screen_.PutCell(r, col, first, attr);
    FillRect(r, col + 1, 1, width - 2, middle, attr);
    screen_.PutCell(r, right, last, attr);
  };
  line(row, piece[TopLeft], piece[TopEdge], piece[TopRight]);
  for (int r = row + 1; r < bottom; ++r) {
    screen_.PutCell(r, col, piece[Left], attr);
    // With fill 0 the interior is left alone, which lets WindowDrag draw its outline over the
    // window's own contents.
    if (fill != 0) FillRect(r, col + 1, 1, width - 2, ' ', attr);
    screen_.PutCell(r, right, piece[Right], attr);
  }
  line(bottom, piece[BottomLeft], piece[BottomEdge], piece[BottomRight]);
  PaintShadow({row, col, height, width}, shadow);
}

void Windows::PaintShadow(const Rect& box, int shadow) {
  const Shadow strips = ShadowOf(box, shadow);
  PaintRect(strips.side.row, strips.side.col, strips.side.height, strips.side.width, ShadowAttr);
  if (strips.halfBlocks) {
    // Here the characters are replaced as well; adding 0 leaves a black foreground on each cell's
    // background.
    FillKeepBackground(strips.bottom, HalfBlock, 0);
  } else {
    PaintRect(strips.bottom.row, strips.bottom.col, strips.bottom.height, strips.bottom.width, ShadowAttr);
  }
}

void Windows::DrawBox(int row, int col, int height, int width, uint8_t attr, int style, int shadow, int fill) {
  DrawFrame(row, col, height, width, attr, style, shadow, fill);
  if (style > 7) PaintRect(row, col, 1, width, settings_.BoxTitleColour);
}

int Windows::WindowInit() {
  // This block is only a test of the space and is not kept. On failure the screen is cleared and
  // the stack left as it was.
  if (services::StrAlloc(lib_.strings, StringSpaceNeed).empty()) {
    const services::VideoStateInfo state = screen_.VideoState();
    FillRect(1, 1, state.rows, state.columns, ' ', FailureAttr);
    screen_.Locate(FailureRow, FailureCol);
    return StringSpaceTooSmall;
  }
  // Forgets open windows together with their images, without restoring the screen beneath them.
  stack_ = {};
  count_ = 0;
  // Released first, so the string space need not hold the old and the new block at once.
  stackBlock_.Release();
  stackBlock_ = services::StrAlloc(lib_.strings, StackBytes);
  return stackBlock_.empty() ? WindowsUnusable : -1;
}

int Windows::OpenWindow(int row, int col, int height, int width, uint8_t attr, int style, int shadow) {
  // The records live in stack_; the block serves here as the sign that WindowInit has succeeded.
  if (stackBlock_.empty() || count_ >= MaxWindows) return 0;
  const Rect box{row, col, height, width};
  const Rect area = SavedArea(box, shadow);
  // Saved before the frame and its shadow are drawn, or closing would bring back the window
  // itself.
  DynString under = SaveRect(area.row, area.col, area.height, area.width);
  if (under.empty()) return 0;
  stack_[static_cast<size_t>(count_++)] = {box, attr, shadow, std::move(under), 0, 0};
  // Attribute 0 draws nothing: the window is on the stack and its area saved, but the screen keeps
  // its look.
  if (attr != 0) DrawFrame(row, col, height, width, attr, style, shadow, 1);
  return -1;
}

int Windows::CloseWindow() { return PopWindow(true); }

// The saved image is thrown away and what the window shows stays on the screen.
int Windows::DiscardWindow() { return PopWindow(false); }

int Windows::PopWindow(bool restore) {
  // Read before any zone is dropped, for the comparison with the close box below.
  const int clicked = lib_.input.LastZone();
  if (count_ == 0) return 0;
  WindowRecord& window = stack_[static_cast<size_t>(count_ - 1)];
  if (restore) {
    const Rect area = SavedArea(window.box, window.shadow);
    RestoreRect(area.row, area.col, window.under.view());
  }
  window.under.Release();
  if (window.dragZone != 0) {
    // The drag zone and the close box, or the drag zone alone when the table was full for the box.
    lib_.mouse.ZoneDrop(std::clamp(lib_.mouse.ZoneCount() - window.dragZone + 1, 0, 2));
    // The click on the close box is still held: let it go before the screen below takes keys again.
    if (clicked == window.dragZone + 1) lib_.mouse.MouseWaitRelease();
    window.dragZone = 0;
  }
  --count_;
  return -1;
}

void Windows::WindowTitle(int placement, std::string_view text, uint8_t attr) {
  if (count_ == 0) return;
  WindowRecord& window = stack_[static_cast<size_t>(count_ - 1)];
  // Kept for WinColour, which spares the title row of placement 7.
  window.titlePlace = placement;
  if (attr == 0) attr = window.attr;
  const auto [r, c, h, w] = window.box;
  const int length = static_cast<int>(text.size());
  // In a window at column 10 and 20 wide, 6 characters start at column 17.
  const int centred = c + (w - length) / 2;
  int row = r, col = c;
  switch (placement) {
    case 1: col = c + 4; break;
    case 2: col = centred; break;
    case 3: col = c + w - length - 2; break;
    case 4: row = r + h - 1; col = c + 4; break;
    case 5: row = r + h - 1; col = centred; break;
    case 6: row = r + h - 1; col = c + w - length - 2; break;
    case 7:
      // Placement 7 takes the first row inside the frame as a title bar and colours its whole
      // width.
      row = r + 1;
      col = centred;
      PaintRect(row, c + 1, 1, w - 2, attr);
      break;
    default: break;
  }
  screen_.PrintAt(row, col, text, attr);
}

void Windows::WinPrint(int row, int col, std::string_view text) {
  if (count_ == 0) return;
  const Rect& box = TopWindow()->box;
  // Counted from the frame: row 0 is the top border and (1, 1) the first cell inside.
  screen_.PrintChars(box.row + row, box.col + col, text);
}

void Windows::WinCentre(int row, std::string_view text) {
  if (count_ == 0 || text.empty()) return;
  const Rect& box = TopWindow()->box;
  screen_.PrintChars(box.row + row, box.col + (box.width - static_cast<int>(text.size())) / 2, text);
}

void Windows::WinColour(uint8_t attr) {
  if (count_ == 0) return;
  WindowRecord& window = stack_[static_cast<size_t>(count_ - 1)];
  const auto [r, c, h, w] = window.box;
  // The title must be placed before this call, or its row inside the frame is painted over.
  const int titleRow = window.titlePlace >= 7 ? 1 : 0;
  PaintRect(r + 1 + titleRow, c + 1, h - 2 - titleRow, w - 2, attr);
  // The new colour also becomes the default for later titles and the background of the drag
  // outline.
  window.attr = attr;
}

void Windows::WindowDragZone() {
  if (count_ == 0) return;
  WindowRecord& window = stack_[static_cast<size_t>(count_ - 1)];
  // A second call would add a second pair of zones, while PopWindow drops at most two.
  if (window.dragZone != 0) return;
  const auto [r, c, h, w] = window.box;
  // A window narrower than both insets gets an empty drag zone, which still keeps the numbering.
  window.dragZone = lib_.mouse.ZoneAdd(r, c + DragZoneInset, 1, std::max(0, w - 2 * DragZoneInset), 0);
  screen_.PrintChars(r, c + 1, "[\xFE]");
  screen_.PutCell(r, c + 2, 0xFE, Background(screen_.AttrAt(r, c + 2)) | LightGreen);
  // Added straight after the drag zone, so its number is one higher, as PopWindow expects. A click
  // here arrives as Esc, while the drag zone gives key 0.
  lib_.mouse.ZoneAdd(r, c, 1, CloseBoxCells, services::KeyEsc);
}

void Windows::SetDragLimits(int top, int rows) {
  dragTop_ = top;
  dragRows_ = rows;
}

bool Windows::CanDrag() {
  // A drag needs a click still in force, in the top window's own drag zone, and the button still
  // down; otherwise the click is left to the caller.
  if (lib_.input.ClickStill() == 0 || !dragAllowed_ || count_ == 0) return false;
  const WindowRecord& window = *TopWindow();
  if (window.box.row < dragTop_ || window.dragZone == 0 || lib_.input.LastZone() != window.dragZone) return false;
  return lib_.mouse.MouseLeft() != 0;
}

// The top-left cells a dragged window may take, keeping its shadow on the screen.
Windows::DragRange Windows::DragLimits(const Rect& box, int shadow) const {
  struct Columns {
    int first, past;  // the last column is past - (width + 1)
  };
  // For a window 20 wide the last column is 61 without a shadow, ending at 80, and 59 with shadow
  // 2, whose two columns then take 79 and 80. Left shadows raise the first column instead.
  Columns columns{1, 82};
  switch (shadow) {
    case 1: columns = {3, 82}; break;
    case 2: columns = {1, 80}; break;
    case 3:
    case 5: columns = {2, 82}; break;
    case 4:
    case 6: columns = {1, 81}; break;
    default: break;
  }
  // With 25 rows and a height of 10 the last top row is 16, or 15 when a shadow needs the row
  // below.
  const int lastRow = dragRows_ - box.height + (shadow == 0 ? 1 : 0);
  return {dragTop_, lastRow, columns.first, columns.past - (box.width + 1)};
}

uint16_t Windows::WindowDrag(int& row, int& col) {
  if (!CanDrag()) return 0;
  WindowRecord& window = stack_[static_cast<size_t>(count_ - 1)];
  const Rect start = window.box;
  const Rect oldArea = SavedArea(start, window.shadow);
  // How far into the window it was gripped, so that it does not jump to the pointer. Rows need
  // none, as the grip is the top row.
  const int grab = lib_.mouse.MouseClickPos().col - start.col;

  DynString look = SaveRect(start.row, start.col, start.height, start.width);
  if (look.empty()) return 0;
  DrawFrame(start.row, start.col, start.height, start.width, Background(window.attr) | LightGreen, OutlineStyle, 0, 0);
  DynString outline = SaveRect(start.row, start.col, start.height, start.width);
  // The band image shows the screen as it is without the window.
  RestoreRect(oldArea.row, oldArea.col, window.under.view());
  DynString band = SaveRect(dragTop_, 1, dragRows_, screen_.VideoState().columns);
  if (outline.empty() || band.empty()) {
    // The window's own record still holds its covered image, so redrawing the window and its
    // shadow undoes everything done so far.
    RestoreRect(start.row, start.col, look.view());
    PaintShadow(start, window.shadow);
    return 0;
  }
  // Released only now that both images exist: before this a failure could still go back, and from
  // here the band stands in for it.
  window.under.Release();

  const Rect at = FollowPointer(start, window.shadow, grab, outline.view(), band.view());
  outline.Release();

  RestoreRect(dragTop_, 1, band.view());
  const Rect newArea = SavedArea(at, window.shadow);
  // The band has just cleared the window away, so this saves what lies under the new place. It
  // must come before the window's image is put back.
  window.under = SaveRect(newArea.row, newArea.col, newArea.height, newArea.width);
  window.box = at;
  RestoreRect(at.row, at.col, look.view());
  PaintShadow(at, window.shadow);
  row = at.row;
  col = at.col;
  // A window let go where it began is redrawn but reported as not moved, and its zones stay.
  if (at == start) return 0;
  const uint16_t displacement = Packed(at.row - start.row, at.col - start.col);
  // Only the window's own zones move: those of the windows below stay with their controls.
  lib_.mouse.ZoneMove(start.row, start.col, start.height - 1, start.width - 1, displacement, window.dragZone);
  return displacement;
}

// Shows the outline where the pointer takes it while the left button is
// held; answers where it was let go.
Rect Windows::FollowPointer(const Rect& start, int shadow, int grab, std::string_view outline, std::string_view band) {
  const DragRange range = DragLimits(start, shadow);
  screen_.CursorOff();
  Rect at = start;
  DrawDragged(at, shadow, outline, band);
  while (lib_.mouse.MouseLeft() != 0) {
    const services::Cell pointer = lib_.mouse.MousePos();
    const Rect next{Clamp(pointer.row, range.firstRow, range.lastRow),
                    Clamp(pointer.col - grab, range.firstCol, range.lastCol), start.height, start.width};
    // Redraws only when the limited position changes, which spares the screen while the pointer
    // rests or strays past the limits.
    if (next == at) continue;
    at = next;
    DrawDragged(at, shadow, outline, band);
  }
  // Hidden again, so the caller restores and saves the screen without the pointer in it.
  lib_.mouse.MouseHide();
  return at;
}

// The band as it is without the window, the shadow as band cells in grey on
// black, and the outline over it.
void Windows::DrawDragged(const Rect& box, int shadow, std::string_view outline, std::string_view band) {
  lib_.mouse.MouseHide();
  // Putting back the whole band wipes out the previous outline and shadow, so no trace is left
  // along the way.
  RestoreRect(dragTop_, 1, band);
  const Shadow strips = ShadowOf(box, shadow);
  for (const Rect& strip : {strips.side, strips.bottom}) PaintRect(strip.row, strip.col, strip.height, strip.width, ShadowAttr);
  RestoreRect(box.row, box.col, outline);
  lib_.mouse.MouseShow();
}

void Windows::SetPalette(int n) {
  // Palette 0 is taken at the second call, so it holds the first call's palette with the changes
  // the program has made since. The counter stops at 2, which keeps later calls from taking it
  // again.
  if (paletteCalls_ < 2 && ++paletteCalls_ == 2) {
    for (size_t i = 0; i < ColourVars.size(); ++i) slot0_[i] = settings_.*ColourVars[i];
  }
  if (n < 0 || n >= PaletteCount) n = PaletteCount - 1;
  const Palette& palette = n == 0 ? slot0_ : BuiltInPalettes[static_cast<size_t>(n - 1)];
  // The list includes FrameStyle and Buttons3D, so a palette changes the shape of frames and
  // buttons as well as the colours.
  for (size_t i = 0; i < ColourVars.size(); ++i) settings_.*ColourVars[i] = palette[i];
}

}  // namespace toolkit
