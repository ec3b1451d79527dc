// Finding text in the buffer, with the option letters of the find prompt:
// U ignores case, W matches whole words only, B searches backward, G
// searches the whole file (from its start, or its end when backward).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "apps/ide/text_buffer.h"

namespace ide {

struct SearchOptions {
  bool ignoreCase = false;
  bool wholeWords = false;
  bool backward = false;
  bool wholeFile = false;
  bool operator==(const SearchOptions&) const = default;
};

// Letters in either case; others are no options and ignored.
SearchOptions ParseSearchOptions(std::string_view letters);
bool IsSearchOption(char letter);
std::string OptionLetters(const SearchOptions& options);  // "UWBG" order

// The first match at or after the place, or when backward the last one
// starting before it; G ignores the place. Matches lie within one line.
std::optional<Position> Find(const TextBuffer& text, std::string_view pattern, const SearchOptions& options,
                             Position from);

}  // namespace ide
