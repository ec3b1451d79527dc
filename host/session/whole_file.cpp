/*
 * Replaces a file by way of a temporary one in the same directory, since rename cannot cross file
 * systems. WriteWholeFile settles the real target, sends devices and pipes to WriteInPlace, and
 * otherwise sets the mode, writes, closes and renames, in that order. Each step runs on an errno
 * value, the first failure being the one that Failure turns into text.
 */
#include "host/session/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "host/session/descriptor.h"

namespace host {
namespace {

std::string Failure(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " \"" + path.string() + "\": " + std::strerror(error);
}

mode_t NewFileMode(const std::filesystem::path& path) {
  struct stat old {};
  // Drops the file type bits: 0100644 gives 0644.
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  // umask can only be read by setting it, so the old value goes back at once; 022 turns 0666 into
  // 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// What write puts out, into fd; an errno, or 0.
int WriteInto(int fd, const std::function<void(std::ostream&)>& write) {
  DescriptorBuffer buffer(fd);
  std::ostream out(&buffer);
  write(out);
  out.flush();
  return buffer.error();
}

// A device or a pipe is written into: a file renamed over it would take its
// place, /dev/null's too.
std::string WriteInPlace(const std::filesystem::path& target, const std::function<void(std::ostream&)>& write) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Failure("cannot write", target, errno);
  int failed = WriteInto(fd, write);
  if (::close(fd) != 0 && failed == 0) failed = errno;
  return failed == 0 ? std::string() : Failure("cannot write", target, failed);
}

}  // namespace

std::string WriteWholeFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write) {
  std::error_code error;
  std::filesystem::path target = path;
  // Renaming over a link would replace the link itself; weakly_canonical also takes a target that
  // does not exist yet.
  if (std::filesystem::is_symlink(path, error)) target = std::filesystem::weakly_canonical(path, error);
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    return WriteInPlace(target, write);
  }
  const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
  std::string temporary = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Failure("cannot create a file in", directory, errno);

  int failed = ::fchmod(fd, NewFileMode(target)) == 0 ? 0 : errno;
  if (failed == 0) failed = WriteInto(fd, write);
  if (::close(fd) != 0 && failed == 0) failed = errno;
  // Comes after close, whose error may be the first sign of a failed write.
  if (failed == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failed = errno;
  if (failed == 0) return {};
  ::unlink(temporary.c_str());
  return Failure("cannot write", target, failed);
}

}  // namespace host
