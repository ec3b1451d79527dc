#include "analysis/names.h"

#include <algorithm>
#include <array>

#include "analysis/keywords.h"
#include "platform/pc/cp437.h"

namespace analysis {
namespace {

constexpr size_t MaxSuffix = 2;

// What each byte can be in a name: a letter, a byte that goes on a name
// (digits, "." and "_" too), a suffix.
enum : uint8_t { Letter = 1, Part = 2, Suffix = 4 };
constexpr std::array<uint8_t, 256> NameBytes = [] {
  std::array<uint8_t, 256> bytes{};
  for (int code = 0; code < 256; ++code) {
    const bool letter = IsNameLetter(static_cast<uint8_t>(code));
    const bool part = letter || (code >= '0' && code <= '9') || code == '.' || code == '_';
    const bool suffix = code == '%' || code == '&' || code == '!' || code == '#' || code == '$';
    bytes[static_cast<size_t>(code)] = static_cast<uint8_t>((letter ? Letter : 0) | (part ? Part : 0) | (suffix ? Suffix : 0));
  }
  return bytes;
}();

bool IsLetter(char ch) { return (NameBytes[static_cast<uint8_t>(ch)] & Letter) != 0; }
bool InName(char ch) { return (NameBytes[static_cast<uint8_t>(ch)] & Part) != 0; }
bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view Base(std::string_view name, std::string_view& suffix) {
  size_t end = name.size();
  while (end > 0 && IsSuffix(name[end - 1])) --end;
  suffix = name.substr(end);
  return name.substr(0, end);
}

// Where the blanks after a kind's prefix lie in a text that begins with
// the prefix, the blanks and a letter; none (0 long) otherwise.
struct Gap {
  size_t at = 0;
  size_t length = 0;
};

// The bytes a kind's prefix begins with, in either letter case.
constexpr std::array<bool, 256> PrefixStarts = [] {
  std::array<bool, 256> starts{};
  for (const DeclarationKind& kind : DeclarationKinds) {
    if (kind.namePrefix.empty()) continue;
    const auto first = static_cast<uint8_t>(kind.namePrefix[0]);
    starts[first] = starts[first | 0x20] = true;
  }
  return starts;
}();

Gap GapOf(std::string_view text) {
  // Most names begin with no prefix's letter.
  if (text.empty() || !PrefixStarts[static_cast<uint8_t>(text[0])]) return {};
  for (const DeclarationKind& kind : DeclarationKinds) {
    const size_t at = kind.namePrefix.size();
    // The blank first: most names hold none there.
    if (at == 0 || text.size() <= at || !IsBlank(text[at]) || !pc::UpperStartsWith(text, kind.namePrefix)) continue;
    size_t end = at;
    while (end < text.size() && IsBlank(text[end])) ++end;
    if (end > at && end < text.size() && IsLetter(text[end])) return {at, end - at};
  }
  return {};
}

// The byte of a name at a place of the name without its gap.
char Joined(std::string_view name, Gap gap, size_t at) { return name[at < gap.at ? at : at + gap.length]; }

// Whether two names without their suffixes are the same letters in any
// letter case, the blanks after a prefix left out.
bool SameLetters(std::string_view a, std::string_view b) {
  const Gap gapA = GapOf(a), gapB = GapOf(b);
  const size_t size = a.size() - gapA.length;
  if (size == 0 || size != b.size() - gapB.length) return false;
  for (size_t at = 0; at < size; ++at) {
    if (pc::UpperChar(Joined(a, gapA, at)) != pc::UpperChar(Joined(b, gapB, at))) return false;
  }
  return true;
}

}  // namespace

bool IsSuffix(char ch) { return (NameBytes[static_cast<uint8_t>(ch)] & Suffix) != 0; }

// The length of the name (with its suffix) that starts text; 0 when text
// starts with no letter.
size_t NameLength(std::string_view text) {
  if (text.empty() || !IsLetter(text.front())) return 0;
  size_t end = 1;
  while (end < text.size() && InName(text[end])) ++end;
  for (size_t suffix = 0; suffix < MaxSuffix && end < text.size() && IsSuffix(text[end]); ++suffix) ++end;
  return end;
}

size_t CodeNameLength(std::string_view text) {
  const Gap gap = GapOf(text);
  if (gap.length == 0) return NameLength(text);
  const size_t rest = gap.at + gap.length;
  return rest + NameLength(text.substr(rest));
}

size_t PrefixGap(std::string_view name) { return GapOf(name).length; }

std::string_view BaseName(std::string_view name) {
  std::string_view suffix;
  return Base(name, suffix);
}

std::string JoinedUpper(std::string_view name) {
  const Gap gap = GapOf(name);
  std::string upper = pc::UpperCase(name);
  upper.erase(gap.at, gap.length);
  return upper;
}

std::optional<size_t> TypedLength(std::string_view name, std::string_view typed) {
  const Gap nameGap = GapOf(name), typedGap = GapOf(typed);
  const size_t size = typed.size() - typedGap.length;
  if (size > name.size() - nameGap.length) return std::nullopt;
  for (size_t at = 0; at < size; ++at) {
    if (pc::UpperChar(Joined(name, nameGap, at)) != pc::UpperChar(Joined(typed, typedGap, at))) return std::nullopt;
  }
  // Typed up to the prefix, or past it: the rest begins before the gap, or after it.
  return size <= nameGap.at ? size : size + nameGap.length;
}

NameSpan NameAt(std::string_view line, size_t column) {
  const auto part = [](char ch) { return InName(ch) || IsSuffix(ch); };
  size_t at = std::min(column, line.size());
  // Just after a name counts as on it.
  if ((at == line.size() || !part(line[at])) && at > 0 && part(line[at - 1])) --at;
  if (at >= line.size()) return {};
  // From the start of the words and blanks around the column, name after
  // name: the run may hold digits before its name, several names glued by
  // suffixes, or a prefix and blanks before the rest of a name.
  size_t start = at;
  while (start > 0 && (part(line[start - 1]) || IsBlank(line[start - 1]))) --start;
  while (start <= at) {
    const size_t length = CodeNameLength(line.substr(start));
    if (length == 0) {
      ++start;
    } else if (at < start + length) {
      return {start, line.substr(start, length)};
    } else {
      start += length;
    }
  }
  return {};
}

std::string_view LeadingName(std::string_view declared) {
  declared = pc::TrimLeft(declared);
  return declared.substr(0, CodeNameLength(declared));
}

bool SameName(std::string_view used, std::string_view declared) {
  std::string_view usedSuffix, declaredSuffix;
  const std::string_view usedBase = Base(used, usedSuffix);
  const std::string_view declaredBase = Base(LeadingName(declared), declaredSuffix);
  if (!usedSuffix.empty() && !declaredSuffix.empty() && usedSuffix != declaredSuffix) return false;
  return SameLetters(usedBase, declaredBase);
}

std::string NameProblem(std::string_view name, ItemKind kind, std::string_view declared, Dialect dialect) {
  if (pc::Trim(name, pc::WhiteSpace).empty()) return "is blank: a procedure needs a name";
  const size_t length = CodeNameLength(name);
  if (length == 0) return "does not begin with a letter, as a BASIC name does";
  if (length != name.size()) return "is no BASIC name: after its letter come letters, digits, \".\" and \"_\", then a type suffix";
  const std::string_view base = BaseName(name);
  if (IsKeyword(name, dialect) || IsKeyword(base, dialect)) return "is a BASIC keyword";
  const std::string_view leading = LeadingName(declared);
  const std::string_view suffix = name.substr(base.size());
  if (!suffix.empty() && suffix != leading.substr(BaseName(leading).size())) {
    return "has another type suffix than \"" + std::string(leading) + "\"";
  }
  // A kind's prefix begins its names and no other kind's.
  for (const DeclarationKind& row : DeclarationKinds) {
    const std::string_view prefix = row.namePrefix;
    if (prefix.empty()) continue;
    const std::string prefixText(prefix);
    const std::string kindText(pc::TrimRight(row.typeText));
    const bool prefixed = pc::UpperStartsWith(base, prefix);
    if (row.kind == kind && !(prefixed && base.size() > prefix.size())) {
      return "does not begin with " + prefixText + ", as the name of a " + kindText + " does";
    }
    if (row.kind != kind && prefixed) return "begins with " + prefixText + ", as only a " + kindText + "'s name does";
  }
  return {};
}

}  // namespace analysis
