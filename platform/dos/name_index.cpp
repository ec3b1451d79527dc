#include "platform/dos/name_index.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "platform/dos/paths.h"
#include "platform/pc/cp437.h"

namespace dos::host_files {
namespace {

constexpr size_t MaxDirectories = 16;
constexpr uint32_t Changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_ONLYDIR;
constexpr size_t FirstRead = 4 * 1024;
constexpr size_t LastRead = 64 * 1024;
constexpr size_t NameOffset = offsetof(dirent64, d_name);

// Names are hashed eight bytes at a time with bit 5 of each byte set, which
// makes ASCII letters alike in either case; a name with other letters DOS
// folds is hashed in its upper case.
constexpr uint64_t CaseBits = 0x2020202020202020;
constexpr uint64_t LowBits = 0x0101010101010101;
constexpr uint64_t HighBits = 0x8080808080808080;

constexpr uint64_t Mixer = 0x9E3779B97F4A7C15;
// A product carries a byte's bits only upwards; the shifts bring them down.
uint64_t Step(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * Mixer;
  return hash ^ (hash >> 32);
}
uint32_t Finish(uint64_t hash) { return static_cast<uint32_t>(((hash ^ (hash >> 29)) * Mixer) >> 32); }
uint64_t FirstBytes(size_t count) { return count == 0 ? 0 : ~uint64_t{0} >> (64 - 8 * count); }

uint32_t Hash(std::string_view upper) {
  uint64_t hash = 0;
  size_t at = 0;
  for (; at + 8 <= upper.size(); at += 8) {
    uint64_t word = 0;
    memcpy(&word, upper.data() + at, 8);
    hash = Step(hash, word | CaseBits);
  }
  uint64_t last = 0;
  memcpy(&last, upper.data() + at, upper.size() - at);
  return Finish(Step(hash, (last | CaseBits) & FirstBytes(upper.size() - at)));
}

// A NUL-terminated name with at least seven readable bytes after its end:
// its length, its hash as Hash makes it, and whether it is all ASCII.
struct Scanned {
  size_t length = 0;
  uint32_t hash = 0;
  bool ascii = true;
};

Scanned Scan(const char* name) {
  uint64_t hash = 0;
  uint64_t bits = 0;
  for (size_t at = 0;; at += 8) {
    uint64_t word = 0;
    memcpy(&word, name + at, 8);
    const uint64_t zeros = (word - LowBits) & ~word & HighBits;  // the lowest is the first NUL
    if (zeros != 0) {
      const size_t count = static_cast<size_t>(std::countr_zero(zeros)) / 8;
      const uint64_t kept = FirstBytes(count);
      bits |= word & kept;
      return {at + count, Finish(Step(hash, (word | CaseBits) & kept)), (bits & HighBits) == 0};
    }
    bits |= word;
    hash = Step(hash, word | CaseBits);
  }
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

NameIndex::NameIndex() : notify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

NameIndex::~NameIndex() {
  if (notify_ >= 0) close(notify_);
}

void NameIndex::KeepWithoutWatches() {
  for (auto it = directories_.begin(); it != directories_.end();) Forget(it++);
  if (notify_ >= 0) close(notify_);
  notify_ = -1;
  watchless_ = true;
}

void NameIndex::Directory::Index() {
  size_t size = 16;
  while (size * 3 < names.size() * 4) size *= 2;
  slots.assign(size, 0);
  const uint32_t mask = static_cast<uint32_t>(size - 1);
  for (uint32_t index = 0; index < names.size(); ++index) {
    const Name& name = names[index];
    for (uint32_t slot = name.hash & mask;; slot = (slot + 1) & mask) {
      if (slots[slot] == 0) {
        slots[slot] = index + 1;
        break;
      }
      // Of names alike in case, the first in byte order of the host names.
      const Name& held = names[slots[slot] - 1];
      if (held.hash == name.hash && SameName(DosName(held), DosName(name))) {
        if (HostName(name) < HostName(held)) slots[slot] = index + 1;
        break;
      }
    }
  }
}

std::optional<Listed> NameIndex::Directory::Find(std::string_view dosName) const {
  if (slots.empty()) return std::nullopt;
  const uint32_t hash = Hash(pc::UpperCase(dosName));
  const uint32_t mask = static_cast<uint32_t>(slots.size() - 1);
  for (uint32_t slot = hash & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
    const Name& name = names[slots[slot] - 1];
    if (name.hash == hash && SameName(DosName(name), dosName)) {
      return Listed{std::string(DosName(name)), std::string(HostName(name))};
    }
  }
  return std::nullopt;
}

std::optional<NameIndex::Directory> NameIndex::Read(const std::filesystem::path& path, Identity& identity) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    close(fd);
    return std::nullopt;
  }
  identity = {info.st_dev, info.st_ino};
  Directory directory;
  directory.modified = info.st_mtim;
  directory.changed = info.st_ctim;
  // Watched through the descriptor, so the watch is on the directory read
  // whatever its path names meanwhile; the times come from before reading.
  if (notify_ >= 0) {
    directory.watch = inotify_add_watch(notify_, ("/proc/self/fd/" + std::to_string(fd)).c_str(), Changes);
  }
  ++listings_;

