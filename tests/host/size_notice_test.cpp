/*
 * Checks the notice for a terminal that is too small. SizeNotice gets the present size and then
 * the rows and columns needed, and returns lines that fit the window, falling back to shorter
 * wordings when the full text would take too many rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/terminal_front_end.h"

namespace host {
namespace {

TEST(SizeNotice, IsWrappedOrShortenedToTheTerminal) {
  struct Case {
    int columns, rows;
    std::vector<std::string> lines;
  };
  // Each line of the full text is wrapped by itself: at 20 columns "this one is" and "20 x 6."
  // would fit together but stay apart. With too few rows a shorter request is used, then the bare
  // size, cut off if need be.
  const Case cases[] = {
      {79, 25, {"Korvex needs a terminal of at least", "80 x 25 characters; this one is", "79 x 25. Please enlarge it."}},
      {20, 6,
       {"Korvex needs a", "terminal of at least", "80 x 25 characters;", "this one is", "20 x 6. Please", "enlarge it."}},
      {30, 3, {"Please enlarge the terminal to", "80 x 25."}},
      {10, 3, {"80 x 25"}},
      {4, 1, {"80 x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
    EXPECT_EQ(SizeNotice({c.rows, c.columns}, 25, 80), c.lines);
  }
}

TEST(SizeNotice, NeverLeavesTheWindow) {
  // Columns stop at 79, so the window is too narrow for the 80 needed even at 50 rows.
  for (int columns = 1; columns < 80; ++columns) {
    for (int rows = 1; rows <= 50; ++rows) {
      const std::vector<std::string> lines = SizeNotice({rows, columns}, 50, 80);
      ASSERT_FALSE(lines.empty());
      ASSERT_LE(lines.size(), static_cast<size_t>(rows)) << columns << " x " << rows;
      for (const std::string& line : lines) ASSERT_LE(line.size(), static_cast<size_t>(columns)) << columns << " x " << rows;
    }
  }
}

}  // namespace
}  // namespace host
