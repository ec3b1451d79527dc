// Text helpers the program's options and messages share: numbers written
// and read as the program's number conversions do them, and removing a part
// wherever it occurs.
#pragma once

#include <string>
#include <string_view>

namespace shell {

// A number as number-to-text conversion gives it: " 5", "-5".
std::string NumberText(int value);

// The number a text begins with, as number-from-text conversion reads one:
// blanks first skipped, a sign, digits with a decimal point, an exponent;
// up to the first character that cannot continue it. No number is 0.
double LeadingNumber(std::string_view text);

// Removes every occurrence of part, each search going on where the last
// removal closed the gap.
void RemoveAll(std::string& text, std::string_view part);

}  // namespace shell
