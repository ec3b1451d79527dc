// Directory searches of the real DOS: find first and find next, the
// search's own state kept with the entry it found.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/dos/errors.h"
#include "platform/dos/records.h"

namespace dos {

// The disk transfer area: the entry found, and the 21 bytes in which DOS
// keeps the search in progress.
struct DiskTransferArea {
  FoundEntry found;
  std::array<uint8_t, 21> search{};
};

// As the model's (platform/dos/find.h), the matching done by DOS.
DosError FindFirst(DiskTransferArea& area, std::string_view pattern, uint8_t mask);
DosError FindNext(DiskTransferArea& area);

}  // namespace dos
