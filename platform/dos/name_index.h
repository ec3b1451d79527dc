// The DOS names of host directories, for finding a name in any letter case
// at about the same cost in a directory of any size. A directory is read
// once and its index kept while it is unchanged: an inotify watch reports at
// once every entry created, deleted or renamed in it (a modification time
// misses a change within its tick), and its identity and times are compared
// at each lookup as well. A directory no watch can be put on is read at each
// lookup. A command that ends within moments (korvex list, korvex tags)
// keeps its indexes without watches (KeepWithoutWatches).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/host_files.h"

namespace dos::host_files {

class NameIndex {
 public:
  NameIndex();
  ~NameIndex();
  NameIndex(const NameIndex&) = delete;
  NameIndex& operator=(const NameIndex&) = delete;

  // The entry whose DOS name is name in either case; of several, the one
  // that comes first in ListDirectory's order.
  std::optional<Listed> Find(const std::filesystem::path& directory, std::string_view name);

  // Kept indexes are checked by their directory's identity and times alone,
  // for a process that ends within moments: releasing watches at its end
  // waits for the kernel, about as long as such a command runs.
  void KeepWithoutWatches();

  // Directories read so far, for tests and benchmarks.
  uint64_t listings() const { return listings_; }

 private:
  struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const Identity&) const = default;
  };
  struct Name {
    const char* host = nullptr;  // in records
    uint32_t hash = 0;
    uint32_t dos = 0;  // offset in converted, for a host name that is not ASCII
    uint16_t hostLength = 0;
    uint16_t dosLength = 0;
    bool converted = false;
  };
  struct Directory {
    timespec modified{};
    timespec changed{};
    int watch = -1;
    bool stale = false;
    uint64_t used = 0;
    // The entries as the host lists them, each block's size beside it.
    std::vector<std::pair<std::unique_ptr<char[]>, size_t>> records;
    std::string converted;  // DOS names of host names that are not ASCII
    std::vector<Name> names;
    std::vector<uint32_t> slots;  // open addressing: index in names + 1, 0 free

    std::string_view HostName(const Name& name) const { return {name.host, name.hostLength}; }
    std::string_view DosName(const Name& name) const {
      return name.converted ? std::string_view{converted.data() + name.dos, name.dosLength} : HostName(name);
    }
    void Index();
    std::optional<Listed> Find(std::string_view dosName) const;
  };

  void TakeEvents();
  std::optional<Directory> Read(const std::filesystem::path& directory, Identity& identity);
  void Forget(std::map<Identity, Directory>::iterator it);

  int notify_ = -1;
  bool watchless_ = false;
  std::map<Identity, Directory> directories_;
  uint64_t uses_ = 0;
  uint64_t listings_ = 0;
};

}  // namespace dos::host_files
