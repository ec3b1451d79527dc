// The BIOS key words the IDE acts on.
#pragma once

#include <cstdint>

namespace ide {

constexpr uint16_t KeyEsc = 0x011B, KeyEnter = 0x1C0D, KeyTab = 0x0F09, KeyBackspace = 0x0E08;
constexpr uint16_t KeyUp = 0x4800, KeyDown = 0x5000, KeyLeft = 0x4B00, KeyRight = 0x4D00;
constexpr uint16_t KeyHome = 0x4700, KeyEnd = 0x4F00, KeyPgUp = 0x4900, KeyPgDn = 0x5100;
constexpr uint16_t KeyIns = 0x5200, KeyDel = 0x5300;
constexpr uint16_t KeyCtrlLeft = 0x7300, KeyCtrlRight = 0x7400, KeyCtrlHome = 0x7700, KeyCtrlEnd = 0x7500;
constexpr uint16_t KeyCtrlPgUp = 0x8400, KeyCtrlPgDn = 0x7600;
constexpr uint16_t KeyF1 = 0x3B00, KeyF2 = 0x3C00, KeyF3 = 0x3D00, KeyF10 = 0x4400;
constexpr uint16_t KeyAltF = 0x2100, KeyAltE = 0x1200, KeyAltS = 0x1F00, KeyAltW = 0x1100, KeyAltH = 0x2300;
constexpr uint16_t KeyAltX = 0x2D00;
// Ctrl+letter keys go by their characters, which every layout gives alike.
constexpr uint8_t CtrlC = 0x03, CtrlL = 0x0C, CtrlV = 0x16, CtrlY = 0x19;

// The character a key types, 0 for none.
constexpr uint8_t KeyChar(uint16_t key) { return static_cast<uint8_t>(key); }

// A key put into the keyboard ring as its character alone (scan code 0),
// as stuffed keystrokes may be: Enter, Esc, Backspace and Tab by their
// characters become their keys; any other key is itself.
constexpr uint16_t Normalised(uint16_t key) {
  if ((key >> 8) != 0) return key;
  switch (KeyChar(key)) {
    case 0x0D: return KeyEnter;
    case 0x1B: return KeyEsc;
    case 0x08: return KeyBackspace;
    case 0x09: return KeyTab;
    default: return key;
  }
}

// A printable character to type into the text: not a control character, and
// not the E0h that extended keys carry with a scan code.
constexpr bool TypesCharacter(uint16_t key) {
  const uint8_t ch = KeyChar(key);
  return ch >= 0x20 && ch != 0x7F && !(ch == 0xE0 && (key >> 8) != 0);
}

}  // namespace ide
