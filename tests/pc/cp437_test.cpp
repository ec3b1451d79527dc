#include "platform/pc/cp437.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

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
    const bool capital = code >= 'A' && code <= 'Z';
    EXPECT_EQ(static_cast<uint8_t>(AsciiLowerChar(every[code])), capital ? code + 0x20 : code);
  }
}

// Each byte below 80h stays itself or becomes its glyph by the rule asked
// for; bytes above 7Fh always become their glyphs.
TEST(TextToUtf8, KeepsTheBytesItsRuleKeeps) {
  using namespace std::string_literals;
  const std::string text = "\0\x01\tA \x7F\x80\xFF"s;
  struct Case {
    Kept kept;
    std::string utf8;
  };
  const Case cases[] = {
      {Kept::None, " \u263A\u25CBA \u2302\u00C7\u00A0"},
      {Kept::Tab, " \u263A\tA \u2302\u00C7\u00A0"},
      {Kept::Ascii, "\0\x01\tA \x7F\u00C7\u00A0"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kept));
    EXPECT_EQ(TextToUtf8(text, c.kept), c.utf8);
    std::string appended = "x";
    AppendUtf8(appended, text, c.kept);
    EXPECT_EQ(appended, "x" + c.utf8);
  }
}

// Blanks alone by default, blanks and tabs as white space; no other byte,
// not even the code page's other blank (FFh), is trimmed.
TEST(Trim, BlanksOrWhiteSpaceFromEitherEnd) {
  struct Case {
    std::string_view text, left, right, both, white;
  };
  const Case cases[] = {
      {"", "", "", "", ""},
      {"   ", "", "", "", ""},
      {"\t", "\t", "\t", "\t", ""},
      {" \t A B \t ", "\t A B \t ", " \t A B \t", "\t A B \t", "A B"},
      {"\xFF A\xFF ", "\xFF A\xFF ", "\xFF A\xFF", "\xFF A\xFF", "\xFF A\xFF"},
      {"  SUB", "SUB", "  SUB", "SUB", "SUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TrimLeft(c.text), c.left);
    EXPECT_EQ(TrimRight(c.text), c.right);
    EXPECT_EQ(Trim(c.text), c.both);
    EXPECT_EQ(Trim(c.text, WhiteSpace), c.white);
    EXPECT_EQ(Trim(c.text, Blanks), c.both);
  }
}

}  // namespace
}  // namespace pc
