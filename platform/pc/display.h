// How the display shows a cell's attribute: colours with blink or bright
// backgrounds, or the monochrome adapter's normal, bright, underlined,
// reverse and hidden text.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

struct CellLook {
  uint8_t fg = 7, bg = 0;  // PC colours 0-15
  bool blink = false;
  bool underline = false;
  bool operator==(const CellLook&) const = default;
};

CellLook LookOf(uint8_t attr, bool monochrome, bool blink);

// The sixteen colours as the VGA shows them, 0xRRGGBB.
constexpr std::array<uint32_t, 16> ColourRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace pc
