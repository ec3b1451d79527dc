/*
 * Turns the hotkey option into a shift mask and a scan code, and the stored pair back into text or
 * into the pop-up service's bytes. Both directions use the one modifier table and the same scan
 * code limits.
 */
#include "shell/hotkey.h"

#include <cmath>

#include "shell/option_text.h"

namespace shell {
namespace {

constexpr int16_t FirstScan = 60;  // F2
constexpr int16_t LastScan = 68;   // F10
// F1 is scan code 59: a function key's scan code is 58 and its number.
constexpr int FunctionBase = 58;

struct Modifier {
  std::string_view text;
  int16_t shift;
};
constexpr Modifier Modifiers[] = {{"ALT", HotAlt}, {"CTRL", HotCtrl}, {"SHIFT", HotShiftKeys}};

}  // namespace

std::optional<Hotkey> ParseHotkey(std::string_view text) {
  if (text.find("+F") == std::string_view::npos) return {};
  const std::string_view modifier = text.substr(0, text.find('+'));
  const Modifier* found = nullptr;
  for (const Modifier& m : Modifiers) {
    if (m.text == modifier) found = &m;
  }
  if (found == nullptr) return {};
  std::string rest(text);
  // "ALT+F10" leaves "10", which gives 58 + 10 = 68. In "ALT+X+F2" nothing is removed, the number
  // reads as 0, and 58 is rejected below.
  RemoveAll(rest, std::string(modifier) + "+F");
  // Rounded to the nearest, half to even, as an integer takes a number.
  const double scan = std::nearbyint(FunctionBase + LeadingNumber(rest));
  // The range is tested on the double, so a huge number is rejected before the cast to 16 bits.
  if (!(scan >= FirstScan && scan <= LastScan)) return {};
  return Hotkey{found->shift, static_cast<int16_t>(scan)};
}

bool ReadHotkeyOption(std::string_view text, SetupRecord& setup, State& state) {
  const std::optional<Hotkey> hotkey = ParseHotkey(text);
  // A rejected text leaves both the record and SetupChanged as they were.
  if (!hotkey) return false;
  setup.HotShift = hotkey->shift;
  setup.HotScan = hotkey->scan;
  state.SetupChanged = True;
  return true;
}

std::string HotkeyErrorText(std::string_view text) { return "-key:" + std::string(text); }

std::string HotkeyText(const SetupRecord& setup) {
  std::string text;
  for (const Modifier& m : Modifiers) {
    if (m.shift == setup.HotShift) text = std::string(m.text) + "+";
  }
  if (setup.HotScan >= FirstScan && setup.HotScan <= LastScan) text += "F" + std::to_string(setup.HotScan - FunctionBase);
  return text;
}

std::string PopupKey(const SetupRecord& setup) {
  // Built from a list of characters, so a zero byte is kept and the length is always three.
  return {static_cast<char>(setup.HotShift & 0xFF), static_cast<char>(setup.HotScan & 0xFF), '\xF0'};
}

}  // namespace shell
