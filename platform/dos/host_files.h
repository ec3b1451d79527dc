// The host side of the drives: host names under their DOS names, what a
// host entry is, its DOS attributes and its date and time.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/records.h"

namespace dos {

namespace attr {
// The bits kept beside the host's own permission: hidden, system, archive.
constexpr uint8_t Stored = Hidden | System | Archive;
}  // namespace attr

// Host time in local time, at DOS's two-second resolution, kept within 1980-2107.
Stamp ToDosStamp(std::time_t time);
std::time_t FromDosStamp(Stamp stamp);

namespace host_files {

// The DOS name of a host name (UTF-8 to code page 437), if DOS can hold it.
std::optional<std::string> DosNameOf(std::string_view hostName);
std::string HostNameOf(std::string_view dosName);

struct Listed {
  std::string dosName;  // code page 437, in the host's letter case
  std::string hostName;
};
// The entries DOS can name, in order of their upper-case DOS names.
std::vector<Listed> ListDirectory(const std::filesystem::path& directory);

// What a host entry is to DOS. A symlink is followed only while it stays
// inside the drive; one leading outside, a dangling one and anything but a
// regular file or a directory are Blocked: missing to DOS, and never
// created over.
enum class Kind { Missing, File, Directory, Blocked };

struct Entry {
  Kind kind = Kind::Missing;
  std::filesystem::path real;  // the entry with symlinks resolved
  uint64_t size = 0;
  std::time_t modified = 0;
  mode_t mode = 0;
};
Entry Inspect(const std::filesystem::path& path, const std::filesystem::path& root);

// The read-only bit: the host write permission.
bool ReadOnly(const Entry& entry);
DosError SetReadOnly(const Entry& entry, bool readOnly);

// Hidden, system and archive as the extended attribute holds them; nullopt
// when none is stored. unsupported is set when the file system has none.
std::optional<uint8_t> StoredAttributes(const std::filesystem::path& path, bool& unsupported);
// Stores the bits; the default bits remove the attribute instead.
DosError StoreAttributes(const std::filesystem::path& path, uint8_t bits, uint8_t defaults, bool& unsupported);

DosError SetModified(const std::filesystem::path& path, Stamp stamp);

}  // namespace host_files
}  // namespace dos
