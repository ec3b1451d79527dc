#include "apps/ide/search.h"

#include <gtest/gtest.h>

namespace ide {
namespace {

TextBuffer Source() {
  std::vector<Line> lines;
  for (const char* text : {
           "' DRAW.BAS",                       // 0
           "DECLARE SUB Draw (x AS INTEGER)",  // 1
           "DECLARE SUB DrawAll ()",           // 2
           "CALL Draw(1): CALL draw(2)",       // 3
           "Sub Draw (x AS INTEGER)",          // 4
           "END SUB",                          // 5
           "SUB DrawAll ()",                   // 6
           "' MYSUB Draw",                     // 7
           "END SUB",                          // 8
       }) {
    lines.push_back({text, dos::LineEnd::CrLf});
  }
  return TextBuffer(std::move(lines));
}

TEST(SearchOptions, LettersInEitherCase) {
  EXPECT_EQ(ParseSearchOptions("uwb"), (SearchOptions{true, true, true, false}));
  EXPECT_EQ(ParseSearchOptions("G"), (SearchOptions{false, false, false, true}));
  EXPECT_EQ(ParseSearchOptions("xyz"), SearchOptions{});
  EXPECT_EQ(OptionLetters(ParseSearchOptions("gbwu")), "UWBG");
  EXPECT_TRUE(IsSearchOption('w'));
  EXPECT_FALSE(IsSearchOption('x'));
}

TEST(Find, OptionLettersAndWhereTheSearchStarts) {
  struct Case {
    const char* pattern;
    const char* letters;
    Position from;
    std::optional<Position> match;
  };
  const Position end{8, 7};
  const Case cases[] = {
      // What the browser's Goto asks for: from the end, backward, whole words, any case.
      {"SUB Draw", "uwb", end, Position{4, 0}},
      {"SUB Draw", "WB", end, Position{1, 8}},   // case counts: the DECLARE line
      {"SUB Draw", "B", end, Position{7, 4}},    // parts of words count
      {"SUB Draw", "UB", end, Position{7, 4}},
      {"SUB Draw", "UWB", {4, 0}, Position{1, 8}},  // backward: a match at the place is not before it
      {"SUB Draw", "", {0, 0}, Position{1, 8}},
      {"SUB Draw", "", {1, 8}, Position{1, 8}},  // forward: a match at the place counts
      {"SUB Draw", "", {1, 9}, Position{2, 8}},
      {"draw", "", {0, 0}, Position{3, 19}},
      {"draw", "U", {0, 0}, Position{0, 2}},
      {"draw", "UW", {0, 3}, Position{1, 12}},
      {"draw", "UWG", {5, 0}, Position{0, 2}},  // G: the whole file, from its start
      {"draw", "UWBG", {0, 0}, Position{7, 8}},  // or from its end
      {"SUB Draw", "", {7, 5}, std::nullopt},   // forward only to the end without G
      {"SUB Nowhere", "UWB", end, std::nullopt},
      {"", "", {0, 0}, std::nullopt},
  };
  const TextBuffer text = Source();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " /" << c.letters << " from " << c.from.line << ":"
                                    << c.from.index);
    EXPECT_EQ(Find(text, c.pattern, ParseSearchOptions(c.letters), c.from), c.match);
  }
}

TEST(Find, CaseFoldsTheCodePagesLetters) {
  const TextBuffer text(std::vector<Line>{{"' Gr\x94\xE1" "e: \x99L", dos::LineEnd::None}});  // "Größe: ÖL"
  EXPECT_EQ(Find(text, "\x99l", ParseSearchOptions("u"), {}), (Position{0, 9}));
  EXPECT_EQ(Find(text, "gr\x99", ParseSearchOptions("u"), {}), (Position{0, 2}));
  EXPECT_EQ(Find(text, "gr\x99", {}, {}), std::nullopt);
}

}  // namespace
}  // namespace ide
