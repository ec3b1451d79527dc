/*
 * Runs DOS directory searches whose whole state lives in the caller's DiskTransferArea. FindFirst
 * resolves the directory, collects the candidates whose names match and hands over to FindNext,
 * which tries them in turn until Take accepts one. Names are fixed when the search starts, but
 * kind, size, time and attributes are read as each candidate comes up. An entry that has vanished
 * or that the mask excludes is passed over.
 */
#include "platform/dos/find.h"

#include "platform/pc/cp437.h"

namespace dos {
namespace {

// Views into the name that was split, valid only as long as that name is.
struct Parts {
  std::string_view base, extension;
};

Parts Split(std::string_view name) {
  if (name == "." || name == "..") return {name, {}};
  // The last dot divides the name: "A.B.C" gives "A.B" and "C".
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

bool MatchesPart(std::string_view name, std::string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    // What follows a star in the same part is ignored.
    if (pattern[i] == '*') return true;
    if (i >= name.size()) {
      if (pattern[i] != '?') return false;
      continue;
    }
    if (pattern[i] != '?' && pc::UpperChar(pattern[i]) != pc::UpperChar(name[i])) return false;
  }
  return name.size() <= pattern.size();
}

// The entry at the search's next candidate, if DOS may show it.
bool Take(const Drives& drives, DiskTransferArea& area, size_t index) {
  const DiskTransferArea::Search& search = area.search;
  const std::string& dosName = search.candidates[index].dosName;
  Location location;
  location.path = {search.drive, search.names};
  if (dosName == "." || dosName == "..") {
    // There is a name to remove, because FindFirst offers the dots only below the root.
    if (dosName == "..") location.path.names.pop_back();
    const Result<Location> directory = drives.Locate(location.path);  // this one or its parent
    if (!directory) return false;
    location = *directory;
  } else {
    location.host = search.directory / search.candidates[index].hostName;
    location.path.names.push_back(dosName);
    const std::optional<std::filesystem::path> root = drives.HostRoot(search.drive);
    if (!root) return false;
    location.entry = host_files::Inspect(location.host, *root);
  }
  if (location.entry.kind != host_files::Kind::File && location.entry.kind != host_files::Kind::Directory) return false;
  uint8_t attributes = drives.Attributes(location);
  // A hidden directory still shows its own dots to a search without the hidden bit.
  if (dosName == "." || dosName == "..") attributes = static_cast<uint8_t>(attributes & ~attr::Hidden);
  if (!AttributesMatch(attributes, search.mask)) return false;
  area.found = {attributes, ToDosStamp(location.entry.modified),
                static_cast<uint32_t>(std::min<uint64_t>(location.entry.size, UINT32_MAX)), pc::UpperCase(dosName)};
  return true;
}

}  // namespace

bool MatchesPattern(std::string_view name, std::string_view pattern) {
  const Parts names = Split(name);
  const Parts patterns = Split(pattern);
  // "*." finds "README" but not "README.TXT", whose extension has no pattern to match; "*.*" finds
  // both.
  return MatchesPart(names.base, patterns.base) && MatchesPart(names.extension, patterns.extension);
}

bool AttributesMatch(uint8_t attributes, uint8_t mask) {
  if (mask == attr::Volume) return false;
  constexpr uint8_t special = attr::Hidden | attr::System | attr::Directory;
  // Keeps the special bits that the mask lacks. With only Hidden in the mask, a hidden file leaves
  // nothing and is found, while a hidden directory leaves Directory and is not.
  return (attributes & special & ~mask) == 0;
}

DosError FindFirst(const Drives& drives, DiskTransferArea& area, std::string_view pattern, uint8_t mask) {
  // Cleared first, so after a failed start FindNext has no candidates left over from an earlier
  // search.
  area.search = {};
  Result<DosPath> path = drives.Canonical(pattern);
  if (!path) return path.error();
  // The root, a path ending in "\" ("INC\", "A.INC\") and a drive alone name no file.
  if (path->names.empty() || LastNameEmpty(pattern)) return DosError::FileNotFound;
  // Copied, since the next line destroys the element.
  const std::string wanted = path->names.back();
  path->names.pop_back();
  const Result<Location> directory = drives.Locate(*path);
  if (!directory) return directory.error();
  if (directory->entry.kind != host_files::Kind::Directory) return DosError::PathNotFound;

  DiskTransferArea::Search& search = area.search;
  search.drive = path->drive;
  search.directory = directory->entry.real;
  search.names = directory->path.names;
  search.mask = mask;
  // The root has no "." or "..", in keeping with DOS.
  if (!search.names.empty()) {
    for (const char* dots : {".", ".."}) {
      if (MatchesPattern(dots, wanted)) search.candidates.push_back({dots, dots});
    }
  }
  if (!HasWildcards(wanted)) {
    // One name: looked up as a path is, without listing the directory.
    path->names.push_back(wanted);
    const Result<Location> named = drives.Locate(*path);
    if (named && named->entry.kind != host_files::Kind::Missing) {
      search.candidates.push_back({named->path.names.back(), named->host.filename().string()});
    }
  } else {
    for (host_files::Listed& entry : host_files::ListDirectory(search.directory)) {
      if (MatchesPattern(entry.dosName, wanted)) search.candidates.push_back(std::move(entry));
    }
  }
  const DosError error = FindNext(drives, area);
  // Candidates may all be turned down by Take, which for a first search means that nothing was
  // found.
  return error == DosError::NoMoreFiles ? DosError::FileNotFound : error;
}

DosError FindNext(const Drives& drives, DiskTransferArea& area) {
  DiskTransferArea::Search& search = area.search;
  while (search.next < search.candidates.size()) {
    // The index moves on before the result is known, so a rejected entry is not tried again and
    // the next call starts after the one found.
    if (Take(drives, area, search.next++)) return DosError::None;
  }
  return DosError::NoMoreFiles;
}

}  // namespace dos
