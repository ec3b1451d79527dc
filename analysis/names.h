// Names of procedures as code uses them: the name under a column of a
// line, and whether a name used matches a declared one. A name is a letter
// followed by letters, digits, "." and "_" (code page letters among them),
// with an optional type suffix of "%", "&", "!", "#" or "$" (doubled for
// the long types). Names match whatever their letter case; a suffix counts
// only where both names have one, so Total and Total% both name
// FUNCTION Total%.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "analysis/source.h"

namespace analysis {

struct NameSpan {
  size_t start = 0;
  std::string_view name;  // empty when the column is in no name
};

// The length of the name (with its suffix) that starts text; 0 when text
// starts with no letter.
size_t NameLength(std::string_view text);
// Whether a byte is a type suffix.
bool IsSuffix(char ch);
// The name without its type suffix.
std::string_view BaseName(std::string_view name);

// The name the column lies in, or ends just before it.
NameSpan NameAt(std::string_view line, size_t column);
// The name a declaration gives, cut to its leading name: a DEF FN's
// written with blanks after its FN ("FN Spaced") is used as "FN".
std::string_view LeadingName(std::string_view declared);
bool SameName(std::string_view used, std::string_view declared);

// Why a procedure of the kind, now named declared, cannot be named name:
// no BASIC name, a keyword of the dialect, another type suffix, or a
// kind's prefix (a DEF FN's FN) missing or where another kind's name
// has it; empty when it can.
std::string NameProblem(std::string_view name, ItemKind kind, std::string_view declared, Dialect dialect);

}  // namespace analysis
