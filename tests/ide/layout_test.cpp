/*
 * Checks the menu bar and the borders as code page 437 strings, one byte per screen column. Frame
 * characters are compared after conversion to UTF-8, while positions are checked on the raw bytes,
 * where column n is index n - 1. Each path goes through TitleText and TopBorder, which must agree
 * on the shown name.
 */
#include "apps/ide/layout.h"

#include <gtest/gtest.h>

#include "platform/pc/cp437.h"

namespace ide {
namespace {

std::string Utf8(std::string_view cp437) { return pc::TextToUtf8(cp437, pc::Kept::None); }

// Columns 2-71 of row 2 without the frame character, as the browser takes the name.
std::string NameIn(const std::string& row) {
  std::string name = row.substr(TitleFirst - 1, TitleLast - TitleFirst + 1);
  // Drops this byte wherever it stands, so the paths tested must not contain it.
  std::erase(name, '\xCD');
  return name;
}

TEST(Layout, TheMenuBarsSignature) {
  ASSERT_EQ(MenuBar().size(), 80u);
  EXPECT_EQ(MenuBar().substr(0, 29), "     File     Edit     Search");
}

TEST(Layout, ThePathLiesBetweenDoubleLinesInColumnsTwoToSeventyOne) {
  const std::string deep = "C:\\" + std::string(40, 'A') + "\\" + std::string(20, 'B') + "\\WORK\\APP.BAS";
  const std::string longName = "C:\\" + std::string(80, 'N') + ".BAS";
  struct Case {
    std::string path, shown;
  };
  // 70 columns less a double line at each end leave 68. The 77 characters of deep shrink to 40;
  // longName keeps its last 61 after the 7 of the shortened start, 68 again.
  const Case cases[] = {
      {"C:\\APP.BAS", "C:\\APP.BAS"},
      {"C:\\" + std::string(65, 'D'), "C:\\" + std::string(65, 'D')},  // 68: the longest shown whole
      {deep, "C:\\...\\" + std::string(20, 'B') + "\\WORK\\APP.BAS"},  // from the left, keeping the drive
      {longName, "C:\\...\\" + longName.substr(longName.size() - 61)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(TitleText(c.path), c.shown);
    const std::string row = TopBorder(c.path);
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(Utf8(row.substr(0, 1)), "╔");
    EXPECT_EQ(Utf8(row.substr(79)), "╗");
    EXPECT_EQ(NameIn(row), c.shown);
    const size_t at = row.find(c.shown);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(row[at - 1], '\xCD');  // no blank either side
    EXPECT_EQ(row[at + c.shown.size()], '\xCD');
    EXPECT_GE(at + 1, static_cast<size_t>(TitleFirst + 1));
    EXPECT_LE(at + c.shown.size(), static_cast<size_t>(TitleLast - 1));
  }
  // 34 + 10 + 34 and two corners make 80.
  const std::string line34 = Utf8(std::string(34, '\xCD'));
  EXPECT_EQ(Utf8(TopBorder("C:\\APP.BAS")), "╔" + line34 + "C:\\APP.BAS" + line34 + "╗");  // centred
}

TEST(Layout, TheBottomBorderShowsThePlaceAndColumnSeventeenTheMarker) {
  EXPECT_EQ(Utf8(BottomBorder(1, 1, false)), "╚══════════ 1:1 =" + Utf8(std::string(62, '\xCD')) + "╝");
  EXPECT_EQ(BottomBorder(12, 345, true)[MarkerColumn - 1], '*');
  const std::string big = BottomBorder(1234567, 123456, false);
  EXPECT_EQ(big[0], '\xC8');  // the place never reaches column 1
  EXPECT_EQ(big[MarkerColumn - 1], '=');
  // These 15 characters fill columns 2 to 16, leaving no blank before the place.
  EXPECT_EQ(big.substr(1, 15), "1234567:123456 ");
}

}  // namespace
}  // namespace ide
