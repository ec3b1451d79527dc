// Drive letters mounted on host directories: the current drive, a current
// directory per drive, where a DOS path lies on the host, free space, and
// the DOS attributes of what is there.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/errors.h"
#include "platform/dos/host_files.h"
#include "platform/dos/name_index.h"
#include "platform/dos/paths.h"
#include "platform/dos/records.h"

namespace dos {

struct MountOptions {
  // Hidden, system and archive in an extended attribute; off, or where the
  // host file system has none, they are kept for the session.
  bool extendedAttributes = true;
};

// Where a DOS path lies on the host.
struct Location {
  DosPath path;          // canonical, existing names in the host's letter case
  std::filesystem::path host;  // the entry, or where it would be created
  host_files::Entry entry;
};

class Drives {
 public:
  static constexpr char SystemDrive = 'Z';

  // False when the host directory is not one.
  bool Mount(char letter, const std::filesystem::path& hostDirectory, MountOptions options = {});
  bool Mounted(char letter) const;
  std::optional<std::filesystem::path> HostRoot(char letter) const;

  char currentDrive() const { return current_; }
  bool SetCurrentDrive(char letter);  // 0Eh; false for a drive not mounted
  // 47h: drive 0 is the current one, 1 is A:. "WORK\SRC", empty at the root.
  Result<std::string> CurrentDirectory(uint8_t drive) const;
  std::string CurrentPath() const;  // "C:\WORK", as the prompt shows it
  // 3Bh: the current directory of the drive the path names.
  DosError ChangeDirectory(std::string_view path);
  Result<FreeSpace> DiskFree(uint8_t drive) const;  // 36h; drive 0 is the current one

  Result<DosPath> Canonical(std::string_view path) const;
  // An unmounted drive is not ready; a missing directory on the way is
  // PathNotFound; a missing last name is found as Kind::Missing.
  Result<Location> Locate(std::string_view path) const;
  Result<Location> Locate(const DosPath& path) const;

  uint8_t Attributes(const Location& location) const;
  DosError SetAttributes(const Location& location, uint8_t attributes);
  // Keeps attributes held for the session with a renamed entry; an empty
  // destination forgets them.
  void MoveAttributes(const std::filesystem::path& from, const std::filesystem::path& to);
  // After a write: the archive bit.
  void MarkArchive(char drive, const std::filesystem::path& real);

  const host_files::NameIndex& names() const { return names_; }
  // For a command that ends within moments (host_files::NameIndex).
  void KeepNamesWithoutWatches() { names_.KeepWithoutWatches(); }

 private:
  struct Drive {
    std::optional<std::filesystem::path> root;  // canonical
    std::vector<std::string> directory;
    bool extendedAttributes = true;
  };
  static int Index(char letter);
  char LetterOf(uint8_t drive) const;  // drive numbers: 0 the current drive, 1 A:
  const Drive* Find(char letter) const;
  // An exact host name first, else the name in either case.
  std::optional<host_files::Listed> FindName(const std::filesystem::path& directory, const std::string& name) const;
  std::optional<uint8_t> StoredBits(char drive, const std::filesystem::path& real) const;
  DosError StoreBits(char drive, const std::filesystem::path& real, uint8_t bits, uint8_t defaults);

  std::array<Drive, 26> drives_{};
  char current_ = 'C';
  // Attributes of drives whose host keeps none, by host path.
  std::map<std::string, uint8_t> sessionAttributes_;
  // A cache of what the host holds: looking a name up changes nothing DOS sees.
  mutable host_files::NameIndex names_;
};

}  // namespace dos
