// The keys of the pop-up service: the pop-up key a resident program wakes
// on, and the keystrokes it hands over to be fed to the interrupted program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/pc/keys.h"

namespace resident {

// The three-byte form: the shift-state mask, the key's scan code, and the
// shift-state bits that take no part in the comparison.
struct PopupKey {
  uint8_t shift = 0, scan = 0, ignore = 0;
  bool operator==(const PopupKey&) const = default;
};

// Nothing when the text is shorter than three bytes or names no scan code.
std::optional<PopupKey> ParsePopupKey(std::string_view bytes);

// Whether a key pressed with this shift state (the whole byte of
// 0040:0017, the lock states included) is the pop-up key: its scan code,
// and the bits that count equal to the mask, either Shift counting as both.
bool Matches(const PopupKey& key, uint16_t word, uint8_t shiftState);

// Keystrokes for the feeding: at most this many characters are taken.
constexpr size_t MaxKeystrokes = 256;

// The key words a keystroke string stands for: a zero byte and the two
// bytes after it are one key word, character code first; any other byte is
// a key with that character and scan code 0. A key word cut short by the
// end is dropped.
std::vector<uint16_t> KeystrokeWords(std::string_view keys);

}  // namespace resident
