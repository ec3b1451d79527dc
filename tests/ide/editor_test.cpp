#include "apps/ide/editor.h"

#include <gtest/gtest.h>

#include "apps/ide/keys.h"

namespace ide {
namespace {

using dos::LineEnd;

Document Open(std::vector<Line> lines) {
  Document document;
  document.path = "C:\\APP.BAS";
  document.text = TextBuffer(std::move(lines));
  return document;
}

void Keys(Document& document, std::initializer_list<uint16_t> keys, View view = {}, bool insert = true) {
  for (uint16_t key : keys) EXPECT_TRUE(EditKey(document, key, view, insert)) << std::hex << key;
}

TEST(Columns, TabsReachTheNextMultipleOfEight) {
  struct Case {
    std::string_view text;
    size_t index, column;
  };
  const Case cases[] = {
      {"\tX", 0, 0}, {"\tX", 1, 8}, {"\tX", 2, 9}, {"abc\tX", 4, 8}, {"abcdefgh\tX", 9, 16}, {"a\t\tb", 3, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " @" << c.index);
    EXPECT_EQ(ColumnOf(c.text, c.index), c.column);
    EXPECT_EQ(IndexAt(c.text, c.column), c.index);
  }
  EXPECT_EQ(IndexAt("\tX", 5), 0u);  // within the tab's blanks: the tab
  EXPECT_EQ(IndexAt("ab", 40), 2u);  // past the end: the end
  EXPECT_EQ(Cells("a\tb", 0, 12), "a       b   ");
  EXPECT_EQ(Cells("a\tb", 4, 6), "    b ");  // from a column inside the tab
  EXPECT_EQ(Cells("0123456789", 8, 4), "89  ");
}

TEST(EditKey, UpAndDownAimForTheColumnAcrossTabsAndShortLines) {
  Document document = Open({{"\tPRINT x", LineEnd::CrLf}, {"ab", LineEnd::CrLf}, {"0123456789AB", LineEnd::None}});
  Keys(document, {KeyEnd});
  EXPECT_EQ(document.cursor, (Position{0, 8}));  // display column 15
  Keys(document, {KeyDown});
  EXPECT_EQ(document.cursor, (Position{1, 2}));
  Keys(document, {KeyDown});
  EXPECT_EQ(document.cursor, (Position{2, 12}));
  Keys(document, {KeyLeft, KeyLeft, KeyLeft, KeyLeft, KeyLeft, KeyUp, KeyUp});  // column 7: inside the tab
  EXPECT_EQ(document.cursor, (Position{0, 0}));
  Keys(document, {KeyLeft});  // nowhere to go
  EXPECT_EQ(document.cursor, (Position{0, 0}));
  Keys(document, {KeyRight, KeyRight, KeyCtrlPgDn});
  EXPECT_EQ(document.cursor, (Position{3, 0})) << "the end line, after the last line";
  Keys(document, {KeyRight, KeyHome, KeyLeft});  // the end stays; Left from a line's start goes up
  EXPECT_EQ(document.cursor, (Position{2, 12}));
  Keys(document, {KeyCtrlPgUp});
  EXPECT_EQ(document.cursor, (Position{0, 0}));
}

TEST(EditKey, WordsAndPages) {
  std::vector<Line> lines(100, Line{"CALL Draw(x, y)", LineEnd::CrLf});
  Document document = Open(lines);
  const View view{10, 78};
  Keys(document, {KeyCtrlRight, KeyCtrlRight}, view);
  EXPECT_EQ(document.cursor, (Position{0, 10}));
  Keys(document, {KeyCtrlLeft}, view);
  EXPECT_EQ(document.cursor, (Position{0, 5}));
  document.text.Insert({0, 9}, ".ini");  // CALL Draw.ini(x, y): a dotted name is one word, as for Find
  Keys(document, {KeyCtrlRight}, view);
  EXPECT_EQ(document.cursor, (Position{0, 14}));
  Keys(document, {KeyCtrlLeft}, view);
  EXPECT_EQ(document.cursor, (Position{0, 5}));
  Keys(document, {KeyPgDn, KeyPgDn}, view);
  EXPECT_EQ(document.cursor, (Position{20, 5}));
  EXPECT_EQ(document.top, 20u);
  Keys(document, {KeyPgUp}, view);
  EXPECT_EQ(document.cursor, (Position{10, 5}));
  EXPECT_EQ(document.top, 10u);
}

TEST(EditKey, TypingEnterBackspaceDelAndTab) {
  Document document = Open({{"  IF x THEN y", LineEnd::Lf}});
  Keys(document, {KeyEnd, KeyLeft, KeyLeft, KeyLeft, KeyLeft, KeyEnter});
  // Enter keeps the indentation and the file's line end.
  EXPECT_EQ(document.text.lines(), (std::vector<Line>{{"  IF x TH", LineEnd::Lf}, {"  EN y", LineEnd::Lf}, {}}));
  EXPECT_EQ(document.cursor, (Position{1, 2}));
  Keys(document, {KeyBackspace, KeyBackspace, KeyBackspace, 0x1E61, KeyTab});  // the third joins the lines
  EXPECT_EQ(document.text.lines(), (std::vector<Line>{{"  IF x THa\tEN y", LineEnd::Lf}, {}}));
  Keys(document, {KeyDel, KeyDel, KeyDel});
  EXPECT_EQ(document.text.line(0).text, "  IF x THa\ty");
  Keys(document, {KeyHome, 0x1E41}, {}, false);  // overwriting
  EXPECT_EQ(document.text.line(0).text, "A IF x THa\ty");
  EXPECT_TRUE(document.text.modified());
}

TEST(EditKey, KeysByTheirCharacterAloneAsStuffedKeysMayCome) {
  Document document = Open({{"ab", LineEnd::CrLf}});
  Keys(document, {KeyEnd, 0x000D, 0x0078, 0x0008});  // Enter, "x", Backspace
  EXPECT_EQ(document.text.lines(), (std::vector<Line>{{"ab", LineEnd::CrLf}, {"", LineEnd::CrLf}, {}}));
  EXPECT_FALSE(EditKey(document, KeyF2, {}, true));
  EXPECT_FALSE(EditKey(document, 0x0001, {}, true));  // a control character types nothing
}

TEST(ScrollToCursor, KeepsTheCursorInTheWindow) {
  std::vector<Line> lines(1000, Line{"x", LineEnd::CrLf});
  lines[500].text = std::string(200, 'y');
  Document document = Open(lines);
  const View view{20, 78};
  MoveCursor(document, {25, 0});  // just below the window: it scrolls by what it must
  ScrollToCursor(document, view);
  EXPECT_EQ(document.top, 6u);
  MoveCursor(document, {500, 150});  // far away: to the window's middle
  ScrollToCursor(document, view);
  EXPECT_EQ(document.top, 490u);
  EXPECT_EQ(document.left, 73u);  // long lines scroll sideways
  MoveCursor(document, {500, 0});
  ScrollToCursor(document, view);
  EXPECT_EQ(document.left, 0u);
}

}  // namespace
}  // namespace ide
