/*
 * Checks which file names count as BASIC source and how WalkSources goes through a directory tree.
 * The walk hands each matching file to one callback and each directory it can't read to another,
 * so a failure reaches the caller without an exception.
 */
#include "host/scan/source_files.h"

#include <gtest/gtest.h>

#include "tests/dos/fixture.h"

namespace host {
namespace {

TEST(IsBasicSourceName, TheFiveEndingsInAnyCase) {
  for (const char* name : {"MAIN.BAS", "main.bas", "Lib.Inc", "TYPES.BI", "gfx.h", "QB.UH", "a.b.bas"}) {
    EXPECT_TRUE(IsBasicSourceName(name)) << name;
  }
  // An ending needs a name before it, so ".BAS" fails, and it must match whole: "MAIN.BASIC" and
  // "x.hh" only begin with a known one.
  for (const char* name : {"MAIN.BAK", "notes.txt", "BAS", ".BAS", "MAIN.BASIC", "x.hh", "MAIN.BAS~"}) {
    EXPECT_FALSE(IsBasicSourceName(name)) << name;
  }
}

TEST(WalkSources, FilesInNameOrderThenTheDirectoriesBelow) {
  dos::TempDir dir;
  for (const char* name : {"b.bas", "A.INC", "notes.txt", "sub/Z.BI", "sub/deep/x.h", "other/M.BAS", "a.bas.d/y.uh"}) {
    dir.Write(name);
  }
  // Following this link would list Z.BI and x.h a second time under loop.
  std::filesystem::create_symlink(dir.path() / "sub", dir.path() / "loop");   // a link to a directory is not followed
  std::filesystem::create_symlink(dir.path() / "b.bas", dir.path() / "link.bas");  // one to a file is
  std::vector<std::string> found;
  WalkSources(
      dir.path(), [&](const std::filesystem::path& file) { found.push_back(file.lexically_relative(dir.path())); },
      [](const std::filesystem::path& where, std::string_view why) { ADD_FAILURE() << where << ": " << why; });
  // Each directory gives its own files before going deeper, so link.bas precedes a.bas.d/y.uh
  // although "a" sorts first.
  EXPECT_EQ(found, (std::vector<std::string>{"A.INC", "b.bas", "link.bas", "a.bas.d/y.uh", "other/M.BAS", "sub/Z.BI",
                                             "sub/deep/x.h"}));
}

TEST(WalkSources, ADirectoryThatCannotBeReadIsReported) {
  dos::TempDir dir;
  std::vector<std::string> failures;
  WalkSources(
      dir.path() / "missing", [](const std::filesystem::path&) {},
      [&](const std::filesystem::path& where, std::string_view why) {
        failures.push_back(where.filename().string() + ": " + std::string(why));
      });
  ASSERT_EQ(failures.size(), 1u);
  // Nine characters cover "missing: "; the wording of the reason is left open.
  EXPECT_EQ(failures[0].substr(0, 9), "missing: ");
}

}  // namespace
}  // namespace host
