/*
 * Checks the string helpers on their edge values: clamped substrings, packed DOS dates and times
 * turned to text, and a string space that charges each allocation until its string is released.
 */
#include "services/strings.h"

#include <gtest/gtest.h>

namespace services {
namespace {

TEST(Strings, StrMidClampsStartAndCount) {
  struct Case {
    int start, count;
    const char* expected;
  };
  // A start below 1 is raised to 1 without shortening the count: -3 with 3 still gives "abc". A
  // count past the end is cut, so 4 with 10 gives "de".
  for (const Case& c : {Case{4, 10, "de"}, Case{6, 1, ""}, Case{0, 2, "ab"}, Case{2, 0, ""}, Case{-3, 3, "abc"}}) {
    SCOPED_TRACE(c.start);
    EXPECT_EQ(StrMid("abcde", c.start, c.count), c.expected);
  }
  EXPECT_EQ(StrMid("", 1, 3), "");
}

TEST(Strings, DatesAndTimesAsTheIncludeListShowsThem) {
  const auto date = [](int year, int month, int day) {
    return static_cast<uint16_t>((year - 1980) << 9 | month << 5 | day);
  };
  EXPECT_EQ(DateText(date(1998, 7, 6)), "06-07-98");
  EXPECT_EQ(DateText(date(2003, 1, 31)), "31-01-03");
  EXPECT_EQ(DateText(0), "00-00-80");
  EXPECT_EQ(TimeText(static_cast<uint16_t>(23 << 11 | 59 << 5 | 29)), "23:59");
  EXPECT_EQ(TimeText(0), "00:00");
}

TEST(Strings, StrFromZStopsAtTheNul) {
  EXPECT_EQ(StrFromZ("ab\0cd"), "ab");
  EXPECT_EQ(StrFromZ(""), "");
  EXPECT_EQ(StrFromZ(nullptr), "");
  EXPECT_EQ(StrCopy("x y"), "x y");
}

TEST(Strings, AllocationsAreExactAndChargedUntilReleased) {
  StringSpace space(100);
  DynString a = StrAlloc(space, 60);
  EXPECT_EQ(a.size(), 60u);
  EXPECT_EQ(space.used(), 60u);
  // 60 + 41 = 101 passes the budget of 100 by one byte, and the refused request charges nothing.
  EXPECT_TRUE(StrAlloc(space, 41).empty());  // exhausted: the empty string
  {
    DynString b = StrAlloc(space, 40);
    EXPECT_EQ(space.Free(), 0u);
    // The move hands the charge over with the string: used stays at 100, and only 40 is given back
    // when both names leave the scope.
    DynString moved = std::move(b);
    EXPECT_EQ(space.used(), 100u);
  }
  EXPECT_EQ(space.used(), 60u);
  a.Release();
  EXPECT_EQ(space.used(), 0u);
  EXPECT_TRUE(StrAlloc(space, 0).empty());
}

}  // namespace
}  // namespace services
