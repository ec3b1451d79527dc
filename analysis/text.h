// Letter case of source text as the analysis sees it: code page 437 bytes.
#pragma once

#include <string>
#include <string_view>

namespace analysis {

// The upper-case copy of a line: a-z and the code page 437 letters
// ä ö ü é ñ å ç become their capitals and every other byte stays, so a
// position in the copy is the same position in the original.
std::string UpperCase(std::string_view text);

// Whether the upper-case copy of text begins with prefix, without making the copy.
bool UpperStartsWith(std::string_view text, std::string_view prefix);

}  // namespace analysis
