// DOS paths: the canonical form of a path on a drive, and DOS names.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/errors.h"

namespace dos {

// A path on a drive from its root: C:\WORK\APP.BAS is drive 'C' with the
// names WORK and APP.BAS.
struct DosPath {
  char drive = 0;
  std::vector<std::string> names;

  bool operator==(const DosPath&) const = default;
  // "C:\WORK\APP.BAS" in upper case, "C:\" for the root.
  std::string Text() const;
};

// The current directory of a drive, as names from its root.
using CurrentDirectoryOf = std::function<std::vector<std::string>(char drive)>;

// The canonical path. Blanks around the path are ignored and a NUL ends it;
// "\" and "/" part the names; "." and ".." apply, ".." never climbing above
// the root; each name is packed (PackedName). A path without a
// leading "\" starts from the current directory of its drive. Errors:
// InvalidDrive for a colon after a non-letter; PathNotFound for an empty
// path, a name DOS cannot hold, or a wildcard before the last name.
Result<DosPath> Canonicalise(std::string_view path, char currentDrive, const CurrentDirectoryOf& currentDirectory);

// 'A'-'Z' for a drive letter in either case, else 0.
char DriveLetter(char ch);

bool SameName(std::string_view a, std::string_view b);

// A name DOS can hold (wildcards included): no control characters, none of
// " < > | : \ /, not only dots.
bool ValidName(std::string_view name);
bool HasWildcards(std::string_view name);

// A name as DOS packs it into its base and extension: blanks that end
// either are padding ("PBPRN   .INC" is PBPRN.INC), and so are the dots
// that end the name, with the blanks among them ("NAME." and "S .." are
// NAME and S). A packed name packs to itself.
std::string PackedName(std::string_view name);

// Whether a path's last name is empty, so that it names no file: the path
// (up to a NUL, without the blanks around it) is empty, ends in "\" or "/",
// or is a drive alone ("C:").
bool LastNameEmpty(std::string_view path);

}  // namespace dos
