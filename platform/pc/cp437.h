// Code page 437, the PC's character set: its mapping to Unicode, and its
// two upper-case rules.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The glyph a byte shows on screen, including those of 01h-1Fh and 7Fh; 00h is a blank.
char32_t Cp437ToUnicode(uint8_t code);
std::string_view Cp437ToUtf8(uint8_t code);

// The byte for a character; control characters map to themselves.
std::optional<uint8_t> UnicodeToCp437(char32_t ch);

std::string EncodeUtf8(char32_t ch);
// Malformed bytes decode to U+FFFD, one per byte.
std::vector<char32_t> DecodeUtf8(std::string_view text);

// Screen characters as the terminal shows them.
std::string ScreenTextToUtf8(std::string_view cp437);

// Every byte's capital by the code page rule: a-z and the letters
// ä ö ü é ñ å ç become their capitals, every other byte stays.
inline constexpr std::array<char, 256> Capitals = [] {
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

// The code page rule, as DOS names and source text are compared: a position
// in the upper-case copy is the same position in the original.
constexpr char UpperChar(char ch) { return Capitals[static_cast<uint8_t>(ch)]; }
std::string UpperCase(std::string_view text);
// Whether the upper-case copy of text begins with prefix, without making the copy.
bool UpperStartsWith(std::string_view text, std::string_view prefix);

// The ASCII rule, as command lines, environment names and typed letters are
// read: a-z only.
constexpr char AsciiUpperChar(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }
std::string AsciiUpperCase(std::string_view text);

}  // namespace pc
