#include "platform/dos/drives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/dos/fixture.h"

namespace dos {
namespace {

std::string Where(TestDos& t, std::string_view path) {
  const Result<Location> location = t.dos.drives().Locate(path);
  if (!location) return "error " + std::to_string(static_cast<int>(location.error()));
  switch (location->entry.kind) {
    case host::Kind::Missing: return "missing " + location->path.Text();
    case host::Kind::Blocked: return "blocked";
    case host::Kind::Directory: return "dir " + location->host.lexically_relative(t.c.path()).string();
    case host::Kind::File: return "file " + location->host.lexically_relative(t.c.path()).string();
  }
  return "";
}

TEST(Drives, LocatesHostEntriesWhateverTheirLetterCase) {
  TestDos t;
  t.c.Write("Work/src/app.bas");
  t.c.Write("Work/src/APP.bas");
  t.c.Write("Work/Notes.txt");
  t.c.Write("Work/Gr\xc3\xb6\xc3\x9f" "e.txt");  // Größe.txt, longer in UTF-8 than in code page 437
  TempDir elsewhere;
  elsewhere.Write("secret.txt", "x");
  std::filesystem::create_directory_symlink(elsewhere.path(), t.c.path() / "Work/escape");
  std::filesystem::create_symlink(elsewhere.path() / "secret.txt", t.c.path() / "Work/secret.lnk");
  std::filesystem::create_symlink(t.c.path() / "Work/Notes.txt", t.c.path() / "Work/notes.lnk");
  std::filesystem::create_symlink(t.c.path() / "nowhere", t.c.path() / "Work/dangling");
  mkfifo((t.c.path() / "Work/pipe").c_str(), 0644);
  const std::string notReady = "error " + std::to_string(static_cast<int>(DosError::NotReady));
  const std::string pathNotFound = "error " + std::to_string(static_cast<int>(DosError::PathNotFound));
  struct Case {
    const char* path;
    std::string where;
  };
  const Case cases[] = {
      {"C:\\WORK\\SRC\\APP.BAS", "file Work/src/APP.bas"},  // of two, the first in byte order
      {"C:\\Work\\src\\app.bas", "file Work/src/app.bas"},  // an exact name first
      {"  c:\\work\\notes.TXT ", "file Work/Notes.txt"},
      {"C:\\WORK\\GR\x99\xe1" "E.TXT", "file Work/Gr\xc3\xb6\xc3\x9f" "e.txt"},
      {"C:\\WORK\\SRC\\..\\..\\..\\..\\WORK\\NOTES.TXT", "file Work/Notes.txt"},
      {"C:\\WORK\\NOTES.LNK", "file Work/notes.lnk"},     // a symlink that stays inside
      {"C:\\WORK\\NEW.TXT", "missing C:\\WORK\\NEW.TXT"},
      {"C:\\WORK", "dir Work"},
      {"C:\\", "dir ."},
      {"C:\\WORK\\ESCAPE", "blocked"},                     // a symlink leading outside
      {"C:\\WORK\\SECRET.LNK", "blocked"},
      {"C:\\WORK\\DANGLING", "blocked"},
      {"C:\\WORK\\PIPE", "blocked"},                       // not a file DOS can hold
      {"C:\\WORK\\ESCAPE\\SECRET.TXT", pathNotFound},
      {"C:\\WORK\\NOTES.TXT\\X", pathNotFound},
      {"C:\\NODIR\\X", pathNotFound},
      {"Q:\\X", notReady},                                 // not mounted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Where(t, c.path), c.where);
  }
}

TEST(Drives, CurrentDirectoryPerDrive) {
  TestDos t;
  t.c.Directory("work/src");
  TempDir d;
  d.Directory("lib");
  Drives& drives = t.dos.drives();
  ASSERT_TRUE(drives.Mount('D', d.path()));
  EXPECT_EQ(*drives.CurrentDirectory(0), "");
  EXPECT_EQ(drives.ChangeDirectory("work\\SRC"), DosError::None);
  EXPECT_EQ(drives.ChangeDirectory("D:LIB"), DosError::None);  // D:'s, the current drive staying C:
  EXPECT_EQ(drives.currentDrive(), 'C');
  EXPECT_EQ(*drives.CurrentDirectory(0), "WORK\\SRC");
  EXPECT_EQ(*drives.CurrentDirectory(3), "WORK\\SRC");
  EXPECT_EQ(*drives.CurrentDirectory(4), "LIB");
  EXPECT_EQ(drives.CurrentPath(), "C:\\WORK\\SRC");
  EXPECT_EQ(drives.ChangeDirectory(".."), DosError::None);
  EXPECT_EQ(drives.CurrentPath(), "C:\\WORK");
  EXPECT_EQ(drives.ChangeDirectory("NOSUCH"), DosError::PathNotFound);
  EXPECT_EQ(drives.ChangeDirectory("*"), DosError::PathNotFound);
  EXPECT_EQ(drives.CurrentPath(), "C:\\WORK");
  EXPECT_EQ(drives.CurrentDirectory(5).error(), DosError::InvalidDrive);  // E: is not mounted
  EXPECT_EQ(drives.CurrentDirectory(27).error(), DosError::InvalidDrive);
}

TEST(Drives, AnUnmountedDriveIsNotReadyAndNothingAsks) {
  TestDos t;
  const uint64_t screen = t.machine.video().Generation();
  EXPECT_EQ(t.dos.drives().DiskFree(1).error(), DosError::InvalidDrive);
  EXPECT_EQ(t.dos.files().Open("A:\\X.BAS", Access::Read).error(), DosError::NotReady);
  EXPECT_EQ(t.dos.drives().ChangeDirectory("A:\\"), DosError::NotReady);
  EXPECT_EQ(t.dos.FindFirst("A:*.*", 0x37), DosError::NotReady);
  EXPECT_FALSE(t.dos.drives().SetCurrentDrive('A'));
  EXPECT_EQ(t.machine.video().Generation(), screen);  // nothing written to the screen
  EXPECT_EQ(t.machine.keyboard().Waiting(), 0);
}

TEST(Drives, AMountedDirectoryThatVanishedIsNotReady) {
  TestDos t;
  auto gone = std::make_unique<TempDir>();
  ASSERT_TRUE(t.dos.drives().Mount('D', gone->path()));
  gone.reset();  // as a disk taken out of its drive
  EXPECT_EQ(t.dos.drives().DiskFree(4).error(), DosError::NotReady);
  EXPECT_EQ(t.dos.files().Open("D:\\X.BAS", Access::Read).error(), DosError::NotReady);
  EXPECT_EQ(t.dos.FindFirst("D:\\*.*", 0x37), DosError::NotReady);
}

TEST(Drives, FreeSpaceInSixteenBitClusters) {
  TestDos t;
  const Result<FreeSpace> space = t.dos.drives().DiskFree(0);
  ASSERT_TRUE(space);
  EXPECT_EQ(space->bytesPerSector, 512);
  EXPECT_GE(space->sectorsPerCluster, 1);
  EXPECT_LE(space->sectorsPerCluster, 64);
  EXPECT_LE(space->availableClusters, space->totalClusters);
  EXPECT_GT(space->totalClusters, 0);
}

TEST(Drives, MountNeedsADirectory) {
  TestDos t;
  const auto file = t.c.Write("plain.txt");
  EXPECT_FALSE(t.dos.drives().Mount('D', file));
  EXPECT_FALSE(t.dos.drives().Mount('D', t.c.path() / "missing"));
  EXPECT_FALSE(t.dos.drives().Mount('1', t.c.path()));
  EXPECT_FALSE(t.dos.drives().Mounted('D'));
}

}  // namespace
}  // namespace dos
