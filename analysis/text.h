// Letter case of source text as the analysis sees it: code page 437 bytes,
// upper-cased by the code page rule (pc::UpperCase).
#pragma once

#include <string>
#include <string_view>

namespace analysis {

// Whether the upper-case copy of text begins with prefix, without making the copy.
bool UpperStartsWith(std::string_view text, std::string_view prefix);

}  // namespace analysis
