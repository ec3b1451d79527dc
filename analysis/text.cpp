#include "analysis/text.h"

#include <array>
#include <cstdint>

namespace analysis {
namespace {

// Every byte's capital, looked up once per byte: the scanner tests each line's start with it.
constexpr std::array<char, 256> kCapitals = [] {
  std::array<char, 256> capitals{};
  for (int code = 0; code < 256; ++code) capitals[code] = static_cast<char>(code);
  for (int code = 'a'; code <= 'z'; ++code) capitals[code] = static_cast<char>(code - ('a' - 'A'));
  capitals[0x84] = static_cast<char>(0x8E);  // ä
  capitals[0x94] = static_cast<char>(0x99);  // ö
  capitals[0x81] = static_cast<char>(0x9A);  // ü
  capitals[0x82] = static_cast<char>(0x90);  // é
  capitals[0xA4] = static_cast<char>(0xA5);  // ñ
  capitals[0x86] = static_cast<char>(0x8F);  // å
  capitals[0x87] = static_cast<char>(0x80);  // ç
  return capitals;
}();

char Capital(char ch) { return kCapitals[static_cast<uint8_t>(ch)]; }

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = Capital(ch);
  return upper;
}

bool UpperStartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Capital(text[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace analysis
