#include "host/tags/source_tags.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/dos/fixture.h"

namespace host {
namespace {

using namespace std::string_view_literals;

// Names no editor can look up are left out; a NUL elsewhere in the line
// costs only the search address, and the signature keeps it escaped.
TEST(ReadSource, LeavesOutNamesATagsFileCannotHold) {
  dos::TempDir dir;
  // A name that starts with a letter ends at the first byte that is no
  // part of a name; one that does not runs up to the bracket or a blank.
  dir.Write("APP.BAS",
            "SUB \0Ha (a)\r\nSUB Good (b)\r\nSUB !_TAG_FILE_SORTED\r\nSUB Nul (\0)\r\nDEF FN\x7f" "Del(x) = x\r\n"
            "SUB Cut\x7fHere\r\n"sv);
  Source source;
  source.file = dir.path() / "APP.BAS";
  source.root = dir.path();
  source.program = true;
  std::string buffer;
  ReadSource(source, analysis::Dialect::Pb, buffer);
  ASSERT_EQ(source.error, "");
  std::ostringstream out;
  const TaggedFile file{"APP.BAS", source.tags};
  WriteTags({&file, 1}, "1", out);
  // The tags after the header, whose last line, the version's, ends so.
  const std::string tags = out.str();
  constexpr std::string_view HeaderEnd = "\t//\n";
  EXPECT_EQ(tags.substr(tags.find(HeaderEnd) + HeaderEnd.size()),
            "Cut\tAPP.BAS\t/^SUB Cut\x7fHere$/;\"\ts\tline:6\tsignature:()\n"
            "Good\tAPP.BAS\t/^SUB Good (b)$/;\"\ts\tline:2\tsignature:(b)\n"
            "Nul\tAPP.BAS\t4;\"\ts\tline:4\tsignature:(\\x00)\n");
}

}  // namespace
}  // namespace host
