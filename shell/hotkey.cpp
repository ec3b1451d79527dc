#include "shell/hotkey.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

size_t SkipDigits(std::string_view text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The number the text begins with, as BASIC reads one: blanks first
// skipped, a sign, digits with a decimal point, an exponent; up to the first
// character that cannot continue it. No number is 0.
double LeadingNumber(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  size_t end = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  end = SkipDigits(text, end);
  if (end < text.size() && text[end] == '.') end = SkipDigits(text, end + 1);
  std::string number(text.substr(0, end));
  if (end < text.size() && (text[end] == 'E' || text[end] == 'D' || text[end] == 'e' || text[end] == 'd')) {
    size_t digits = end + 1;
    if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
    const size_t after = SkipDigits(text, digits);
    if (after > digits) number += "E" + std::string(text.substr(end + 1, after - end - 1));
  }
  return std::strtod(number.c_str(), nullptr);
}

void RemoveAll(std::string& text, std::string_view part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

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
  RemoveAll(rest, std::string(modifier) + "+F");
  // Rounded to the nearest, half to even, as an integer takes a number.
  const double scan = std::nearbyint(FunctionBase + LeadingNumber(rest));
  if (!(scan >= FirstScan && scan <= LastScan)) return {};
  return Hotkey{found->shift, static_cast<int16_t>(scan)};
}

bool ReadHotkeyOption(std::string_view text, SetupRecord& setup, State& state) {
  const std::optional<Hotkey> hotkey = ParseHotkey(text);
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
  return {static_cast<char>(setup.HotShift & 0xFF), static_cast<char>(setup.HotScan & 0xFF), '\xF0'};
}

}  // namespace shell
