#include "host/tags/whole_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

#include "host/common/descriptor.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Links followed before a chain of them counts as a loop, as the kernel counts.
constexpr int MaxLinks = 40;

std::string Failure(std::string_view what, const fs::path& path, std::string_view why) {
  return std::string(what) + " \"" + path.string() + "\": " + std::string(why);
}
std::string Failure(std::string_view what, const fs::path& path, int error) {
  return Failure(what, path, std::strerror(error));
}

mode_t NewFileMode(const fs::path& path) {
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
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
std::string WriteInPlace(const fs::path& target, const std::function<void(std::ostream&)>& write) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return Failure("cannot write", target, errno);
  int failed = WriteInto(fd, write);
  if (::close(fd) != 0 && failed == 0) failed = errno;
  return failed == 0 ? std::string() : Failure("cannot write", target, failed);
}

// The file the links from path lead to, missing or not; an errno when
// one cannot be read or they go round.
std::optional<fs::path> LinkTarget(const fs::path& path, int& error) {
  fs::path target = path;
  for (int hops = 0;; ++hops) {
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target;
    if (hops == MaxLinks) {
      error = ELOOP;
      return std::nullopt;
    }
    std::array<char, PATH_MAX> link{};
    const ssize_t length = ::readlink(target.c_str(), link.data(), link.size() - 1);
    if (length < 0) {
      error = errno;
      return std::nullopt;
    }
    const fs::path next(std::string(link.data(), static_cast<size_t>(length)));
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// The name of a temporary file, removed if a signal that ends the process
// comes while it is armed; the signal then does what it did before. Kept
// where a handler reaches it without taking a lock.
constexpr std::array<int, 3> EndingSignals = {SIGTERM, SIGINT, SIGHUP};
std::array<char, PATH_MAX> pendingName{};
volatile sig_atomic_t pendingArmed = 0;
std::array<struct sigaction, EndingSignals.size()> previousActions;

extern "C" void RemovePendingName(int signal) {
  if (pendingArmed != 0) ::unlink(pendingName.data());
  for (size_t at = 0; at < EndingSignals.size(); ++at) {
    if (EndingSignals[at] == signal) ::sigaction(signal, &previousActions[at], nullptr);
  }
  ::raise(signal);
}

// While it lives, the name it was last armed with is removed should one of
// those signals end the process. A name is made and armed with the signals
// held back, so that none comes between the two.
class RemovedOnSignal {
 public:
  RemovedOnSignal() {
    struct sigaction action {};
    action.sa_handler = RemovePendingName;
    ::sigemptyset(&action.sa_mask);
    for (size_t at = 0; at < EndingSignals.size(); ++at) ::sigaction(EndingSignals[at], &action, &previousActions[at]);
  }
  RemovedOnSignal(const RemovedOnSignal&) = delete;
  RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;
  ~RemovedOnSignal() {
    pendingArmed = 0;
    for (size_t at = 0; at < EndingSignals.size(); ++at) ::sigaction(EndingSignals[at], &previousActions[at], nullptr);
  }

  // Runs make (a bool(std::string&) that creates the file of that name)
  // and arms its name if it made one; answers what make did.
  template <typename Make>
  bool Arm(std::string& name, Make&& make) {
    sigset_t ending, before;
    ::sigemptyset(&ending);
    for (const int signal : EndingSignals) ::sigaddset(&ending, signal);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    const bool made = make(name);
    if (made && name.size() < pendingName.size()) {
      std::memcpy(pendingName.data(), name.c_str(), name.size() + 1);
      pendingArmed = 1;
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return made;
  }
  void Disarm() { pendingArmed = 0; }
};

std::string TemporaryPattern(const fs::path& directory, const fs::path& target) {
  return (directory / ("." + target.filename().string() + ".XXXXXX")).string();
}

// Writes the whole text into a named temporary file, which is renamed over
// target; an error, or empty.
std::string WriteNamed(const fs::path& directory, const fs::path& target,
                       const std::function<void(std::ostream&)>& write) {
  RemovedOnSignal removed;
  std::string temporary = TemporaryPattern(directory, target);
  int fd = -1;
  if (!removed.Arm(temporary, [&](std::string& name) { return (fd = ::mkstemp(name.data())) >= 0; })) {
    return Failure("cannot create a file in", directory, errno);
  }
  int failed = ::fchmod(fd, NewFileMode(target)) == 0 ? 0 : errno;
  if (failed == 0) failed = WriteInto(fd, write);
  if (::close(fd) != 0 && failed == 0) failed = errno;
  if (failed == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) failed = errno;
  if (failed != 0) ::unlink(temporary.c_str());
  removed.Disarm();
  return failed == 0 ? std::string() : Failure("cannot write", target, failed);
}

// Writes the whole text into a file without a name, then gives it one beside
// target, which is renamed over target at once; an error, or empty. None
// when the file system has no unnamed files or the kernel cannot link one
// (without /proc): nothing is written then.
std::optional<std::string> WriteUnnamed(const fs::path& directory, const fs::path& target,
                                        const std::function<void(std::ostream&)>& write) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) return std::nullopt;
  if (fd < 0) return Failure("cannot create a file in", directory, errno);
  const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
  if (::access(descriptor.c_str(), F_OK) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  int failed = ::fchmod(fd, NewFileMode(target)) == 0 ? 0 : errno;
  if (failed == 0) failed = WriteInto(fd, write);
  if (failed == 0) {
    RemovedOnSignal removed;
    std::string name;
    // mkstemp finds a free name; the file it makes gives way to the link,
    // tried again should another take the name meanwhile.
    const bool linked = removed.Arm(name, [&](std::string& free) {
      for (int attempt = 0; attempt < 8; ++attempt) {
        free = TemporaryPattern(directory, target);
        const int placeholder = ::mkstemp(free.data());
        if (placeholder < 0) return false;
        ::close(placeholder);
        ::unlink(free.c_str());
        if (::linkat(AT_FDCWD, descriptor.c_str(), AT_FDCWD, free.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) return false;
      }
      return false;
    });
    failed = !linked ? errno : ::rename(name.c_str(), target.c_str()) == 0 ? 0 : errno;
    if (linked && failed != 0) ::unlink(name.c_str());
    removed.Disarm();
  }
  if (::close(fd) != 0 && failed == 0) failed = errno;
  return failed == 0 ? std::string() : Failure("cannot write", target, failed);
}

}  // namespace

std::string WriteWholeFile(const fs::path& path, const std::function<void(std::ostream&)>& write, Temporary temporary) {
  int error = 0;
  const std::optional<fs::path> target = LinkTarget(path, error);
  if (!target) return Failure("cannot write", path, error);
  struct stat status {};
  if (::stat(target->c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return Failure("cannot write", path, "it is a directory");
    if (!S_ISREG(status.st_mode)) return WriteInPlace(*target, write);
  }
  const fs::path directory = target->has_parent_path() ? target->parent_path() : ".";
  if (temporary == Temporary::Unnamed) {
    if (std::optional<std::string> written = WriteUnnamed(directory, *target, write)) return *written;
  }
  return WriteNamed(directory, *target, write);
}

}  // namespace host
