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

// Each call as the model's (platform/dos/drives.h); where the real PC
// departs, it says so here.
class Drives {
 public:
  char currentDrive() const;
  Result<std::string> CurrentDirectory(uint8_t drive) const;
  DosError ChangeDirectory(std::string_view path);
  Result<FreeSpace> DiskFree(uint8_t drive) const;
  Result<DosPath> Canonical(std::string_view path) const;
};

}  // namespace dos
