#include "host/dos/numbers.h"

#include <cstdint>
#include <limits>

namespace runtime {
namespace {

constexpr int MaxDigits = 19;  // what a uint64_t holds of any digits
constexpr int ExactPowers = 22;  // 10^22 is the last power of ten a double holds exactly
constexpr uint64_t ExactMantissa = uint64_t{1} << 53;
constexpr int FarExponent = 400;  // beyond it a value is infinite or 0 whatever its digits

bool IsSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// The length of word at text's start, in any case; 0 when it is not there.
size_t Word(const char* text, const char* word) {
  size_t at = 0;
  for (; word[at] != '\0'; ++at) {
    if (Lower(text[at]) != word[at]) return 0;
  }
  return at;
}

double ExactPower(int exponent) {
  double power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// 10^27 is the last power of ten a long double's 64-bit mantissa holds
// exactly; beyond it each step rounds once.
constexpr int ExactLongPowers = 27;

long double Power(int exponent) {
  long double power = 1;
  for (; exponent >= ExactLongPowers; exponent -= ExactLongPowers) power *= 1e27L;
  for (; exponent > 0; --exponent) power *= 10;
  return power;
}

double Scaled(uint64_t mantissa, int exponent) {
  if (mantissa == 0 || exponent < -FarExponent) return 0;
  if (exponent > FarExponent) return std::numeric_limits<double>::infinity();
  if (mantissa < ExactMantissa && exponent >= -ExactPowers && exponent <= ExactPowers) {
    const auto value = static_cast<double>(mantissa);
    return exponent >= 0 ? value * ExactPower(exponent) : value / ExactPower(-exponent);
  }
  const auto value = static_cast<long double>(mantissa);
  // Two steps keep a tiny value's scale within the long double's range.
  if (exponent >= 0) return static_cast<double>(value * Power(exponent));
  return static_cast<double>(value / Power(-exponent / 2) / Power(-exponent - -exponent / 2));
}

}  // namespace

ParsedNumber ParseNumber(const char* text) {
  size_t at = 0;
  while (IsSpace(text[at])) ++at;
  const bool negative = text[at] == '-';
  if (text[at] == '+' || text[at] == '-') ++at;
  const auto sign = [negative](double value) { return negative ? -value : value; };
  if (const size_t infinity = Word(text + at, "infinity") ? 8 : Word(text + at, "inf")) {
    return {sign(std::numeric_limits<double>::infinity()), at + infinity};
  }
  if (const size_t nan = Word(text + at, "nan")) return {sign(std::numeric_limits<double>::quiet_NaN()), at + nan};

  uint64_t mantissa = 0;
  int digits = 0, exponent = 0;
  bool any = false;
  const auto take = [&](char ch, bool fraction) {
    any = true;
    if (digits == 0 && ch == '0') {
      if (fraction) --exponent;
      return;
    }
    if (digits < MaxDigits) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(ch - '0');
      ++digits;
      if (fraction) --exponent;
    } else if (!fraction) {
      ++exponent;
    }
  };
  for (; IsDigit(text[at]); ++at) take(text[at], false);
  if (text[at] == '.') {
    for (++at; IsDigit(text[at]); ++at) take(text[at], true);
  }
  if (!any) return {};
  if (Lower(text[at]) == 'e') {
    size_t after = at + 1;
    const bool down = text[after] == '-';
    if (text[after] == '+' || text[after] == '-') ++after;
    if (IsDigit(text[after])) {
      int written = 0;
      for (; IsDigit(text[after]); ++after) {
        if (written < 100000) written = written * 10 + (text[after] - '0');
      }
      exponent += down ? -written : written;
      at = after;
    }
  }
  return {sign(Scaled(mantissa, exponent)), at};
}

double NearestInteger(double value) {
  long double rounded = value;
  asm("frndint" : "+t"(rounded));
  return static_cast<double>(rounded);
}

}  // namespace runtime
