#include "analysis/text.h"

#include <cstdint>

namespace analysis {
namespace {

uint8_t UpperChar(uint8_t ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<uint8_t>(ch - ('a' - 'A'));
  switch (ch) {
    case 0x84: return 0x8E;  // ä
    case 0x94: return 0x99;  // ö
    case 0x81: return 0x9A;  // ü
    case 0x82: return 0x90;  // é
    case 0xA4: return 0xA5;  // ñ
    case 0x86: return 0x8F;  // å
    case 0x87: return 0x80;  // ç
    default: return ch;
  }
}

}  // namespace

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = static_cast<char>(UpperChar(static_cast<uint8_t>(ch)));
  return upper;
}

}  // namespace analysis
