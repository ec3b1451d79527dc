/*
 * Checks how a workspace cuts a file into lines and hands them to a callback, first from the disk,
 * then from an open document that takes the disk file's place. LinesUpTo collects the lines, and
 * the flag it fills tells a file that was read from one that was not.
 */
#include "host/lsp/workspace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dos/fixture.h"

namespace lsp {
namespace {

// The lines handed out, up to the one after which the reading stops.
std::vector<std::string> LinesUpTo(Workspace& workspace, const std::filesystem::path& file, int last, bool& read) {
  std::vector<std::string> lines;
  read = workspace.ReadLines(file, [&](int number, std::string_view text) {
    EXPECT_EQ(number, static_cast<int>(lines.size()));
    lines.emplace_back(text);
    // Numbers start at 0 and the line is stored before this check, so last = 1 yields two lines.
    return number < last;
  });
  return lines;
}

TEST(Workspace, ReadLinesHandsOutTheLinesOfTheDocumentOrTheDiskUntilTold) {
  dos::TempDir dir;
  const std::filesystem::path file = dir.Write("A.BAS", "ONE\r\nTWO\nTHREE\rFOUR \x81");
  Workspace workspace;
  ASSERT_TRUE(workspace.Open(dir.path(), {}).empty());
  bool read = false;
  EXPECT_EQ(LinesUpTo(workspace, file, 99, read), (std::vector<std::string>{"ONE", "TWO", "THREE", "FOUR \x81"}));
  EXPECT_TRUE(read);
  EXPECT_EQ(LinesUpTo(workspace, file, 1, read), (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_TRUE(read);
  EXPECT_EQ(workspace.LineOf(file, 3), "FOUR \x81");
  EXPECT_EQ(workspace.LineOf(file, 4), std::nullopt);
  // An open document counts instead of the disk, as code page 437.
  workspace.OpenDocument(file, "SUB \xC3\xBC\r\nEND SUB\r\n", 1);
  // The CR LF after END SUB opens no third, empty line.
  EXPECT_EQ(LinesUpTo(workspace, file, 99, read), (std::vector<std::string>{"SUB \x81", "END SUB"}));
  EXPECT_EQ(LinesUpTo(workspace, dir.path() / "NONE.BAS", 99, read), std::vector<std::string>{});
  EXPECT_FALSE(read);
}

}  // namespace
}  // namespace lsp
