// The C library's numbers, as the layers use them: strtod's decimal text
// and nearbyint's rounding. Pure, and the same on the host, where the
// tests compare them with the host's own.
#pragma once

#include <cstddef>

namespace runtime {

struct ParsedNumber {
  double value = 0;
  size_t length = 0;  // bytes of the text taken; 0 when it begins with no number
};

// As strtod reads it: white space, a sign, decimal digits with a point and
// an exponent, or "inf", "infinity", "nan" in any case. Correctly rounded
// for up to 19 significant digits with an exponent of at most 22 either
// way; otherwise through the coprocessor's 64-bit mantissa, within one
// unit in the last place.
ParsedNumber ParseNumber(const char* text);

// To the nearest integer, halves to even (the coprocessor's rounding).
double NearestInteger(double value);

}  // namespace runtime
