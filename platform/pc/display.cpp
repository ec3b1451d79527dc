/*
 * Splits a text attribute into colors, underline and blink; bit 7 either blinks or brightens the
 * background.
 */
#include "platform/pc/display.h"

namespace pc {

CellLook LookOf(uint8_t attr, bool monochrome, bool blink) {
  CellLook look;
  look.blink = blink && (attr & 0x80) != 0;
  if (!monochrome) {
    look.fg = attr & 0x0F;
    look.bg = static_cast<uint8_t>((attr >> 4) & (blink ? 0x07 : 0x0F));
    return look;
  }
  // Bits 3 and 7 are masked out, so 08h and 80h are invisible too.
  if ((attr & 0x77) == 0x00) {
    look.fg = look.bg = 0;
  } else if ((attr & 0x77) == 0x70) {
    look.fg = 0;
    look.bg = 7;
  } else {
    look.fg = attr & 0x08 ? 15 : 7;
    look.bg = 0;
    look.underline = (attr & 0x07) == 0x01;
  }
  return look;
}

}  // namespace pc
