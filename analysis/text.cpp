/*
 * Tests the start of a text with its case folded byte by byte; prefix must already be upper case.
 */
#include "analysis/text.h"

#include "platform/pc/cp437.h"

namespace analysis {

bool UpperStartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (pc::UpperChar(text[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace analysis
