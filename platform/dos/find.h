// Directory searches: find first and find next into a disk transfer area,
// with DOS wildcards and attribute masks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_files.h"
#include "platform/dos/records.h"

namespace dos {

// The disk transfer area: the entry found, and the search in progress that
// DOS keeps in the area's first 21 bytes, so each area goes on with its own
// search.
struct DiskTransferArea {
  struct Search {
    char drive = 0;
    std::filesystem::path directory;  // host, real
    std::vector<std::string> names;   // DOS names of the directory
    std::vector<host_files::Listed> candidates;  // the names that match, in order
    size_t next = 0;
    uint8_t mask = 0;
  };
  FoundEntry found;
  Search search;
};

// DOS wildcard matching, name and extension apart: "?" takes any one
// character or none at the end of its part, "*" the rest of its part. A
// pattern without a dot matches names without an extension; "." and ".."
// have none.
bool MatchesPattern(std::string_view name, std::string_view pattern);

// Entries with the hidden, system or directory bit are found only when the
// mask has each of their bits; read-only and archive never matter. A mask
// of the volume bit alone looks for the volume label (drives have none).
bool AttributesMatch(uint8_t attributes, uint8_t mask);

// 4Eh. FileNotFound when nothing matches, PathNotFound for a missing
// directory, NotReady for a drive not mounted.
DosError FindFirst(const Drives& drives, DiskTransferArea& area, std::string_view pattern, uint8_t mask);
// 4Fh: NoMoreFiles at the end.
DosError FindNext(const Drives& drives, DiskTransferArea& area);

}  // namespace dos
