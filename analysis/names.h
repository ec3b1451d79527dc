// Names of procedures as code uses them: the name under a column of a
// line, and whether a name used matches a declared one. A name is a letter
// followed by letters, digits, "." and "_" (code page letters among them),
// with an optional type suffix of "%", "&", "!", "#" or "$" (doubled for
// the long types). In code a DEF FN's FN may stand apart from the rest of
// its name by blanks, as BASIC lets it: FN Spaced is FNSpaced. Names match
// whatever their letter case and those blanks; a suffix counts only where
// both names have one, so Total and Total% both name FUNCTION Total%.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/source.h"

namespace analysis {

// The one rule of what begins a name, which every reader of names keeps:
// A to Z in either case and every byte from 80h, the code page's letters
// among them.
constexpr bool IsNameLetter(uint8_t code) { return ((code | 0x20) >= 'a' && (code | 0x20) <= 'z') || code >= 0x80; }

struct NameSpan {
  size_t start = 0;
  std::string_view name;  // empty when the column is in no name
};

// The length of the name (with its suffix) that starts text; 0 when text
// starts with no letter. A declaration's name ends so (source.h).
size_t NameLength(std::string_view text);
// The same for a name in code, which may be a kind's prefix (a DEF FN's
// FN), blanks, and the rest of the name ("FN Spaced").
size_t CodeNameLength(std::string_view text);
// The blanks such a name holds after its prefix; 0 for any other name.
size_t PrefixGap(std::string_view name);
// Whether a byte is a type suffix.
bool IsSuffix(char ch);
// The name without its type suffix.
std::string_view BaseName(std::string_view name);
// The name in capitals without the blanks after its prefix: how it is
// compared.
std::string JoinedUpper(std::string_view name);
// How many bytes of name the part of a name typed stands for, compared as
// names are (any letter case, the blanks after the prefix left out, so
// that "FNSp" begins "FN Spaced"); none when name does not begin with it.
std::optional<size_t> TypedLength(std::string_view name, std::string_view typed);

// The name (CodeNameLength's) the column lies in, or ends just before it.
NameSpan NameAt(std::string_view line, size_t column);
// The name a declaration gives, cut to its leading name; a DEF FN's
// keeps the blanks after its FN ("FN Spaced").
std::string_view LeadingName(std::string_view declared);
bool SameName(std::string_view used, std::string_view declared);

// Why a procedure of the kind, now named declared, cannot be named name:
// it is blank, no BASIC name, a keyword of the dialect, has another type
// suffix, or a kind's prefix (a DEF FN's FN) is missing or where another
// kind's name has it. The reason follows the name, which the caller quotes
// as its user wrote it ("is a BASIC keyword"); empty when it can be.
std::string NameProblem(std::string_view name, ItemKind kind, std::string_view declared, Dialect dialect);

}  // namespace analysis
