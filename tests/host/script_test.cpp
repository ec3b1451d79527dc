/*
 * Checks how script text becomes a list of commands, one a line, holding key events, positions,
 * counts or text. Keyboard layout and screen size are arguments of the parser, so a row off the
 * screen is refused while parsing. A malformed line sets the error with its line number.
 */
#include "host/script/script.h"

#include <gtest/gtest.h>

#include "platform/pc/bda.h"

namespace host {
namespace {

using Kind = ScriptCommand::Kind;

Script Parse(std::string_view text) { return ParseScript(text, pc::Layout::Us, 25, 80); }

TEST(Script, CommandsWithTheirArguments) {
  const Script script = Parse(
      "# a comment\n"
      "\n"
      "key Enter Alt+F2 0x1C0D\r\n"
      "type  dir *.bas\n"
      "click 3 70\n"
      "wait 5\n"
      "expect 1 C:\\>  \n"
      "screen\n");
  ASSERT_FALSE(script.error) << script.error->message;
  ASSERT_EQ(script.commands.size(), 6u);
  EXPECT_EQ(script.commands[0].line, 3);
  // A key word holds the scan code in the high byte and the character in the low one: Enter is 1Ch
  // and 0Dh, and Alt+F2 has no character. A raw hexadecimal word gives the same event as the named
  // key.
  EXPECT_EQ(script.commands[0].keys,
            (std::vector<pc::KeyEvent>{{0x1C0D, 0}, {0x6900, pc::shift::Alt}, {0x1C0D, 0}}));
  EXPECT_EQ(script.commands[1].kind, Kind::Type);
  EXPECT_EQ(script.commands[1].keys.size(), 10u);  // " dir *.bas": only one blank separates
  EXPECT_EQ(script.commands[1].keys[0].word, 0x3920);
  EXPECT_EQ(script.commands[2].kind, Kind::Click);
  EXPECT_EQ(script.commands[2].row, 3);
  EXPECT_EQ(script.commands[2].col, 70);
  EXPECT_EQ(script.commands[3].count, 5);
  EXPECT_EQ(script.commands[4].text, "C:\\>  ");
  EXPECT_EQ(script.commands[5].kind, Kind::Screen);
}

TEST(Script, MalformedLinesAreReportedWithTheirNumber) {
  struct Case {
    const char* text;
    int line;
  };
  // Rows count from 1, so on 25 rows both 0 and 26 are out of range.
  const Case cases[] = {
      {"screen\nfrobnicate\n", 2}, {"key\n", 1},          {"key Hyper+Q\n", 1},   {"row 26\n", 1},
      {"mouse 3\n", 1},            {"click 0 5\n", 1},    {"wait -1\n", 1},       {"screen now\n", 1},
      {"expect 3\n", 1},           {"svg\n", 1},           {"attrs x\n", 1},      {"\n\ntype \xff\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Script script = Parse(c.text);
    ASSERT_TRUE(script.error.has_value());
    EXPECT_EQ(script.error->line, c.line);
  }
}

TEST(Script, RowsFollowTheScreenSize) {
  EXPECT_FALSE(ParseScript("row 50\n", pc::Layout::Us, 50, 80).error);
  EXPECT_TRUE(ParseScript("row 50\n", pc::Layout::Us, 43, 80).error);
}

}  // namespace
}  // namespace host
