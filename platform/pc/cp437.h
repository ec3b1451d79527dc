// Code page 437, the PC's character set, and the rules of text written in
// it: its mapping to Unicode, its two upper-case rules and its two kinds of
// white space.
#pragma once

#include <algorithm>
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

// Which bytes below 80h stand for themselves when code page 437 text
// becomes UTF-8; every other byte becomes the glyph the screen shows for it
// (Cp437ToUtf8), so that no control character is left but those kept.
enum class Kept : uint8_t {
  None,   // text as the screen shows it, and as a listing of it does
  Tab,    // a source's text as an editor shows it: a tab stays a tab
  Ascii,  // a DOS name as this machine names its file, which DOS reads back
};
void AppendUtf8(std::string& out, std::string_view cp437, Kept kept);
std::string TextToUtf8(std::string_view cp437, Kept kept);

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
// read: a-z only, and A-Z the other way.
constexpr char AsciiUpperChar(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }
constexpr char AsciiLowerChar(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }
std::string AsciiUpperCase(std::string_view text);

// The two kinds of white space text is trimmed of. Blanks (20h) are what
// the system's own text is padded with and what DOS passes over: names and
// paths, fixed-width fields and entries, declarations, dialog fields, the
// options of a command tail; a tab there is a character like any other
// (where a reader takes it for a blank, it makes it one first). White space,
// blanks and tabs, is what the prompt's command lines, PB's indentation and
// answers, scripts and the language server's headers pass over.
inline constexpr std::string_view Blanks = " ";
inline constexpr std::string_view WhiteSpace = " \t";

// Text without that space at its start, at its end, or at both.
constexpr std::string_view TrimLeft(std::string_view text, std::string_view space = Blanks) {
  text.remove_prefix(std::min(text.find_first_not_of(space), text.size()));
  return text;
}
constexpr std::string_view TrimRight(std::string_view text, std::string_view space = Blanks) {
  return text.substr(0, text.find_last_not_of(space) + 1);
}
constexpr std::string_view Trim(std::string_view text, std::string_view space = Blanks) {
  return TrimRight(TrimLeft(text, space), space);
}

}  // namespace pc
