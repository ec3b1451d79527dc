// Code page 437, the PC's character set, and its mapping to Unicode.
#pragma once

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

}  // namespace pc
