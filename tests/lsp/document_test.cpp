/*
 * Checks a document that is held as UTF-8, addressed by the editor in UTF-16 units and handed on
 * as code page 437 with one byte for each character. Positions are converted in both directions
 * between those units and bytes, and edits replace a range given in UTF-16 positions. A refused
 * edit must leave both text and version alone.
 */
#include "host/lsp/document.h"

#include <gtest/gtest.h>

namespace lsp {
namespace {

TEST(Document, CodePageTextHasAByteForEachCharacter) {
  struct Case {
    const char* utf8;
    const char* cp437;
  };
  // In code page 437 ö is 94h and ß is E1h; characters it lacks become "?". The literal is split
  // before "e" because a hex escape would take that letter as another digit.
  const Case cases[] = {
      {"SUB Größe", "SUB Gr\x94\xE1" "e"},
      {"a = \"€\" ' 😀", "a = \"?\" ' ?"},
      {"x\r\ny\tz\x1A", "x\r\ny\tz\x1A"},
      {"\xC3", "?"},  // a broken sequence is one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToCp437(c.utf8), c.cp437);
  }
  EXPECT_EQ(FromCp437("Gr\x94\xE1" "e"), "Größe");
}

TEST(Document, Utf16ColumnsMapOntoCodePageBytes) {
  // Line 1 holds code page letters (one unit each), line 2 a character
  // beyond the BMP (two units, one byte "?").
  const Document document("SUB Größe\r\nx = \"😀\" : CALL Draw\nlast", 1);
  ASSERT_EQ(document.lineCount(), 3);
  EXPECT_EQ(document.cp437(), "SUB Gr\x94\xE1" "e\r\nx = \"?\" : CALL Draw\nlast");
  struct Case {
    Position position;
    size_t column;
  };
  const Case cases[] = {
      {{0, 6}, 6}, {{0, 9}, 9}, {{0, 50}, 9},  // past the end is the end
      {{1, 5}, 5}, {{1, 6}, 5},                // inside the pair is its character
      {{1, 7}, 6}, {{1, 17}, 16}, {{2, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position.line) + ":" + std::to_string(c.position.character));
    EXPECT_EQ(document.Column(c.position), c.column);
  }
  EXPECT_FALSE(document.Column({3, 0}));
  EXPECT_FALSE(document.Column({-1, 0}));
  EXPECT_EQ(document.Utf16Column(0, 7), 7);
  EXPECT_EQ(document.Utf16Column(1, 6), 7);
  EXPECT_EQ(document.Utf16Column(1, 16), 17);
}

TEST(Document, IncrementalChanges) {
  struct Case {
    Range range;
    const char* text;
    const char* after;  // nothing when the change is refused
  };
  const Case cases[] = {
      {{{0, 4}, {0, 4}}, "X", "SUB XÄb\r\nEND SUB\n😀z"},
      {{{0, 5}, {0, 6}}, "", "SUB Ä\r\nEND SUB\n😀z"},
      {{{0, 6}, {1, 3}}, "", "SUB Äb SUB\n😀z"},
      {{{1, 0}, {2, 2}}, "SUB Y\n", "SUB Äb\r\nSUB Y\nz"},
      {{{2, 3}, {2, 99}}, "!", "SUB Äb\r\nEND SUB\n😀z!"},
      {{{0, 0}, {3, 0}}, "", nullptr},
      {{{1, 2}, {1, 1}}, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Document document("SUB Äb\r\nEND SUB\n😀z", 1);
    EXPECT_EQ(document.Change(c.range, c.text, 2), c.after != nullptr);
    EXPECT_EQ(document.text(), c.after ? c.after : "SUB Äb\r\nEND SUB\n😀z");
    EXPECT_EQ(document.version(), c.after ? 2 : 1);
  }
  Document document("a\nb", 1);
  // Asks for the converted text before the edit, so a stale copy of it would show in the last
  // check.
  ASSERT_EQ(document.cp437(), "a\nb");
  // A lone CR counts as a line break too, hence three lines.
  ASSERT_TRUE(document.Change({{1, 1}, {1, 1}}, "\rc", 2));
  EXPECT_EQ(document.lineCount(), 3);
  EXPECT_EQ(document.cp437(), "a\nb\rc");
}

}  // namespace
}  // namespace lsp
