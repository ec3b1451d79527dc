// What DOS calls take and answer, the same over host directories and on a
// real DOS: handles and access modes, attributes, a file's date and time,
// the entry a search found, a drive's free space.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dos {

using Handle = uint16_t;
namespace handle {
constexpr Handle StdIn = 0;
constexpr Handle StdOut = 1;
constexpr Handle StdErr = 2;
constexpr Handle StdAux = 3;
constexpr Handle StdPrn = 4;
}  // namespace handle

enum class Access : uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekFrom : uint8_t { Start = 0, Current = 1, End = 2 };

// Handles a process holds.
constexpr size_t MaxHandles = 20;

namespace attr {
constexpr uint8_t ReadOnly = 0x01;
constexpr uint8_t Hidden = 0x02;
constexpr uint8_t System = 0x04;
constexpr uint8_t Volume = 0x08;
constexpr uint8_t Directory = 0x10;
constexpr uint8_t Archive = 0x20;
}  // namespace attr

// A file's date and time as DOS words: date bits 0-4 day, 5-8 month, 9-15
// years since 1980; time bits 0-4 seconds/2, 5-10 minutes, 11-15 hours.
struct Stamp {
  uint16_t date = 0;
  uint16_t time = 0;
  bool operator==(const Stamp&) const = default;
};

// The entry a search found, as DOS puts it at offsets 15h-2Bh of the area.
struct FoundEntry {
  uint8_t attributes = 0;
  Stamp stamp;
  uint32_t size = 0;
  std::string name;  // upper case: "APP.BAS", "." and ".." in a subdirectory
};

// Interrupt 21h function 36h: the drive's size in 16-bit clusters.
struct FreeSpace {
  uint16_t sectorsPerCluster = 0;
  uint16_t availableClusters = 0;
  uint16_t bytesPerSector = 0;
  uint16_t totalClusters = 0;
  uint32_t bytes() const { return uint32_t{sectorsPerCluster} * availableClusters * bytesPerSector; }
};

}  // namespace dos
