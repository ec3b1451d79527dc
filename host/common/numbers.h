// Numbers appended to text as decimal digits, without a locale or a
// string made for each: the language server's and the tags file's output.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace host {

inline void AppendNumber(std::string& out, int64_t number) {
  std::array<char, 20> digits;  // the longest, -9223372036854775808
  out.append(digits.data(), std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr);
}

}  // namespace host
