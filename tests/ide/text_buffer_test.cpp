#include "apps/ide/text_buffer.h"

#include <gtest/gtest.h>

namespace ide {
namespace {

using dos::LineEnd;

TextBuffer Lines(std::vector<Line> lines) { return TextBuffer(std::move(lines)); }

TEST(TextBuffer, ANewTextIsOneEmptyLineTypedWithCrLf) {
  const TextBuffer text;
  ASSERT_EQ(text.lineCount(), 1u);
  EXPECT_EQ(text.line(0), (Line{"", LineEnd::None}));
  EXPECT_EQ(text.newLineEnd(), LineEnd::CrLf);
  EXPECT_FALSE(text.modified());
  EXPECT_EQ(Lines({}).lineCount(), 1u);
}

TEST(TextBuffer, TypedLineBreaksTakeTheFirstLinesEnd) {
  TextBuffer text = Lines({{"a", LineEnd::Lf}, {"bc", LineEnd::None}});
  EXPECT_EQ(text.newLineEnd(), LineEnd::Lf);
  // Breaking the last line: the first part gets the typed end, the second keeps "none".
  EXPECT_EQ(text.Break({1, 1}), (Position{2, 0}));
  EXPECT_EQ(text.lines(), (std::vector<Line>{{"a", LineEnd::Lf}, {"b", LineEnd::Lf}, {"c", LineEnd::None}}));
  EXPECT_TRUE(text.modified());
}

TEST(TextBuffer, JoiningKeepsTheEndOfTheSecondLine) {
  TextBuffer text = Lines({{"ab", LineEnd::CrLf}, {"cd", LineEnd::Cr}, {"ef", LineEnd::None}});
  EXPECT_EQ(text.EraseBefore({1, 0}), (Position{0, 2}));  // Backspace at a line's start
  EXPECT_EQ(text.lines(), (std::vector<Line>{{"abcd", LineEnd::Cr}, {"ef", LineEnd::None}}));
  text.EraseAt({0, 4});  // Del at a line's end
  EXPECT_EQ(text.lines(), (std::vector<Line>{{"abcdef", LineEnd::None}}));
}

TEST(TextBuffer, InsertOverwriteAndErase) {
  TextBuffer text = Lines({{"SUB Drw", LineEnd::CrLf}});
  EXPECT_EQ(text.Insert({0, 6}, "a"), (Position{0, 7}));
  EXPECT_EQ(text.Overwrite({0, 0}, 's'), (Position{0, 1}));
  EXPECT_EQ(text.Overwrite({0, 8}, '!'), (Position{0, 9}));  // at the end it adds
  EXPECT_EQ(text.EraseBefore({0, 9}), (Position{0, 8}));
  text.EraseAt({0, 0});
  EXPECT_EQ(text.line(0).text, "UB Draw");
  EXPECT_EQ(text.Insert({5, 99}, "!"), (Position{0, 8}));  // places beyond the text are clamped
  EXPECT_EQ(text.line(0), (Line{"UB Draw!", LineEnd::CrLf}));
}

TEST(TextBuffer, KeysThatChangeNothingLeaveItUnmodified) {
  TextBuffer text = Lines({{"ab", LineEnd::CrLf}, {"c", LineEnd::None}});
  EXPECT_EQ(text.EraseBefore({0, 0}), (Position{0, 0}));
  text.EraseAt({1, 1});
  text.Overwrite({0, 0}, 'a');
  text.Insert({0, 1}, "");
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
  EXPECT_EQ(text.lines(), (std::vector<Line>{{"two", LineEnd::CrLf}, {"one", LineEnd::CrLf}}));
  TextBuffer other = Lines({{"one", LineEnd::None}});
  other.InsertLine(1, {"two", LineEnd::None});  // after a last line without an end: that one gets it
  EXPECT_EQ(other.lines(), (std::vector<Line>{{"one", LineEnd::CrLf}, {"two", LineEnd::None}}));
  other.TakeLine(0);
  other.TakeLine(0);  // the last line left is emptied, not removed
  EXPECT_EQ(other.lines(), (std::vector<Line>{{"", LineEnd::None}}));
}

}  // namespace
}  // namespace ide
