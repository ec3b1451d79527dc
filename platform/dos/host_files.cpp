/*
 * Translates host directory entries into DOS terms and back: errno values, times, names, kinds and
 * attributes. Inspect takes a snapshot of an entry, and ReadOnly and SetReadOnly work from its
 * mode and resolved path, so after a permission change the entry must be inspected again. The
 * calls that change the host answer with a DosError made by FromErrno, except that a file system
 * without extended attributes is reported through a flag and not as an error.
 */
#include "platform/dos/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/dos/paths.h"
#include "platform/pc/cp437.h"

namespace dos {
namespace {

constexpr const char* AttributeName = "user.korvex.attributes";

constexpr mode_t WriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

bool Unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// Compares text only, so both paths must be canonical. The separator check keeps whole names
// apart: under /srv/c, /srv/c/A is inside and /srv/cd is not.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& root) {
  const std::string& text = path.native();
  const std::string& base = root.native();
  if (text.compare(0, base.size(), base) != 0) return false;
  return text.size() == base.size() || base.back() == '/' || text[base.size()] == '/';
}

}  // namespace

DosError FromErrno(int error) {
  switch (error) {
    case 0: return DosError::None;
    case ENOENT: return DosError::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return DosError::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return DosError::AccessDenied;
    case EROFS: return DosError::WriteProtected;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return DosError::DiskFull;
    case EMFILE:
    case ENFILE: return DosError::TooManyOpenFiles;
    case EEXIST: return DosError::FileExists;
    case EXDEV: return DosError::NotSameDevice;
    case EBADF: return DosError::InvalidHandle;
    case ENXIO:
    case ENODEV:
    case ESTALE: return DosError::NotReady;
    default: return DosError::GeneralFailure;
  }
}

Stamp ToDosStamp(std::time_t time) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr || local.tm_year < 80) return {0x21, 0};  // 1980-01-01 00:00
  if (local.tm_year > 207) return {0xFF9F, 0xBF7D};                                   // 2107-12-31 23:59:58
  // Seven bits of years since 1980, four of month, five of day: 2024-03-15 is 44 << 9 | 3 << 5 |
  // 15 = 0x586F.
  const auto date = static_cast<uint16_t>((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  // Seconds are halved to fit five bits, so an odd second rounds down: 13:45:31 comes back as
  // 13:45:30.
  const auto clock = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return {date, clock};
}

std::time_t FromDosStamp(Stamp stamp) {
  std::tm local{};
  local.tm_year = 80 + (stamp.date >> 9);
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_sec = (stamp.time & 0x1F) * 2;
  // Lets mktime work out whether summer time applied on that date; a fixed 0 would shift summer
  // stamps by an hour.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

namespace host_files {

std::optional<std::string> DosNameOf(std::string_view hostName) {
  std::string name;
  if (std::all_of(hostName.begin(), hostName.end(), [](char ch) { return static_cast<uint8_t>(ch) < 0x80; })) {
    name = hostName;
  } else {
    for (char32_t ch : pc::DecodeUtf8(hostName)) {
      const std::optional<uint8_t> code = pc::UnicodeToCp437(ch);
      // ASCII stands for itself; other characters only as the code page's upper half.
      if (ch >= 0x80 && (!code || *code < 0x80)) return std::nullopt;
      name += static_cast<char>(ch < 0x80 ? static_cast<uint8_t>(ch) : *code);
    }
  }
  // A name with a wildcard in it would act as a pattern in a search, so it gets no DOS name.
  if (!ValidName(name) || HasWildcards(name)) return std::nullopt;
  return name;
}

std::string HostNameOf(std::string_view dosName) { return pc::TextToUtf8(dosName, pc::Kept::Ascii); }

// An unreadable directory gives an empty list, and an error on the way ends the list with what was
// read so far.
std::vector<Listed> ListDirectory(const std::filesystem::path& directory) {
  struct Keyed {
    std::string upper;
    Listed entry;
  };
  std::vector<Keyed> keyed;
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string hostName = it->path().filename().string();
    if (std::optional<std::string> dosName = DosNameOf(hostName)) {
      // Braces evaluate left to right, so the key is made before the name is moved away.
      keyed.push_back({pc::UpperCase(*dosName), {std::move(*dosName), std::move(hostName)}});
    }
  }
  // The host name settles ties between names alike in case, so the order does not depend on how
  // the host lists them.
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.upper != b.upper ? a.upper < b.upper : a.entry.hostName < b.entry.hostName;
  });
  std::vector<Listed> entries;
  entries.reserve(keyed.size());
  for (Keyed& k : keyed) entries.push_back(std::move(k.entry));
  return entries;
}

