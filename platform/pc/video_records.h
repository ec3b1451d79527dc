// Text video memory's segments and what the video BIOS answers: the
// cursor, the display combination, the EGA information and the state of
// the display, which DisplayOf derives from the BIOS's own state; the same
// on every PC.
#pragma once

#include <cstdint>

namespace pc {

constexpr uint16_t ColourSegment = 0xB800;
constexpr uint16_t MonoSegment = 0xB000;

struct CursorState {
  uint8_t row = 0, col = 0;  // 0-based, as the BIOS gives them
  uint8_t startLine = 0, endLine = 0;
};

// Registers after interrupt 10h AX=1A00h: AL is 1Ah when the call is supported.
struct DisplayCombination {
  uint8_t al = 0, active = 0, alternate = 0;
};

// BX and CX after interrupt 10h AH=12h BL=10h: BL unchanged when unsupported.
struct EgaInformation {
  uint8_t bh = 0, bl = 0x10, ch = 0, cl = 0;
};

// What the screen shows, for a front-end.
struct DisplayState {
  uint16_t segment = ColourSegment;
  uint16_t start = 0;  // byte offset of the first shown cell
  int rows = 25, columns = 80;
  uint8_t mode = 3;
  bool monochrome = false;  // mode 7 attributes
  bool graphics = false;    // a graphics mode: no text to show
  bool blink = true;        // attribute bit 7 blinks rather than brightening the background
  bool cursorVisible = true;
  int cursorRow = 0, cursorCol = 0;  // 0-based
};

constexpr uint8_t MonoMode = 7;
// Of the mode control byte (bda::ModeControl): attribute bit 7 blinks.
constexpr uint8_t BlinkBit = 0x20;

// Above 3 and not 7.
constexpr bool IsGraphicsMode(uint8_t mode) { return mode > 3 && mode != MonoMode; }

// What the mode, the mode control byte and the active page's cursor say of
// the display, its segment among them; where its first cell lies and its
// size are for the caller to fill in. A start line with bits 5-6 at 01
// hides the cursor, as does graphics.
constexpr DisplayState DisplayOf(uint8_t mode, uint8_t modeControl, const CursorState& cursor) {
  DisplayState state;
  state.mode = mode;
  state.monochrome = mode == MonoMode;
  state.graphics = IsGraphicsMode(mode);
  state.segment = state.monochrome ? MonoSegment : ColourSegment;
  state.blink = (modeControl & BlinkBit) != 0;
  state.cursorVisible = !state.graphics && (cursor.startLine & 0x60) != 0x20;
  state.cursorRow = cursor.row;
  state.cursorCol = cursor.col;
  return state;
}

}  // namespace pc
