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
      {"draw", "UWG", {5, 0}, Position{1, 12}},  // G: the whole file, from its start; DRAW.BAS is one word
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

// Whole words are BASIC names: letters (the code page's too), digits, "_"
// and "."; a type suffix is no word character, so what follows it decides.
TEST(Find, WholeWordsAreBasicNames) {
  struct Case {
    const char* line;
    const char* pattern;
    std::optional<size_t> match;
  };
  const Case cases[] = {
      {"sub main.ini.config", "SUB main.ini.config", 0},
      {"sub main.ini.config.put", "SUB main.ini.config", std::nullopt},
      {"SUB main.ini.config (x)", "SUB main.ini", std::nullopt},
      {"' the SUB CheckForMatch.", "SUB CheckForMatch", std::nullopt},
      {"SUB Drawn", "SUB Draw", std::nullopt},  // one word character, then the line's end
      {"SUB Draw_", "SUB Draw", std::nullopt},
      {"SUB Draw\x82", "SUB Draw", std::nullopt},  // é
      {"CALL x.SUB Draw", "SUB Draw", std::nullopt},
      {"SUB Draw: PRINT", "SUB Draw", 0},
      {"FUNCTION Total% (a)", "FUNCTION Total%", 0},
      {"FUNCTION Total%(a)", "FUNCTION Total", 0},
      {"FUNCTION Total%x", "FUNCTION Total%", std::nullopt},
      {"DEF FNMax.2(a)", "DEF FNMax", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TextBuffer text(std::vector<Line>{{c.line, dos::LineEnd::None}});
    const std::optional<Position> found = Find(text, c.pattern, ParseSearchOptions("uw"), {});
    EXPECT_EQ(found, c.match ? std::optional(Position{0, *c.match}) : std::nullopt);
  }
}

// A match at every place of lines shorter and longer than the sixteen bytes
// the search looks at together, with the pattern's first letter before and
// after it where no match starts.
TEST(Find, FindsAMatchAtEveryPlaceOfAnyLine) {
  for (size_t length = 2; length <= 40; ++length) {
    for (size_t place = 0; place + 2 <= length; ++place) {
      std::string text(length, 'a');  // the first letter, never followed by "b"
      text.replace(place, 2, "Ab");
      std::vector<Line> lines{{"ab ab", dos::LineEnd::CrLf}, {text, dos::LineEnd::CrLf}, {"aB", dos::LineEnd::CrLf}};
      const TextBuffer buffer(std::move(lines));
      SCOPED_TRACE(text);
      EXPECT_EQ(Find(buffer, "aB", ParseSearchOptions("u"), {1, 0}), (Position{1, place}));
      EXPECT_EQ(Find(buffer, "aB", ParseSearchOptions("ub"), {2, 0}), (Position{1, place}));
      EXPECT_EQ(Find(buffer, "Ab", {}, {1, place + 1}), (std::optional<Position>{}));
      EXPECT_EQ(Find(buffer, "Ab", ParseSearchOptions("b"), {1, place}), (std::optional<Position>{}));
    }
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
