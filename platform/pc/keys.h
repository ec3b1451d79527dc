// Key words of the PC BIOS keyboard, by key and modifiers, for the US layout
// and a German layout; shared by both front-ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

enum class Layout { Us, De };

// What the keyboard interrupt receives: the BIOS key word and the shift
// state (bits 0-3 of 0040:0017) while the key is pressed.
struct KeyEvent {
  uint16_t word = 0;
  uint8_t shifts = 0;
  bool operator==(const KeyEvent&) const = default;
};

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

enum class NamedKey {
  Enter, Esc, Tab, Backspace, Space, Ins, Del, Home, End, PgUp, PgDn, Up, Down, Left, Right,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

uint8_t ShiftBits(Modifiers mods);

// Empty where the BIOS gives no key for the combination (Ctrl+1, say).
std::optional<KeyEvent> KeyForNamed(NamedKey key, Modifiers mods);

// A typed character. A character on no key of the layout comes with scan
// code 00h; one that code page 437 lacks gives no key.
std::optional<KeyEvent> KeyForChar(char32_t ch, Modifiers mods, Layout layout);

// The scan code the keyboard sends for the key that gives a word, before
// the BIOS translates it (Alt+F2 6900h comes from F2, 3Ch); a word of no
// key gives its own high byte.
uint8_t KeyScanCode(uint16_t word);

std::optional<NamedKey> NamedKeyFromName(std::string_view name);  // "PgDn", "F12"; any case

// A key as scripts write it: "Enter", "a", "Alt+F2", "Ctrl+PgDn", "Shift+Tab",
// or a raw word "0x1C0D". A letter after Alt+ or Ctrl+ may be either case.
std::optional<KeyEvent> KeyFromName(std::string_view name, Layout layout);

}  // namespace pc