Entry Inspect(const std::filesystem::path& path, const std::filesystem::path& root) {
  Entry entry;
  entry.real = path;
  struct stat info {};
  // lstat sees a link itself, so a dangling one becomes Blocked below and not Missing.
  if (lstat(path.c_str(), &info) != 0) {
    // Only a name that is surely absent is Missing; after another failure, such as a denied
    // directory, something may be there.
    entry.kind = errno == ENOENT || errno == ENOTDIR ? Kind::Missing : Kind::Blocked;
    return entry;
  }
  if (S_ISLNK(info.st_mode)) {
    std::error_code error;
    entry.real = std::filesystem::canonical(path, error);
    // The second stat refills info from the target, so the kind, size, time and mode below are the
    // target's and not the link's.
    if (error || !Inside(entry.real, root) || stat(entry.real.c_str(), &info) != 0) {
      entry.kind = Kind::Blocked;
      return entry;
    }
  }
  entry.kind = S_ISREG(info.st_mode) ? Kind::File : S_ISDIR(info.st_mode) ? Kind::Directory : Kind::Blocked;
  entry.size = entry.kind == Kind::File ? static_cast<uint64_t>(info.st_size) : 0;
  entry.modified = info.st_mtime;
  entry.mode = info.st_mode;
  return entry;
}

bool ReadOnly(const Entry& entry) {
  if (entry.kind != Kind::File) return false;
  // Both tests count: root passes access even with no write bit set, while access also notices
  // another owner's file or a read-only mount.
  return (entry.mode & WriteBits) == 0 || access(entry.real.c_str(), W_OK) != 0;
}

DosError SetReadOnly(const Entry& entry, bool readOnly) {
  if (entry.kind != Kind::File || ReadOnly(entry) == readOnly) return DosError::None;
  const mode_t permissions = entry.mode & 07777;
  // Setting takes write permission from everyone, clearing gives it back to the owner alone: 0664
  // becomes 0444, then 0644.
  const mode_t wanted = readOnly ? permissions & ~WriteBits : permissions | S_IWUSR;
  return chmod(entry.real.c_str(), wanted) == 0 ? DosError::None : FromErrno(errno);
}

std::optional<uint8_t> StoredAttributes(const std::filesystem::path& path, bool& unsupported) {
  uint8_t bits = 0;
  // The buffer is one byte; a longer stored value makes the call fail and counts as none stored.
  const ssize_t length = getxattr(path.c_str(), AttributeName, &bits, 1);
  if (length == 1) return static_cast<uint8_t>(bits & attr::Stored);
  if (length < 0 && Unsupported(errno)) unsupported = true;
  return std::nullopt;
}

DosError StoreAttributes(const std::filesystem::path& path, uint8_t bits, uint8_t defaults, bool& unsupported) {
  bits &= attr::Stored;
  int result = 0;
  if (bits == (defaults & attr::Stored)) {
    result = removexattr(path.c_str(), AttributeName);
    // Nothing was stored, which is already the state wanted.
    if (result != 0 && errno == ENODATA) return DosError::None;
  } else {
    result = setxattr(path.c_str(), AttributeName, &bits, 1, 0);
  }
  if (result == 0) return DosError::None;
  // Success for the caller, with the flag telling it that the bits were not kept here.
  if (Unsupported(errno)) {
    unsupported = true;
    return DosError::None;
  }
  return FromErrno(errno);
}

DosError SetModified(const std::filesystem::path& path, Stamp stamp) {
  // The access time is left as it is; only the modification time changes.
  const timespec times[2] = {{0, UTIME_OMIT}, {FromDosStamp(stamp), 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0 ? DosError::None : FromErrno(errno);
}

}  // namespace host_files
}  // namespace dos
