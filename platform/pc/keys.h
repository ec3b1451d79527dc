// Key words of the PC BIOS keyboard, by key and modifiers, for the US layout
// and a German layout; shared by both front-ends. The words programs name
// are defined here, once.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

enum class Layout { Us, De };

// Key words, scan code high and character low, as the US layout gives them.
constexpr uint16_t KeyEnter = 0x1C0D, KeyEsc = 0x011B, KeyTab = 0x0F09, KeyShiftTab = 0x0F00;
constexpr uint16_t KeyBackspace = 0x0E08, KeySpace = 0x3920, KeyIns = 0x5200, KeyDel = 0x5300;
constexpr uint16_t KeyUp = 0x4800, KeyDown = 0x5000, KeyLeft = 0x4B00, KeyRight = 0x4D00;
constexpr uint16_t KeyHome = 0x4700, KeyEnd = 0x4F00, KeyPgUp = 0x4900, KeyPgDn = 0x5100;
constexpr uint16_t KeyCtrlLeft = 0x7300, KeyCtrlRight = 0x7400, KeyCtrlHome = 0x7700, KeyCtrlEnd = 0x7500;
constexpr uint16_t KeyCtrlPgUp = 0x8400, KeyCtrlPgDn = 0x7600;
constexpr uint16_t KeyF1 = 0x3B00, KeyF2 = 0x3C00, KeyF3 = 0x3D00, KeyF5 = 0x3F00, KeyF10 = 0x4400;
constexpr uint16_t KeyF12 = 0x8600;  // also what the library's LastKey reports after Alt+Space
constexpr uint16_t KeyAltE = 0x1200, KeyAltF = 0x2100, KeyAltH = 0x2300, KeyAltS = 0x1F00, KeyAltW = 0x1100;
constexpr uint16_t KeyAltX = 0x2D00;
constexpr uint16_t KeyPadEnter = 0xE00D;  // Enter on the keypad, as enhanced keyboards give it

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

// The word the BIOS's standard keyboard calls (16h AH=00h and 01h) give
// for one that its enhanced calls (10h and 11h) answered: a grey key's E0h in
// the low byte is 00h there. A word of scan code 0 is a character typed
// with Alt on the keypad, E0h among them, and the keypad's Enter stays
// KeyPadEnter.
uint16_t StandardKeyWord(uint16_t word);

std::optional<NamedKey> NamedKeyFromName(std::string_view name);  // "PgDn", "F12"; any case

// A key as scripts write it: "Enter", "a", "Alt+F2", "Ctrl+PgDn", "Shift+Tab",
// or a raw word "0x1C0D". A letter after Alt+ or Ctrl+ may be either case.
std::optional<KeyEvent> KeyFromName(std::string_view name, Layout layout);

}  // namespace pc
