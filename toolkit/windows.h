// Windows, frames and the colour scheme: rectangles of screen cells filled,
// painted, copied and saved; framed boxes in ten frame styles with seven
// shadow styles; the stack of up to 50 windows, each of which gives back the
// screen it covered (shadow included) when it closes; titles, printing into
// the top window, its close box and dragging it with the mouse; and the
// palettes the colour variables are loaded from.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "services/libinit.h"
#include "services/strings.h"
#include "toolkit/settings.h"

namespace toolkit {

constexpr int MaxWindows = 50;
constexpr int FrameStyleCount = 10;
constexpr int PaletteCount = 6;  // slot 0, captured once, and the five built-in ones

// WindowInit's answers besides -1 (the stack is ready).
constexpr int WindowsUnusable = 0;      // no block for the stack: every OpenWindow fails
constexpr int StringSpaceTooSmall = 1;  // the failure screen is up; see StringSpaceMessage
// What the program writes to standard output, at the cursor WindowInit left
// on the failure screen, before it ends with StringSpaceExitCode.
inline constexpr std::string_view StringSpaceMessage =
    "Het stringsegment is te klein gedefinieerd!\r\n"
    "Gebruik $STRING = 8 \r\n"
    "Een kleinere waarde dan 8 is niet toegestaan!\r\n"
    "\r\n"
    "\a\a\aHet programma is gestopt.\r\n";
constexpr int StringSpaceExitCode = 1;

// A rectangle of cells: top row, left column, height, width.
struct Rect {
  int row = 0, col = 0, height = 0, width = 0;
  bool operator==(const Rect&) const = default;
};

// What a shadow style darkens beside and below a box.
struct Shadow {
  Rect side, bottom;
  bool halfBlocks = false;  // the bottom strip as "▀" on the cells' own background
};
Shadow ShadowOf(const Rect& box, int shadow);

// The cells a window with this shadow style covers: the box, and for
// styles 1-6 two columns to the left (odd) or right (even) and the row below.
Rect SavedArea(const Rect& box, int shadow);

struct WindowRecord {
  Rect box;  // border included
  uint8_t attr = 0;
  int shadow = 0;
  services::DynString under;  // the saved area as it was before the window opened
  int dragZone = 0;           // 0: the window has no drag zone and close box
  int titlePlace = 0;
};

class Windows {
 public:
  Windows(services::Library& lib, Settings& settings);

  // Rectangle primitives. An attribute of 0 keeps the one the rectangle's
  // top-left cell has; a height or width of 0 touches nothing.
  void FillRect(int row, int col, int height, int width, uint8_t ch, uint8_t attr);
  void PaintRect(int row, int col, int height, int width, uint8_t attr);
  // buffer: height x width cells row by row, character then attribute; a
  // buffer too small for the rectangle is left alone.
  void GetRect(int row, int col, int height, int width, std::span<char> buffer);
  void PutRect(int row, int col, int height, int width, std::string_view buffer);
  // Height byte, width byte, then the cells; empty when the string space cannot hold it.
  services::DynString SaveRect(int row, int col, int height, int width);
  // Puts a saved rectangle back with its top-left cell at (row, col); an empty one does nothing.
  void RestoreRect(int row, int col, std::string_view saved);

  // A framed box at least 2 x 2 with its shadow; fill blanks the interior.
  void DrawFrame(int row, int col, int height, int width, uint8_t attr, int style, int shadow, int fill);
  // DrawFrame, then for styles above 7 the top row in BoxTitleColour.
  void DrawBox(int row, int col, int height, int width, uint8_t attr, int style, int shadow, int fill);

  // The window stack: -1, or WindowsUnusable, or StringSpaceTooSmall.
  int WindowInit();
  // -1, or 0 with nothing changed when the stack is full or not started or
  // the screen under the window cannot be saved. attr 0 saves but draws nothing.
  int OpenWindow(int row, int col, int height, int width, uint8_t attr, int style, int shadow);
  // The top window's screen given back (CloseWindow) or left as it is
  // (DiscardWindow), its zones dropped; 0 when no window is open.
  int CloseWindow();
  int DiscardWindow();
  int WindowIsOpen() const { return count_ > 0 ? -1 : 0; }

  // These act on the top window and do nothing when none is open.
  void WindowTitle(int placement, std::string_view text, uint8_t attr);  // attr 0: the window's
  // Characters only, from the window's top-left border cell plus (row, col).
  void WinPrint(int row, int col, std::string_view text);
  void WinCentre(int row, std::string_view text);
  void WinColour(uint8_t attr);
  // The top border's drag zone and the close box "[■]", whose zone gives
  // Esc; once per window. The two are the newest zones until it closes.
  void WindowDragZone();

  void SetDragLimits(int top, int rows);
  int dragTop() const { return dragTop_; }
  int dragRows() const { return dragRows_; }
  void AllowDrag(int flag) { dragAllowed_ = flag != 0; }
  // Lets the user drag the top window by the click just dispatched on its
  // drag zone; writes the new position back. Answers the displacement, rows
  // in the high byte and columns in the low one (signed bytes), 0 when nothing moved.
  uint16_t WindowDrag(int& row, int& col);

  // Loads palette slot n (0-5; anything else is 5) into the colour
  // variables. The second call ever first captures them into slot 0.
  void SetPalette(int n);

  int WindowCount() const { return count_; }
  const WindowRecord* TopWindow() const { return count_ > 0 ? &stack_[static_cast<size_t>(count_ - 1)] : nullptr; }

 private:
  using Palette = std::array<uint8_t, ColourCount>;
  struct DragRange {
    int firstRow, lastRow, firstCol, lastCol;
  };

  int PopWindow(bool restore);
  bool CanDrag();
  Rect FollowPointer(const Rect& start, int shadow, int grab, std::string_view outline, std::string_view band);
  void DrawDragged(const Rect& box, int shadow, std::string_view outline, std::string_view band);
  DragRange DragLimits(const Rect& box, int shadow) const;
  void PaintShadow(const Rect& box, int shadow);
  void FillKeepBackground(const Rect& rect, uint8_t ch, uint8_t attr);

  services::Library& lib_;
  services::Screen& screen_;
  Settings& settings_;
  services::DynString stackBlock_;  // what the stack's records cost the string space
  std::array<WindowRecord, MaxWindows> stack_{};
  int count_ = 0;
  bool dragAllowed_ = true;
  int dragTop_ = 2;
  int dragRows_ = 24;
  int paletteCalls_ = 0;
  Palette slot0_{};
};

}  // namespace toolkit