  // Every host name is kept: one DOS cannot take never equals, in either
  // case, a name DOS looks up. Only names that are not ASCII need their DOS
  // name made.
  size_t count = 0;
  for (size_t size = FirstRead;; size = std::min(size * 2, LastRead)) {
    // Room for the word after the last name.
    auto block = std::make_unique_for_overwrite<char[]>(size + sizeof(uint64_t));
    const ssize_t got = getdents64(fd, block.get(), size);
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    for (ssize_t at = 0; at < got; at += reinterpret_cast<const dirent64*>(block.get() + at)->d_reclen) ++count;
    directory.records.emplace_back(std::move(block), static_cast<size_t>(got));
  }
  close(fd);
  directory.names.reserve(count);
  for (const auto& [block, size] : directory.records) {
    for (size_t at = 0; at < size; at += reinterpret_cast<const dirent64*>(block.get() + at)->d_reclen) {
      const Scanned scanned = Scan(block.get() + at + NameOffset);
      Name name;
      name.host = block.get() + at + NameOffset;
      name.hash = scanned.hash;
      name.hostLength = static_cast<uint16_t>(scanned.length);
      if (!scanned.ascii) {
        const std::optional<std::string> dosName = DosNameOf(directory.HostName(name));
        if (!dosName) continue;
        name.converted = true;
        name.dos = static_cast<uint32_t>(directory.converted.size());
        name.dosLength = static_cast<uint16_t>(dosName->size());
        name.hash = Hash(pc::UpperCase(*dosName));
        directory.converted += *dosName;
      }
      directory.names.push_back(name);
    }
  }
  directory.Index();
  return directory;
}

void NameIndex::TakeEvents() {
  if (notify_ < 0) return;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got = read(notify_, buffer, sizeof buffer); got > 0; got = read(notify_, buffer, sizeof buffer)) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      for (auto it = directories_.begin(); it != directories_.end(); ++it) {
        if ((event->mask & IN_Q_OVERFLOW) != 0) {
          it->second.stale = true;
        } else if (it->second.watch == event->wd) {
          if ((event->mask & IN_IGNORED) != 0) it->second.watch = -1;
          it->second.stale = true;
        }
      }
    }
  }
}

void NameIndex::Forget(std::map<Identity, Directory>::iterator it) {
  if (it->second.watch >= 0) inotify_rm_watch(notify_, it->second.watch);
  directories_.erase(it);
}

std::optional<Listed> NameIndex::Find(const std::filesystem::path& path, std::string_view name) {
  ++uses_;
  TakeEvents();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  auto it = directories_.find({info.st_dev, info.st_ino});
  if (it != directories_.end() && !it->second.stale && SameTime(it->second.modified, info.st_mtim) &&
      SameTime(it->second.changed, info.st_ctim)) {
    it->second.used = uses_;
    return it->second.Find(name);
  }

  Identity identity;
  std::optional<Directory> read = Read(path, identity);
  if (!read) return std::nullopt;
  std::optional<Listed> found = read->Find(name);
  if (read->watch < 0 && !watchless_) return found;
  read->used = uses_;
  directories_.insert_or_assign(identity, std::move(*read));
  if (directories_.size() > MaxDirectories) {
    Forget(std::min_element(directories_.begin(), directories_.end(),
                            [](const auto& a, const auto& b) { return a.second.used < b.second.used; }));
  }
  return found;
}

}  // namespace dos::host_files
