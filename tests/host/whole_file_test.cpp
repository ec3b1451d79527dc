#include "host/tags/whole_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "tests/dos/fixture.h"

namespace host {
namespace {

mode_t ModeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type bits, so the result compares directly with a value such as 0640.
  return status.st_mode & 07777;
}

size_t EntriesIn(const std::filesystem::path& directory) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(directory), {}));
}

TEST(WriteWholeFile, ReplacesTheFileKeepingItsPermissions) {
  dos::TempDir dir;
  const std::filesystem::path file = dir.Write("tags", "old");
  ::chmod(file.c_str(), 0640);
  EXPECT_EQ(WriteWholeFile(file, [](std::ostream& out) { out << "new"; }), "");
  EXPECT_EQ(dir.Read("tags"), "new");
  EXPECT_EQ(ModeOf(file), 0640u);

  // The umask decides a new file's mode: 0666 without the bits of 022 is 0644. It belongs to the
  // whole process, so it is put back before the checks.
  const mode_t mask = ::umask(022);
  EXPECT_EQ(WriteWholeFile(dir.path() / "fresh", [](std::ostream& out) { out << std::string(200000, 'x'); }), "");
  ::umask(mask);
  EXPECT_EQ(dir.Read("fresh").size(), 200000u);
  EXPECT_EQ(ModeOf(dir.path() / "fresh"), 0644u);
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

TEST(WriteWholeFile, WritesThroughASymbolicLink) {
  dos::TempDir dir;
  dir.Write("real/tags", "old");
  // A relative target is resolved from the link's own directory, not from the working directory.
  std::filesystem::create_symlink("real/tags", dir.path() / "tags");
  EXPECT_EQ(WriteWholeFile(dir.path() / "tags", [](std::ostream& out) { out << "new"; }), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "tags"));
  EXPECT_EQ(dir.Read("real/tags"), "new");
}

// A file renamed over a device or a pipe would take its place.
TEST(WriteWholeFile, WritesIntoAPipeInPlace) {
  dos::TempDir dir;
  const std::filesystem::path pipe = dir.path() / "tags";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Its reader is there first, so that the write does not wait for one.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(WriteWholeFile(pipe, [](std::ostream& out) { out << "new"; }), "");
  std::array<char, 16> bytes{};
  const ssize_t got = ::read(reader, bytes.data(), bytes.size());
  ::close(reader);
  // A failed read returns -1, which the cast would turn into a huge length; clamped to 0 it gives
  // an empty view and a plain mismatch.
  EXPECT_EQ(std::string_view(bytes.data(), static_cast<size_t>(std::max<ssize_t>(got, 0))), "new");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(WriteWholeFile, AFailedWriteLeavesTheOldFile) {
  dos::TempDir dir;
  dir.Write("tags", "old");
  // Writes beyond the file size limit fail, as on a full disk.
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  // By default this signal ends the process; ignored, it lets the write fail with an error
  // instead.
  const auto signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  // Only the soft limit drops, so it can be raised again without privileges. The callback's 20000
  // lines of 24 bytes make 480000 bytes, well past it.
  small.rlim_cur = 100000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const std::string error = WriteWholeFile(dir.path() / "tags", [](std::ostream& out) {
    for (int line = 0; line < 20000; ++line) out << "a line of the tags file\n";
  });
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal);
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(dir.Read("tags"), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

// A link that leads to no file yet has its target made; the link stays.
TEST(WriteWholeFile, ALinkToAFileNotYetMadeMakesItsTarget) {
  dos::TempDir dir;
  dir.Directory("real");
  std::filesystem::create_symlink("real/tags", dir.path() / "tags");
  std::filesystem::create_symlink("tags", dir.path() / "again");
  EXPECT_EQ(WriteWholeFile(dir.path() / "again", [](std::ostream& out) { out << "new"; }), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "tags"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "again"));
  EXPECT_EQ(dir.Read("real/tags"), "new");
  EXPECT_EQ(EntriesIn(dir.path() / "real"), 1u);
}

TEST(WriteWholeFile, WhatCannotBeWrittenIsNamed) {
  dos::TempDir dir;
  std::filesystem::create_symlink("b", dir.path() / "a");
  std::filesystem::create_symlink("a", dir.path() / "b");
  const auto write = [](std::ostream& out) { out << "x"; };
  const std::string loop = (dir.path() / "a").string();
  EXPECT_EQ(WriteWholeFile(loop, write), "cannot write \"" + loop + "\": Too many levels of symbolic links");
  const std::string here = (dir.path() / ".").string();
  EXPECT_EQ(WriteWholeFile(here, write), "cannot write \"" + here + "\": it is a directory");
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// Whether the directory's file system makes files without a name.
bool HasUnnamedFiles(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// The write in a process of its own that a signal ends half way: how it
// ended, and what the directory then holds.
struct Ended {
  int signal = 0;
  std::vector<std::string> entries;
};
Ended EndedBy(int signal, Temporary temporary) {
  dos::TempDir dir;
  dir.Write("tags", "old");
  const pid_t child = ::fork();
  if (child == 0) {
    WriteWholeFile(dir.path() / "tags", [signal](std::ostream& out) {
      out << std::string(200000, 'x');
      out.flush();
      ::raise(signal);
    }, temporary);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Ended ended{WIFSIGNALED(status) ? WTERMSIG(status) : 0, {}};
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    ended.entries.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(dir.Read("tags"), "old");
  return ended;
}

// A process ended while it writes leaves the old file and nothing else: a
// named temporary file is removed on the signals that end a command, and
// one without a name is never there to leave.
TEST(WriteWholeFile, ASignalThatEndsTheWriteLeavesNoTemporaryFile) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    for (const Temporary temporary : {Temporary::Named, Temporary::Unnamed}) {
      SCOPED_TRACE(testing::Message() << "signal " << signal << (temporary == Temporary::Named ? ", named" : ""));
      const Ended ended = EndedBy(signal, temporary);
      EXPECT_EQ(ended.signal, signal);
      EXPECT_EQ(ended.entries, std::vector<std::string>{"tags"});
    }
  }
  dos::TempDir probe;
  if (!HasUnnamedFiles(probe.path())) GTEST_SKIP() << "no unnamed files on this file system";
  const Ended killed = EndedBy(SIGKILL, Temporary::Unnamed);
  EXPECT_EQ(killed.signal, SIGKILL);
  EXPECT_EQ(killed.entries, std::vector<std::string>{"tags"});
}

TEST(WriteWholeFile, AMissingDirectoryIsAnError) {
  dos::TempDir dir;
  const std::string error = WriteWholeFile(dir.path() / "none" / "tags", [](std::ostream& out) { out << "x"; });
  EXPECT_NE(error.find("cannot create a file in"), std::string::npos) << error;
}

}  // namespace
}  // namespace host
