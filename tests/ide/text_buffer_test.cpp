#include "apps/ide/text_buffer.h"

#include <gtest/gtest.h>

#include <functional>

namespace ide {
namespace {

using dos::LineEnd;

TextBuffer Lines(std::vector<Line> lines) { return TextBuffer(std::move(lines)); }

const Line End{"", LineEnd::None};  // the end line

TEST(TextBuffer, ANewTextIsTheEndLineAloneTypedWithCrLf) {
  const TextBuffer text;
  ASSERT_EQ(text.lineCount(), 1u);
  EXPECT_EQ(text.line(0), End);
  EXPECT_EQ(text.newLineEnd(), LineEnd::CrLf);
  EXPECT_FALSE(text.modified());
  EXPECT_EQ(Lines({}).lines(), (std::vector<Line>{End}));
}

// The text as read is followed by the end line, which the cursor reaches
// after the last line whether or not that one ended in a line break.
TEST(TextBuffer, TheLinesReadAreFollowedByTheEndLine) {
  struct Case {
    std::vector<Line> read, held;
  };
  const Case cases[] = {
      {{{"a", LineEnd::CrLf}}, {{"a", LineEnd::CrLf}, End}},
      {{{"a", LineEnd::None}}, {{"a", LineEnd::None}, End}},
      {{{"a", LineEnd::Lf}, {"", LineEnd::Lf}}, {{"a", LineEnd::Lf}, {"", LineEnd::Lf}, End}},
      {{{"", LineEnd::None}}, {End}},
      // Only the last line read may lack an end; one between others gets the typed end.
      {{{"a", LineEnd::Cr}, {"b", LineEnd::None}, {"c", LineEnd::None}},
       {{"a", LineEnd::Cr}, {"b", LineEnd::Cr}, {"c", LineEnd::None}, End}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read.size());
    const TextBuffer text = Lines(c.read);
    EXPECT_EQ(text.lines(), c.held);
    EXPECT_FALSE(text.modified());
  }
}

TEST(TextBuffer, TypedLineBreaksTakeTheFirstLinesEnd) {
  TextBuffer text = Lines({{"a", LineEnd::Lf}, {"bc", LineEnd::None}});
  EXPECT_EQ(text.newLineEnd(), LineEnd::Lf);
  // Breaking the last line: the first part gets the typed end, the second keeps "none".
  EXPECT_EQ(text.Break({1, 1}), (Position{2, 0}));
  EXPECT_EQ(text.lines(), (std::vector<Line>{{"a", LineEnd::Lf}, {"b", LineEnd::Lf}, {"c", LineEnd::None}, End}));
  EXPECT_TRUE(text.modified());
}

TEST(TextBuffer, JoiningKeepsTheEndOfTheSecondLine) {
  TextBuffer text = Lines({{"ab", LineEnd::CrLf}, {"cd", LineEnd::Cr}, {"ef", LineEnd::None}});
  EXPECT_EQ(text.EraseBefore({1, 0}), (Position{0, 2}));  // Backspace at a line's start
  EXPECT_EQ(text.lines(), (std::vector<Line>{{"abcd", LineEnd::Cr}, {"ef", LineEnd::None}, End}));
  text.EraseAt({0, 4});  // Del at a line's end
  EXPECT_EQ(text.lines(), (std::vector<Line>{{"abcdef", LineEnd::None}, End}));
}

// Text typed into the end line makes it a line of the text; joining the
// last line's break, or emptying a last line without one, makes that the end line.
TEST(TextBuffer, TheEndLineStaysLast) {
  struct Case {
    const char* what;
    std::vector<Line> read;
    std::function<void(TextBuffer&)> edit;
    std::vector<Line> held;
  };
  const Line a{"a", LineEnd::CrLf};
  const Case cases[] = {
      {"typing into the end line", {a}, [](TextBuffer& t) { t.Insert({1, 0}, "b"); },
       {a, {"b", LineEnd::None}, End}},
      {"typing into the end line after a line without an end", {{"a", LineEnd::None}},
       [](TextBuffer& t) { t.Overwrite({1, 0}, 'b'); }, {a, {"b", LineEnd::None}, End}},
      {"Enter on the end line", {{"a", LineEnd::None}}, [](TextBuffer& t) { t.Break({1, 0}); },
       {a, {"", LineEnd::CrLf}, End}},
      {"Enter at the end of a last line without an end", {{"a", LineEnd::None}},
       [](TextBuffer& t) { t.Break({0, 1}); }, {a, End}},
      {"Backspace on the end line joins the last line break", {a},
       [](TextBuffer& t) { EXPECT_EQ(t.EraseBefore({1, 0}), (Position{0, 1})); }, {{"a", LineEnd::None}, End}},
      {"Del at the end of the last line joins its break", {a}, [](TextBuffer& t) { t.EraseAt({0, 1}); },
       {{"a", LineEnd::None}, End}},
      {"emptying a last line without an end", {a, {"b", LineEnd::None}},
       [](TextBuffer& t) { t.EraseBefore({1, 1}); }, {a, End}},
      {"taking the end line takes nothing", {a},
       [](TextBuffer& t) { EXPECT_EQ(t.TakeLine(1), End); }, {a, End}},
      {"a line put in after the end line goes before it", {{"a", LineEnd::None}},
       [](TextBuffer& t) { t.InsertLine(9, {"b", LineEnd::None}); }, {a, {"b", LineEnd::None}, End}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TextBuffer text = Lines(c.read);
    c.edit(text);
    EXPECT_EQ(text.lines(), c.held);
  }
}

TEST(TextBuffer, InsertOverwriteAndErase) {
  TextBuffer text = Lines({{"SUB Drw", LineEnd::CrLf}});
  EXPECT_EQ(text.Insert({0, 6}, "a"), (Position{0, 7}));
  EXPECT_EQ(text.Overwrite({0, 0}, 's'), (Position{0, 1}));
  EXPECT_EQ(text.Overwrite({0, 8}, '!'), (Position{0, 9}));  // at the end it adds
  EXPECT_EQ(text.EraseBefore({0, 9}), (Position{0, 8}));
  text.EraseAt({0, 0});
  EXPECT_EQ(text.line(0).text, "UB Draw");
  EXPECT_EQ(text.Insert({0, 99}, "!"), (Position{0, 8}));  // places beyond a line are clamped
  EXPECT_EQ(text.Insert({5, 0}, "?"), (Position{1, 1}));  // and beyond the text, to the end line
  EXPECT_EQ(text.lines(), (std::vector<Line>{{"UB Draw!", LineEnd::CrLf}, {"?", LineEnd::None}, End}));
}

TEST(TextBuffer, KeysThatChangeNothingLeaveItUnmodified) {
  TextBuffer text = Lines({{"ab", LineEnd::CrLf}, {"c", LineEnd::None}});
  EXPECT_EQ(text.EraseBefore({0, 0}), (Position{0, 0}));
  text.EraseAt({1, 1});  // a last line without an end has no break to join
  text.EraseAt({2, 0});  // nor has the end line
  EXPECT_EQ(text.EraseBefore({2, 0}), (Position{1, 1}));
  text.Overwrite({0, 0}, 'a');
  text.Insert({0, 1}, "");
  text.TakeLine(2);
  EXPECT_FALSE(text.modified());
  text.Overwrite({0, 0}, 'A');
  EXPECT_TRUE(text.modified());
  text.MarkSaved();
  EXPECT_FALSE(text.modified());
}

TEST(TextBuffer, OnlyTheLastLineLacksAnEndWhenLinesMove) {
  TextBuffer text = Lines({{"one", LineEnd::CrLf}, {"two", LineEnd::None}});
  Line last = text.TakeLine(1);
  EXPECT_EQ(last, (Line{"two", LineEnd::None}));
  text.InsertLine(0, last);  // put in before another line: it gets an end
  EXPECT_EQ(text.lines(), (std::vector<Line>{{"two", LineEnd::CrLf}, {"one", LineEnd::CrLf}, End}));
  TextBuffer other = Lines({{"one", LineEnd::None}});
  other.InsertLine(1, {"two", LineEnd::None});  // after a last line without an end: that one gets it
  EXPECT_EQ(other.lines(), (std::vector<Line>{{"one", LineEnd::CrLf}, {"two", LineEnd::None}, End}));
  other.TakeLine(0);
  other.TakeLine(0);
  EXPECT_EQ(other.lines(), (std::vector<Line>{End}));
}

}  // namespace
}  // namespace ide
