// The hotkey: a function key from F2 to F10 with exactly one of Alt, Ctrl or
// Shift, held in the setup's HotShift and HotScan. Read from the "key:"
// option, shown as text, and handed to the pop-up service in three bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/setup.h"
#include "shell/state.h"

namespace shell {

// HotShift: the bits of the BIOS shift state; Shift is both shift bits, so
// that either Shift key counts.
constexpr int16_t HotAlt = 8;
constexpr int16_t HotCtrl = 4;
constexpr int16_t HotShiftKeys = 3;

struct Hotkey {
  int16_t shift = 0;  // HotShift
  int16_t scan = 0;   // HotScan
  bool operator==(const Hotkey&) const = default;
};

// The "key:" option's text, in capitals as the option reader gives it: the
// modifier before the first "+", then "+F" and the key's number. Nothing
// when the text is rejected.
std::optional<Hotkey> ParseHotkey(std::string_view text);
// Reads the option into the record and sets SetupChanged; false when the
// text is rejected, which ends the program through SyntaxError with
// HotkeyErrorText.
bool ReadHotkeyOption(std::string_view text, SetupRecord& setup, State& state);
std::string HotkeyErrorText(std::string_view text);  // "-key:" and the text

// "ALT+F2" ... "SHIFT+F10"; a part it does not know is left out.
std::string HotkeyText(const SetupRecord& setup);
// What the pop-up service watches for: HotShift, HotScan, and F0h, the
// shift-state bits that take no part (the lock and insert states).
std::string PopupKey(const SetupRecord& setup);

}  // namespace shell
