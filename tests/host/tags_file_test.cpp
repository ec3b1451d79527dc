/*
 * Checks the two tags writers and the helpers that build their fields, by comparing exact output
 * bytes. The helper tests pin down how a source line becomes a search address, how a signature is
 * escaped and converted from the code page to UTF-8, and which names may be listed. The writer
 * tests fill TaggedFile lists with tags from Declared, adjust single fields, and compare whole
 * streams, so order, separators and byte counts all matter.
 */
#include "host/tags/tags_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host {
namespace {

using namespace std::string_view_literals;

// A line holding a NUL gets its line number, here 7, in place of a pattern.
TEST(AppendLineAddress, EscapesWhatVimsSearchWouldRead) {
  struct Case {
    std::string_view line;
    const char* address;
  };
  const Case cases[] = {
      {"SUB Draw (x)", "/^SUB Draw (x)$/"},
      {"  SUB\tDraw", "/^  SUB\tDraw$/"},
      {"SUB Half (a) ' a/2 \\ 3", "/^SUB Half (a) ' a\\/2 \\\\ 3$/"},
      {"FUNCTION Name$ (a$)", "/^FUNCTION Name\\$ (a\\$)$/"},
      // The code page's letters are any character: one in every encoding.
      {"SUB Gr\x94\xe1" "e ' * . [x] ~ ^", "/^SUB Gr\\.\\.e ' * . [x] ~ ^$/"},
      {"", "/^$/"},
      {std::string_view("SUB Odd \0", 9), "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Starts non-empty to show that the address is appended and what the string held before is
    // kept.
    std::string address = "x";
    AppendLineAddress(address, c.line, 7);
    EXPECT_EQ(address, std::string("x") + c.address);
  }
  // With the last argument true the pattern loses its closing $, so it also matches a line with
  // more bytes after the text.
  std::string open;
  AppendLineAddress(open, "SUB Draw (x)", 7, true);
  EXPECT_EQ(open, "/^SUB Draw (x)/");
}

TEST(AppendFieldValue, EscapesBackslashesAndControlBytesAndConvertsTheCodePage) {
  std::string value;
  AppendFieldValue(value, "(a \\ b, c$) \t\r\n\x84\xe1\xff \0\x01\x1b\x1f\x7f)"sv);
  EXPECT_EQ(value, "(a \\\\ b, c$) \\t\\r\\n\u00e4\u00df\u00a0 \\x00\\x01\\x1b\\x1f\\x7f)");
}

// An exclamation mark rules a name out only at its start: "Bang!" passes, "!Draw" does not.
TEST(IsTagName, NamesAnEditorCanLookUp) {
  for (const std::string_view name : {"Draw", "Draw.Box", "Name$", "FNMax", "\x84rger", "Two Words", "Bang!"}) {
    EXPECT_TRUE(IsTagName(name)) << name;
  }
  // Empty, a NUL, other control bytes, DEL, and a header line's "!".
  for (const std::string_view name : {""sv, "Ha\0l"sv, "A\x01"sv, "\x1b[2J"sv, "Od\x7f" "d"sv, "!_TAG_FILE_SORTED"sv, "!Draw"sv}) {
    EXPECT_FALSE(IsTagName(name)) << name;
  }
}

using analysis::ItemKind;

Tag Declared(std::string name, int line, ItemKind kind = ItemKind::Sub) {
  Tag tag;
  tag.text = "SUB " + name + " (x)";
  // The offset just past the name in text: "SUB " is 4 bytes, so Draw ends at 8. It is taken
  // before the move below, which may leave name empty.
  tag.nameEnd = 4 + name.size();
  tag.name = std::move(name);
  tag.line = line;
  tag.kind = kind;
  tag.signature = "(x)";
  return tag;
}

TEST(WriteTags, HeaderThenTagsByUtf8NameInByteOrder) {
  std::vector<TaggedFile> files{{"src/b.bas", {}}, {"a.bas", {}}};
  // In UTF-8 \xe1 (C3 9F) sorts before \x84 (C3 A4).
  for (const char* name : {"draw", "Draw.Box", "Zed", "DRAW", "\x84rger", "Draw", "LongerThanEight2", "LongerThanEight1",
                           "\xe1" "e"}) {
    files[0].tags.push_back(Declared(name, 3));
  }
  files[0].tags.push_back(Declared("Draw", 2));  // earlier in the same file
  files[0].tags.back().access = TagAccess::Public;
  files[0].tags.front().access = TagAccess::Private;
  files[0].tags.front().kind = ItemKind::Function;
  files[0].tags.front().signature = "(a \\ b)";
  files[1].tags.push_back(Declared("Draw", 9));  // the same name in a file that sorts first
  // The header's lines are tests/tags/proj.tags' own.
  std::ostringstream header;
  // Writing no files yields the header alone, which the expected text then starts with.
  WriteTags({}, "1.2.3", header);
  std::ostringstream out;
  WriteTags(files, "1.2.3", out);
  EXPECT_EQ(out.str(),
            header.str() +
            "DRAW\tsrc/b.bas\t/^SUB DRAW (x)$/;\"\ts\tline:3\tsignature:(x)\n"
            "Draw\ta.bas\t/^SUB Draw (x)$/;\"\ts\tline:9\tsignature:(x)\n"
            "Draw\tsrc/b.bas\t/^SUB Draw (x)$/;\"\ts\tline:2\tsignature:(x)\taccess:public\n"
            "Draw\tsrc/b.bas\t/^SUB Draw (x)$/;\"\ts\tline:3\tsignature:(x)\n"
            "Draw.Box\tsrc/b.bas\t/^SUB Draw.Box (x)$/;\"\ts\tline:3\tsignature:(x)\n"
            "LongerThanEight1\tsrc/b.bas\t/^SUB LongerThanEight1 (x)$/;\"\ts\tline:3\tsignature:(x)\n"
            "LongerThanEight2\tsrc/b.bas\t/^SUB LongerThanEight2 (x)$/;\"\ts\tline:3\tsignature:(x)\n"
            "Zed\tsrc/b.bas\t/^SUB Zed (x)$/;\"\ts\tline:3\tsignature:(x)\n"
            "draw\tsrc/b.bas\t/^SUB draw (x)$/;\"\tf\tline:3\tsignature:(a \\\\ b)\taccess:private\n"
            "\u00dfe\tsrc/b.bas\t/^SUB \\.e (x)$/;\"\ts\tline:3\tsignature:(x)\n"
            "\u00e4rger\tsrc/b.bas\t/^SUB \\.rger (x)$/;\"\ts\tline:3\tsignature:(x)\n");
}

// Files keep the order given, and one without tags still gets a section, of size 0. The size
// counts the bytes of the entries after the section's name line: 19 + 15 + 18 = 52 for MAIN.BAS.
TEST(WriteEmacsTags, ASectionForEveryFile) {
  std::vector<TaggedFile> files{{"MAIN.BAS", {}}, {"EMPTY.BAS", {}}, {"inc/LIB.INC", {}}};
  files[0].tags.push_back(Declared("Early", 5));
  Tag continued = Declared("Plot", 12);
  continued.text = "SUB _";  // the name on the line after
  // With no end of the name in this line, the whole text, "SUB _", becomes the pattern.
  continued.nameEnd = std::string::npos;
  files[0].tags.push_back(continued);
  files[0].tags.push_back(Declared("Late", 20));
  Tag withDelete = Declared("Odd", 1);
  // DEL separates pattern from name in an entry, so the pattern stops before it, at "SUB Od",
  // although nameEnd is 7.
  withDelete.text = "SUB Od\x7f" "d";
  files[2].tags.push_back(withDelete);
  files[2].tags.push_back(Declared("FNMax", 4, ItemKind::DefFn));
  files[2].tags.back().text = "  DEF FNMax(a, b) = a";
  // Two blanks, "DEF " and "FNMax" make 11 bytes, so the parameters stay out of the pattern.
  files[2].tags.back().nameEnd = 11;
  std::ostringstream out;
  WriteEmacsTags(files, out);
  EXPECT_EQ(out.str(),
            "\x0c\nMAIN.BAS,52\n"
            "SUB Early\x7f" "Early\x01" "5,\n"
            "SUB _\x7fPlot\x01" "12,\n"
            "SUB Late\x7fLate\x01" "20,\n"
            "\x0c\nEMPTY.BAS,0\n"
            "\x0c\ninc/LIB.INC,35\n"
            "SUB Od\x7fOdd\x01" "1,\n"
            "  DEF FNMax\x7f" "FNMax\x01" "4,\n");
}

}  // namespace
}  // namespace host
