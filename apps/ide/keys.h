// The BIOS key words the IDE acts on.
#pragma once

#include <cstdint>

#include "platform/pc/keys.h"

namespace ide {

using pc::KeyAltE, pc::KeyAltF, pc::KeyAltH, pc::KeyAltS, pc::KeyAltW, pc::KeyAltX, pc::KeyBackspace, pc::KeyCtrlEnd,
    pc::KeyCtrlHome, pc::KeyCtrlLeft, pc::KeyCtrlPgDn, pc::KeyCtrlPgUp, pc::KeyCtrlRight, pc::KeyDel, pc::KeyDown,
    pc::KeyEnd, pc::KeyEnter, pc::KeyEsc, pc::KeyF1, pc::KeyF10, pc::KeyF2, pc::KeyF3, pc::KeyHome, pc::KeyIns,
    pc::KeyLeft, pc::KeyPgDn, pc::KeyPgUp, pc::KeyRight, pc::KeyTab, pc::KeyUp;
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
