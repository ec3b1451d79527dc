/*
 * Turns path text into a drive letter and a list of names, and back into text. Canonicalise does
 * the main work: it trims the path, settles the drive, starts from the root or the drive's current
 * directory, then applies each part, packing a name before checking it. Names keep the case they
 * came in; Text and SameName fold it when they run. No state is kept between calls.
 */
#include "platform/dos/paths.h"

#include <algorithm>

#include "platform/pc/cp437.h"

namespace dos {

std::string DosPath::Text() const {
  std::string text{drive, ':'};
  for (const std::string& name : names) text += "\\" + pc::UpperCase(name);
  return names.empty() ? text + "\\" : text;
}

char DriveLetter(char ch) {
  if (ch >= 'a' && ch <= 'z') return static_cast<char>(ch - 'a' + 'A');
  return ch >= 'A' && ch <= 'Z' ? ch : 0;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return pc::UpperChar(x) == pc::UpperChar(y); });
}

bool ValidName(std::string_view name) {
  if (name.empty() || name.find_first_not_of('.') == std::string_view::npos) return false;
  constexpr std::string_view refused = "\"<>|:\\/";
  // The cast keeps bytes from 80h up, negative where char is signed, from counting as control
  // characters.
  return std::none_of(name.begin(), name.end(), [&](char ch) {
    return static_cast<uint8_t>(ch) < 0x20 || ch == 0x7F || refused.find(ch) != std::string_view::npos;
  });
}

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

std::string PackedName(std::string_view name) {
  // Blanks and dots that end the name pad its base or its extension
  // ("S .." is S); what is left ends its extension, if it has one.
  std::string packed(name.substr(0, name.find_last_not_of(". ") + 1));
  const size_t dot = packed.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    // For "PBPRN   .INC" dot is 8 and baseEnd 5, so three blanks go. A base of blanks alone gives
    // npos + 1, which is 0, and is erased whole.
    const size_t baseEnd = packed.find_last_not_of(' ', dot - 1) + 1;
    packed.erase(baseEnd, dot - baseEnd);
  }
  return packed;
}

bool LastNameEmpty(std::string_view path) {
  path = pc::Trim(path.substr(0, path.find('\0')));
  if (path.empty()) return true;
  return path.back() == '\\' || path.back() == '/' || (path.size() == 2 && path[1] == ':');
}

Result<DosPath> Canonicalise(std::string_view path, char currentDrive, const CurrentDirectoryOf& currentDirectory) {
  path = pc::Trim(path.substr(0, path.find('\0')));
  if (path.empty()) return DosError::PathNotFound;

  DosPath result;
  result.drive = currentDrive;
  if (path.size() >= 2 && path[1] == ':') {
    result.drive = DriveLetter(path[0]);
    if (result.drive == 0) return DosError::InvalidDrive;
    path.remove_prefix(2);
  }
  const bool absolute = !path.empty() && (path.front() == '\\' || path.front() == '/');
  if (!absolute) result.names = currentDirectory(result.drive);

  std::vector<std::string_view> parts;
  // Empty parts are dropped, so doubled or trailing separators change nothing: "A\\B\" gives A and
  // B.
  for (size_t at = 0; at <= path.size();) {
    const size_t end = std::min(path.find_first_of("\\/", at), path.size());
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string_view name = parts[i];
    // "." and ".." must be handled before packing, which would leave them empty and so refused.
    if (name == ".") continue;
    if (name == "..") {
      if (!result.names.empty()) result.names.pop_back();
      continue;
    }
    std::string packed = PackedName(name);
    if (!ValidName(packed) || (HasWildcards(packed) && i + 1 < parts.size())) return DosError::PathNotFound;
    result.names.push_back(std::move(packed));
  }
  return result;
}

}  // namespace dos
