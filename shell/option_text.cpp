#include "shell/option_text.h"

#include <algorithm>
#include <cstdlib>

#include "platform/pc/cp437.h"

namespace shell {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

size_t SkipDigits(std::string_view text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

}  // namespace

// The blank stands in the sign's place: 5 gives " 5", -5 gives "-5".
std::string NumberText(int value) { return (value >= 0 ? " " : "") + std::to_string(value); }

double LeadingNumber(std::string_view text) {
  text = pc::TrimLeft(text);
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
  // An empty part would be found at every step and the loop would not end.
  if (part.empty()) return;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

}  // namespace shell
