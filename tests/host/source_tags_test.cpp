#include "host/tags/source_tags.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/dos/fixture.h"

namespace host {
namespace {

using namespace std::string_view_literals;

// The file APP.BAS of the directory, read as a program.
Source ReadApp(const dos::TempDir& dir) {
  Source source;
  source.file = dir.path() / "APP.BAS";
  source.root = dir.path();
  source.program = true;
  std::string buffer;
  ReadSource(source, analysis::Dialect::Pb, buffer);
  return source;
}

// Names no editor can look up are left out; a NUL elsewhere in the line
// costs only the search address, and the signature keeps it escaped.
TEST(ReadSource, LeavesOutNamesATagsFileCannotHold) {
  dos::TempDir dir;
  // A name that starts with a letter ends at the first byte that is no
  // part of a name; one that does not runs up to the bracket or a blank.
  dir.Write("APP.BAS",
            "SUB \0Ha (a)\r\nSUB Good (b)\r\nSUB !_TAG_FILE_SORTED\r\nSUB Nul (\0)\r\nDEF FN\x7f" "Del(x) = x\r\n"
            "SUB Cut\x7fHere\r\n"sv);
  const Source source = ReadApp(dir);
  ASSERT_EQ(source.error, "");
  std::ostringstream out;
  const TaggedFile file{"APP.BAS", source.tags};
  WriteTags({&file, 1}, "1", out);
  // The tags after the header, whose last line is the version's.
  const std::string tags = out.str();
  EXPECT_EQ(tags.substr(tags.find('\n', tags.find("!_TAG_PROGRAM_VERSION")) + 1),
            "Cut\tAPP.BAS\t/^SUB Cut\x7fHere$/;\"\ts\tline:6\tsignature:()\n"
            "Good\tAPP.BAS\t/^SUB Good (b)$/;\"\ts\tline:2\tsignature:(b)\n"
            "Nul\tAPP.BAS\t4;\"\ts\tline:4\tsignature:(\\x00)\n");
}

// A DEF FN is tagged by the name BASIC calls it, without the blanks or tabs
// after its FN, in the declaration's letters.
TEST(ReadSource, TagsADefFnByTheNameBasicCallsIt) {
  dos::TempDir dir;
  dir.Write("APP.BAS", "DEF FN Half (x) = x / 2\r\n  def fn \t Tab(x)\r\nDEF FNJoined(x)\r\nDEF FN Gr\x94\xe1" "e%\r\n"
                       "SUB FN (x)\r\n"sv);
  const Source source = ReadApp(dir);
  std::vector<std::string> names;
  for (const Tag& tag : source.tags) names.push_back(tag.name);
  EXPECT_EQ(names, (std::vector<std::string>{"FNHalf", "fnTab", "FNJoined", "FNGr\x94\xe1" "e%", "FN"}));
}

// In a file whose other lines end in LF alone, vim reads a line ending in
// CR LF with its CR: the address leaves its end open. The LF lines here are
// only among those passed over unread, in blocks and in the block where a
// declaration stops the passing; without any, the address is whole.
TEST(ReadSource, AddressesStayOpenWhereOtherLinesEndInLfAlone) {
  std::string passed, stopped, none;
  for (int line = 0; line < 20; ++line) passed += "y = 2\n";
  for (int line = 0; line < 20; ++line) {
    passed += "y = 3\r\n";
    stopped += "y = 3\r\n";
    none += "y = 3\r\n";
  }
  stopped += "y = 2\n";
  const std::string after = "SUB B\r\n" + std::string(100, ' ') + "\r\n";
  struct Case {
    const char* what;
    std::string contents;
    bool open;
  };
  const Case cases[] = {
      {"LF lines passed in blocks", "SUB A\r\n" + passed + after, true},
      {"an LF line where a declaration stops the passing", "SUB A\r\n" + stopped + after, true},
      {"CR LF lines alone", "SUB A\r\n" + none + after, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::TempDir dir;
    dir.Write("APP.BAS", c.contents);
    const Source source = ReadApp(dir);
    ASSERT_EQ(source.tags.size(), 2u);
    for (const Tag& tag : source.tags) EXPECT_EQ(tag.openEnd, c.open) << tag.name;
  }
}

}  // namespace
}  // namespace host
