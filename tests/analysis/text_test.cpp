/*
 * Runs UpperCase over a string of all 256 byte values and compares each result with a table of 33
 * pairs, 26 ASCII letters and 7 accented ones; a byte without a pair must come back unchanged, NUL
 * included.
 */
#include "analysis/text.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/pc/cp437.h"

namespace analysis {
namespace {

TEST(UpperCase, ChangesAsciiAndSevenAccentedLettersOnly) {
  // The pairs by their Unicode letters, so the byte values come from the code page itself.
  std::map<uint8_t, uint8_t> capitals;
  for (char32_t ch = U'a'; ch <= U'z'; ++ch) capitals[static_cast<uint8_t>(ch)] = static_cast<uint8_t>(ch - 32);
  for (const auto& [small, capital] : {std::pair{U'ä', U'Ä'}, {U'ö', U'Ö'}, {U'ü', U'Ü'}, {U'é', U'É'},
                                       {U'ñ', U'Ñ'}, {U'å', U'Å'}, {U'ç', U'Ç'}}) {
    capitals[pc::UnicodeToCp437(small).value()] = pc::UnicodeToCp437(capital).value();
  }
  ASSERT_EQ(capitals.size(), 33u);

  std::string every(256, '\0');
  for (int code = 0; code < 256; ++code) every[code] = static_cast<char>(code);
  const std::string upper = UpperCase(every);
  ASSERT_EQ(upper.size(), every.size());
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const auto found = capitals.find(static_cast<uint8_t>(code));
    const int expected = found == capitals.end() ? code : found->second;
    // Both sides are compared as unsigned values: where char is signed, 0x8E would read as -114
    // and not 142.
    EXPECT_EQ(static_cast<uint8_t>(upper[code]), expected);
  }
}

}  // namespace
}  // namespace analysis
