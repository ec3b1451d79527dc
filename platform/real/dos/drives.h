// The drives of the real DOS: the current drive, each drive's current
// directory, free space, and the canonical form of a path.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/errors.h"
#include "platform/dos/paths.h"
#include "platform/dos/records.h"

namespace dos {

class Drives {
 public:
  char currentDrive() const;  // 19h: 'A'-'Z'
  // 47h: drive 0 is the current one, 1 is A:. "WORK\SRC", empty at the root.
  Result<std::string> CurrentDirectory(uint8_t drive) const;
  // 3Bh: the current directory of the drive the path names.
  DosError ChangeDirectory(std::string_view path);
  Result<FreeSpace> DiskFree(uint8_t drive) const;  // 36h; drive 0 is the current one
  // By the rules of paths.h, from each drive's current directory.
  Result<DosPath> Canonical(std::string_view path) const;
};

}  // namespace dos
