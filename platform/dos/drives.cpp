/*
 * Maps DOS paths to host paths through a table of 26 drives, each with a host root and a current
 * directory kept as a list of names. Locate is the centre: it makes a path canonical, then walks
 * its names down from the root, and ChangeDirectory, Attributes and SetAttributes work on the
 * Location it returns. Attribute bits are kept in host extended attributes or, where these are off
 * or unsupported, in a session map keyed by host path, so a rename has to be passed on through
 * MoveAttributes.
 */
#include "platform/dos/drives.h"

#include <sys/statvfs.h>

#include <algorithm>

#include "platform/pc/cp437.h"

namespace dos {
namespace {

// Stands in only while no bits are stored for the entry.
uint8_t DefaultBits(const host_files::Entry& entry) { return entry.kind == host_files::Kind::File ? attr::Archive : 0; }

}  // namespace

std::optional<host_files::Listed> Drives::FindName(const std::filesystem::path& directory,
                                                   const std::string& name) const {
  std::string hostName = host_files::HostNameOf(name);
  std::error_code error;
  // The exact name is tried first, without the index. Links are not followed, so one whose target
  // is gone still counts as present.
  if (std::filesystem::symlink_status(directory / hostName, error).type() != std::filesystem::file_type::not_found &&
      !error) {
    return host_files::Listed{name, std::move(hostName)};
  }
  return names_.Find(directory, name);
}

int Drives::Index(char letter) {
  const char upper = DriveLetter(letter);
  return upper == 0 ? -1 : upper - 'A';
}

const Drives::Drive* Drives::Find(char letter) const {
  const int index = Index(letter);
  if (index < 0 || !drives_[static_cast<size_t>(index)].root) return nullptr;
  return &drives_[static_cast<size_t>(index)];
}

bool Drives::Mount(char letter, const std::filesystem::path& hostDirectory, MountOptions options) {
  const int index = Index(letter);
  std::error_code error;
  std::filesystem::path root = std::filesystem::canonical(hostDirectory, error);
  if (index < 0 || error || !std::filesystem::is_directory(root, error)) return false;
  // The whole entry is replaced, so mounting a letter again puts it back at the root directory
  // with the new attribute choice.
  drives_[static_cast<size_t>(index)] = {std::move(root), {}, options.extendedAttributes};
  return true;
}

bool Drives::Mounted(char letter) const { return Find(letter) != nullptr; }

std::optional<std::filesystem::path> Drives::HostRoot(char letter) const {
  const Drive* drive = Find(letter);
  return drive ? drive->root : std::nullopt;
}

bool Drives::SetCurrentDrive(char letter) {
  if (!Mounted(letter)) return false;
  current_ = DriveLetter(letter);
  return true;
}

char Drives::LetterOf(uint8_t drive) const {
  // 3 gives C. Numbers above 26 give 0, which is no drive letter, and the callers answer
  // InvalidDrive.
  return drive == 0 ? current_ : drive <= 26 ? static_cast<char>('A' + drive - 1) : 0;
}

Result<std::string> Drives::CurrentDirectory(uint8_t drive) const {
  const Drive* mounted = Find(LetterOf(drive));
  if (mounted == nullptr) return DosError::InvalidDrive;
  std::string text;
  for (const std::string& name : mounted->directory) text += (text.empty() ? "" : "\\") + pc::UpperCase(name);
  return text;
}

std::string Drives::CurrentPath() const {
  return std::string{current_, ':', '\\'} + CurrentDirectory(0).value_or("");
}

Result<DosPath> Drives::Canonical(std::string_view path) const {
  // An unmounted drive counts as being at its root here, so the path can still be made canonical;
  // Locate then reports NotReady.
  return Canonicalise(path, current_, [this](char letter) {
    const Drive* drive = Find(letter);
    return drive ? drive->directory : std::vector<std::string>{};
  });
}

Result<Location> Drives::Locate(std::string_view path) const {
  Result<DosPath> canonical = Canonical(path);
  if (!canonical) return canonical.error();
  return Locate(*canonical);
}

Result<Location> Drives::Locate(const DosPath& path) const {
  const Drive* drive = Find(path.drive);
  std::error_code error;
  // The root is checked on each call, since the host directory can go away after the mount.
  if (drive == nullptr || !std::filesystem::is_directory(*drive->root, error)) return DosError::NotReady;
  const std::filesystem::path& root = *drive->root;
  // A path to the root itself has no names, skips the loop and returns this starting value.
  Location location{{path.drive, {}}, root, host_files::Inspect(root, root)};
  std::filesystem::path directory = root;
  for (size_t i = 0; i < path.names.size(); ++i) {
    const bool last = i + 1 == path.names.size();
    if (last && HasWildcards(path.names[i])) return DosError::FileNotFound;
    std::optional<host_files::Listed> found = FindName(directory, path.names[i]);
    // With C:\WORK\NEW.BAS, a missing WORK stops here, while a missing NEW.BAS comes back as
    // Kind::Missing with the host path where it would be created.
    if (!found && !last) return DosError::PathNotFound;
    location.host = directory / (found ? found->hostName : host_files::HostNameOf(path.names[i]));
    location.path.names.push_back(found ? found->dosName : path.names[i]);
    location.entry = found ? host_files::Inspect(location.host, root)
                           : host_files::Entry{host_files::Kind::Missing, location.host};
    if (last) break;
    if (location.entry.kind != host_files::Kind::Directory) return DosError::PathNotFound;
    directory = location.entry.real;
  }
  return location;
}

DosError Drives::ChangeDirectory(std::string_view path) {
  Result<Location> location = Locate(path);
  // Locate gives FileNotFound for a wildcard in the last name; for a change of directory that is a
  // path error.
  if (!location) return location.error() == DosError::FileNotFound ? DosError::PathNotFound : location.error();
  if (location->entry.kind != host_files::Kind::Directory) return DosError::PathNotFound;
  // Locate succeeded, so the drive is mounted and the index is in range. The current drive stays
  // as it is, even when the path names another one.
  drives_[static_cast<size_t>(Index(location->path.drive))].directory = std::move(location->path.names);
  return DosError::None;
}

Result<FreeSpace> Drives::DiskFree(uint8_t drive) const {
  const Drive* mounted = Find(LetterOf(drive));
  if (mounted == nullptr) return DosError::InvalidDrive;
  struct statvfs info {};
  if (statvfs(mounted->root->c_str(), &info) != 0) return DosError::NotReady;
  // Clusters as a FAT16 volume of that size has them: the smallest that
  // keep the count within 16 bits, at most 32 KB.
  const uint64_t total = uint64_t{info.f_blocks} * info.f_frsize;
  const uint64_t available = uint64_t{info.f_bavail} * info.f_frsize;
  // For a 1 GB volume, 32 sectors would give 65536 clusters, one too many for 16 bits, so it gets
  // 64 sectors and 32768 clusters.
  uint64_t sectors = 1;
  while (sectors < 64 && total / (sectors * 512) > 0xFFFF) sectors *= 2;
  const uint64_t cluster = sectors * 512;
  const auto clusters = [&](uint64_t bytes) {
    // Beyond the largest cluster size the count is capped, so a bigger volume shows as 65535
    // clusters of 32 KB, just under 2 GB.
    return static_cast<uint16_t>(std::min<uint64_t>(bytes / cluster, 0xFFFF));
  };
  return FreeSpace{static_cast<uint16_t>(sectors), clusters(available), 512, clusters(total)};
}

// An empty result means nothing was stored, which differs from a stored 0: only the first lets the
// caller's default apply.
std::optional<uint8_t> Drives::StoredBits(char drive, const std::filesystem::path& real) const {
  const Drive* mounted = Find(drive);
  if (mounted != nullptr && mounted->extendedAttributes) {
    bool unsupported = false;
    std::optional<uint8_t> bits = host_files::StoredAttributes(real, unsupported);
    if (!unsupported) return bits;
  }
  auto it = sessionAttributes_.find(real.native());
  return it == sessionAttributes_.end() ? std::nullopt : std::optional<uint8_t>(it->second);
}

DosError Drives::StoreBits(char drive, const std::filesystem::path& real, uint8_t bits, uint8_t defaults) {
  const int index = Index(drive);
  if (index < 0) return DosError::InvalidDrive;
  Drive& mounted = drives_[static_cast<size_t>(index)];
  if (mounted.extendedAttributes) {
    bool unsupported = false;
    const DosError error = host_files::StoreAttributes(real, bits, defaults, unsupported);
    if (!unsupported) return error;
    // One unsupported store moves the whole drive to the session map until it is mounted again;
    // StoredBits reads the same flag and follows.
    mounted.extendedAttributes = false;
  }
  sessionAttributes_[real.native()] = static_cast<uint8_t>(bits & attr::Stored);
  return DosError::None;
}

uint8_t Drives::Attributes(const Location& location) const {
  const host_files::Entry& entry = location.entry;
  // Stored bits replace the default as a whole: a file stored with 0 shows no archive bit, one
  // with nothing stored does. The bits added below come from the host entry and its name, whatever
  // is stored.
  uint8_t bits = StoredBits(location.path.drive, entry.real).value_or(DefaultBits(entry));
  if (entry.kind == host_files::Kind::Directory) bits |= attr::Directory;
  if (host_files::ReadOnly(entry)) bits |= attr::ReadOnly;
  if (!location.path.names.empty() && location.path.names.back().front() == '.') bits |= attr::Hidden;
  return bits;
}

DosError Drives::SetAttributes(const Location& location, uint8_t attributes) {
  const host_files::Entry& entry = location.entry;
  // The volume and directory bits cannot be set, and the root takes no attributes.
  if ((attributes & (attr::Volume | attr::Directory)) != 0 || location.path.names.empty()) {
    return DosError::AccessDenied;
  }
  if (entry.kind != host_files::Kind::File && entry.kind != host_files::Kind::Directory) return DosError::FileNotFound;
  // A file without write permission takes no extended attribute: the
  // permission goes last when set and first when cleared.
  const bool readOnly = (attributes & attr::ReadOnly) != 0;
  if (!readOnly) {
    if (const DosError error = host_files::SetReadOnly(entry, false); error != DosError::None) return error;
  }
  if (const DosError error = StoreBits(location.path.drive, entry.real, attributes, DefaultBits(entry));
      error != DosError::None) {
    return error;
  }
  return readOnly ? host_files::SetReadOnly(entry, true) : DosError::None;
}

void Drives::MoveAttributes(const std::filesystem::path& from, const std::filesystem::path& to) {
  auto it = sessionAttributes_.find(from.native());
  if (it == sessionAttributes_.end()) return;
  // Copied out first, because the erase ends the iterator. Erasing before storing also keeps the
  // bits when both paths are the same.
  const uint8_t bits = it->second;
  sessionAttributes_.erase(it);
  if (!to.empty()) sessionAttributes_[to.native()] = bits;
}

void Drives::MarkArchive(char drive, const std::filesystem::path& real) {
  const std::optional<uint8_t> bits = StoredBits(drive, real);
  // With nothing stored a file already shows the archive bit by default, so only stored bits that
  // lack it are rewritten, the others kept.
  if (bits && (*bits & attr::Archive) == 0) StoreBits(drive, real, *bits | attr::Archive, attr::Archive);
}

}  // namespace dos
