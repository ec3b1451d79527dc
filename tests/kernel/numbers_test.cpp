#include "host/dos/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace runtime {
namespace {

// The host's strtod is the reference: the same length taken, and the same
// value, bit for bit unless a difference of one unit in the last place is
// allowed.
void ExpectAsHost(const char* text, bool oneUnitAllowed = false) {
  char* end = nullptr;
  const double expected = std::strtod(text, &end);
  const ParsedNumber parsed = ParseNumber(text);
  EXPECT_EQ(parsed.length, static_cast<size_t>(end - text)) << text;
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(parsed.value)) << text;
  } else if (oneUnitAllowed && parsed.value != expected) {
    EXPECT_EQ(std::nextafter(parsed.value, expected), expected) << text << ": " << parsed.value;
  } else {
    EXPECT_EQ(std::memcmp(&parsed.value, &expected, sizeof expected), 0)
        << text << ": " << parsed.value << " for " << expected;
  }
}

TEST(ParseNumber, ReadsAsTheHostsStrtod) {
  for (const char* text : {"0", "1", "-1", "+7", "  42", "\t3.25", "1.5E3", "1.5e+3", "-0.125", "1e-3", ".5",
                           "5.", "0.1", "0.3", "123456789012345678", "1234567890123456789012", "1e22", "1e23",
                           "9007199254740993", "2.2250738585072014e-308", "4.9e-324", "1.7976931348623157e308",
                           "1e309", "1e-400", "-0", "00012", "3.14159265358979323846", "6.02214076e23",
                           "1E", "1e+", "2e-x", "inf", "-Infinity", "nan", "NaN", "", "-", ".", "+.e1", "x1",
                           "12abc", "0.000000000000000000000000000001", "100000000000000000000000000000"}) {
    ExpectAsHost(text);
  }
}

// Doubles of any size printed with 17 digits (which name each exactly) and
// with 15; numbers of at most 15 digits and small exponents are exact.
TEST(ParseNumber, ReadsWhatDoublesPrintAs) {
  std::mt19937_64 random(24);
  char text[40];
  for (int i = 0; i < 20000; ++i) {
    double value;
    const uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    std::snprintf(text, sizeof text, i % 2 == 0 ? "%.17g" : "%.15g", value);
    ExpectAsHost(text, true);
    std::snprintf(text, sizeof text, "%.15g", std::ldexp(static_cast<double>(random() % 1000000), static_cast<int>(random() % 60) - 30));
    ExpectAsHost(text);
  }
}

TEST(NearestInteger, RoundsHalvesToEven) {
  for (double value : {0.0, 0.5, 1.5, 2.5, -0.5, -1.5, 2.4999, 2.5001, -3.7, 1e300, 4503599627370497.0}) {
    EXPECT_EQ(NearestInteger(value), std::nearbyint(value)) << value;
  }
}

}  // namespace
}  // namespace runtime
