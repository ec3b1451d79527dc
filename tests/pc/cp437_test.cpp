#include "platform/pc/cp437.h"

#include <gtest/gtest.h>

#include <map>

namespace pc {
namespace {

// Every byte through both rules: the code page's capitals a-z and the seven
// accented letters, the ASCII one's a-z only; every other byte stays.
TEST(UpperCase, TheCodePageRuleAndTheAsciiOne) {
  // The pairs by their Unicode letters, so the byte values come from the code page itself.
  std::map<uint8_t, uint8_t> ascii;
  for (char32_t ch = U'a'; ch <= U'z'; ++ch) ascii[static_cast<uint8_t>(ch)] = static_cast<uint8_t>(ch - 32);
  std::map<uint8_t, uint8_t> codePage = ascii;
  for (const auto& [small, capital] : {std::pair{U'ä', U'Ä'}, {U'ö', U'Ö'}, {U'ü', U'Ü'}, {U'é', U'É'},
                                       {U'ñ', U'Ñ'}, {U'å', U'Å'}, {U'ç', U'Ç'}}) {
    codePage[UnicodeToCp437(small).value()] = UnicodeToCp437(capital).value();
  }
  ASSERT_EQ(codePage.size(), 33u);

  std::string every(256, '\0');
  for (int code = 0; code < 256; ++code) every[code] = static_cast<char>(code);
  const std::string upper = UpperCase(every);
  const std::string asciiUpper = AsciiUpperCase(every);
  ASSERT_EQ(upper.size(), every.size());
  ASSERT_EQ(asciiUpper.size(), every.size());
  const auto expected = [](const std::map<uint8_t, uint8_t>& capitals, int code) {
    const auto found = capitals.find(static_cast<uint8_t>(code));
    return found == capitals.end() ? code : found->second;
  };
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(static_cast<uint8_t>(upper[code]), expected(codePage, code));
    EXPECT_EQ(static_cast<uint8_t>(UpperChar(every[code])), expected(codePage, code));
    EXPECT_EQ(static_cast<uint8_t>(asciiUpper[code]), expected(ascii, code));
    EXPECT_EQ(static_cast<uint8_t>(AsciiUpperChar(every[code])), expected(ascii, code));
  }
}

}  // namespace
}  // namespace pc
