#include "analysis/names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "analysis/keywords.h"
#include "platform/pc/cp437.h"

namespace analysis {
namespace {

constexpr size_t MaxSuffix = 2;

// What each byte can be in a name: a letter (code page letters among
// them), a byte that goes on a name (digits, "." and "_" too), a suffix.
enum : uint8_t { Letter = 1, Part = 2, Suffix = 4 };
constexpr std::array<uint8_t, 256> NameBytes = [] {
  std::array<uint8_t, 256> bytes{};
  for (int code = 0; code < 256; ++code) {
    const bool letter = ((code | 0x20) >= 'a' && (code | 0x20) <= 'z') || code >= 0x80;
    const bool part = letter || (code >= '0' && code <= '9') || code == '.' || code == '_';
    const bool suffix = code == '%' || code == '&' || code == '!' || code == '#' || code == '$';
    bytes[static_cast<size_t>(code)] = static_cast<uint8_t>((letter ? Letter : 0) | (part ? Part : 0) | (suffix ? Suffix : 0));
  }
  return bytes;
}();

bool IsLetter(char ch) { return (NameBytes[static_cast<uint8_t>(ch)] & Letter) != 0; }
bool InName(char ch) { return (NameBytes[static_cast<uint8_t>(ch)] & Part) != 0; }

std::string_view Base(std::string_view name, std::string_view& suffix) {
  size_t end = name.size();
  while (end > 0 && IsSuffix(name[end - 1])) --end;
  suffix = name.substr(end);
  return name.substr(0, end);
}

}  // namespace

bool IsSuffix(char ch) { return (NameBytes[static_cast<uint8_t>(ch)] & Suffix) != 0; }

size_t NameLength(std::string_view text) {
  if (text.empty() || !IsLetter(text.front())) return 0;
  size_t end = 1;
  while (end < text.size() && InName(text[end])) ++end;
  for (size_t suffix = 0; suffix < MaxSuffix && end < text.size() && IsSuffix(text[end]); ++suffix) ++end;
  return end;
}

std::string_view BaseName(std::string_view name) {
  std::string_view suffix;
  return Base(name, suffix);
}

NameSpan NameAt(std::string_view line, size_t column) {
  const auto part = [](char ch) { return InName(ch) || IsSuffix(ch); };
  size_t at = std::min(column, line.size());
  // Just after a name counts as on it.
  if ((at == line.size() || !part(line[at])) && at > 0 && part(line[at - 1])) --at;
  if (at >= line.size() || !part(line[at])) return {};
  size_t start = at;
  while (start > 0 && part(line[start - 1])) --start;
  // The run may hold digits before its name, or several names glued by suffixes.
  while (start <= at) {
    const size_t length = NameLength(line.substr(start));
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
  return declared.substr(0, NameLength(declared));
}

bool SameName(std::string_view used, std::string_view declared) {
  std::string_view usedSuffix, declaredSuffix;
  const std::string_view usedBase = Base(used, usedSuffix);
  const std::string_view declaredBase = Base(LeadingName(declared), declaredSuffix);
  if (usedBase.empty() || usedBase.size() != declaredBase.size()) return false;
  if (!usedSuffix.empty() && !declaredSuffix.empty() && usedSuffix != declaredSuffix) return false;
  return pc::UpperStartsWith(usedBase, pc::UpperCase(declaredBase));
}

std::string NameProblem(std::string_view name, ItemKind kind, std::string_view declared, Dialect dialect) {
  const std::string quoted = "\"" + std::string(name) + "\"";
  if (pc::Trim(name, pc::WhiteSpace).empty()) return "a procedure's name cannot be blank";
  if (NameLength(name) == 0) return quoted + " does not begin with a letter, as a BASIC name does";
  if (NameLength(name) != name.size()) {
    return quoted + " is no BASIC name: after its letter come letters, digits, \".\" and \"_\", then a type suffix";
  }
  const std::string_view base = BaseName(name);
  if (IsKeyword(name, dialect) || IsKeyword(base, dialect)) return quoted + " is a BASIC keyword";
  const std::string_view leading = LeadingName(declared);
  const std::string_view suffix = name.substr(base.size());
  if (!suffix.empty() && suffix != leading.substr(BaseName(leading).size())) {
    return quoted + " has another type suffix than \"" + std::string(leading) + "\"";
  }
  // A kind's prefix begins its names and no other kind's.
  for (const DeclarationKind& row : DeclarationKinds) {
    const std::string_view prefix = row.namePrefix;
    if (prefix.empty()) continue;
    const std::string prefixText(prefix);
    const std::string kindText(pc::TrimRight(row.typeText));
    const bool prefixed = pc::UpperStartsWith(base, prefix);
    if (row.kind == kind && !(prefixed && base.size() > prefix.size())) {
      return quoted + " does not begin with " + prefixText + ", as the name of a " + kindText + " does";
    }
    if (row.kind != kind && prefixed) return quoted + " begins with " + prefixText + ", as only a " + kindText + "'s name does";
  }
  return {};
}

}  // namespace analysis
