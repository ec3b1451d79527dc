/*
 * Runs path lookup and drive state against real temporary host directories mounted as DOS drives.
 * The tests fill these with files, links and a pipe, then send DOS paths through Locate, or
 * through search and open, and compare the outcome. Others change the host between two calls, move
 * the current directory of each drive, or ask for drives that are unmounted or gone. Most
 * expectations name the exact DOS error, since callers can tell these apart.
 */
#include "platform/dos/drives.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "tests/dos/fixture.h"

namespace dos {
namespace {

std::string Where(TestDos& t, std::string_view path) {
  const Result<Location> location = t.dos.drives().Locate(path);
  if (!location) return "error " + std::to_string(static_cast<int>(location.error()));
  // An existing entry is shown by its host path relative to the mount, which reveals the letter
  // case on disk. A missing one has no host name yet, so its full DOS path is given.
  switch (location->entry.kind) {
    case host_files::Kind::Missing: return "missing " + location->path.Text();
    case host_files::Kind::Blocked: return "blocked";
    case host_files::Kind::Directory: return "dir " + location->host.lexically_relative(t.c.path()).string();
    case host_files::Kind::File: return "file " + location->host.lexically_relative(t.c.path()).string();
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
  // The target would lie inside C: but does not exist. The link still occupies the name, so the
  // lookup has to say blocked, not missing.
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

// Names in either case at the lengths around the eight bytes a lookup
// compares at a time, and names in code page 437.
TEST(Drives, FindsAnyNameInEitherCase) {
  TestDos t;
  // Lengths 1, 7, 8, 9, 15, 16 and 19 put the end of a name before, on and after the edge of a
  // group of eight. The last name has no form in code page 437 and must not disturb finding the
  // others.
  const char* hostNames[] = {"a", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmno", "abcdefghijklmnop",
                             "x.abcdefghijklmnopq", "Gr\xC3\xB6\xC3\x9F" "e.txt", "\xC3\xBC" "bung", "\xE6\x97\xA5.txt"};
  for (const char* name : hostNames) t.c.Write(std::string("d/") + name);
  struct Case {
    const char* path;
    std::string where;
  };
  // Without a colon, D is a directory below C:'s current one. ABCDEFGHIJ continues one host name
  // and begins two others, so it must match none of them. \x9A and \x81 are capital and small ü,
  // and both find the same file.
  const Case cases[] = {
      {"D\\A", "file d/a"},
      {"D\\ABCDEFG", "file d/abcdefg"},
      {"D\\ABCDEFGH", "file d/abcdefgh"},
      {"D\\ABCDEFGHI", "file d/abcdefghi"},
      {"D\\ABCDEFGHIJKLMNO", "file d/abcdefghijklmno"},
      {"D\\ABCDEFGHIJKLMNOP", "file d/abcdefghijklmnop"},
      {"D\\X.ABCDEFGHIJKLMNOPQ", "file d/x.abcdefghijklmnopq"},
      {"D\\ABCDEFGHIJ", "missing C:\\D\\ABCDEFGHIJ"},
      {"D\\GR\x99\xE1" "E.TXT", "file d/Gr\xC3\xB6\xC3\x9F" "e.txt"},  // ö folds to Ö; ß is itself
      {"D\\\x9A" "BUNG", "file d/\xC3\xBC" "bung"},
      {"D\\\x81" "BUNG", "file d/\xC3\xBC" "bung"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Where(t, c.path), c.where);
  }
}

// A directory of many lower-case names is read once and kept while it is
// unchanged; a change on the host or through DOS between two calls, in the
// same tick of the directory's time as the reading or not, is seen by the
// next call.
TEST(Drives, ChangesBetweenTwoCallsAreSeenAtOnce) {
  TestDos t;
  for (int i = 0; i < 2000; ++i) t.c.Write("many/file" + std::to_string(i) + ".dat");
  t.c.Write("many/old.txt", "old");
  ASSERT_EQ(t.dos.drives().ChangeDirectory("C:\\MANY"), DosError::None);
  Files& files = t.dos.files();
  // What a search and an open see of a name: its text, or "-" for nothing.
  const auto seen = [&](const char* name) {
    const bool found = t.dos.FindFirst(name, 0x37) == DosError::None;
    const Result<Handle> handle = files.Open(name, Access::Read);
    EXPECT_EQ(found, static_cast<bool>(handle)) << name;
    if (!handle) return std::string("-");
    std::string text = t.ReadAll(*handle);
    files.Close(*handle);
    return text;
  };
  const auto many = [&](const char* name) { return t.c.path() / "many" / name; };
  const auto write = [&](Handle handle, std::string_view text) {
    files.Write(handle, text);
    files.Close(handle);
  };

  EXPECT_EQ(seen("NEW.TXT"), "-");
  // Taken after a first lookup has read the directory, so the two hits that follow must leave the
  // count alone.
  const uint64_t listings = t.dos.drives().names().listings();
  EXPECT_EQ(seen("OLD.TXT"), "old");
  EXPECT_EQ(seen("FILE1999.DAT"), "");
  EXPECT_EQ(t.dos.drives().names().listings(), listings);  // not read again

  struct Step {
    const char* what;
    std::function<void()> change;
    std::vector<std::pair<const char*, std::string>> seen;
  };
  // The steps build on each other and must keep their order: new.txt from the first is deleted in
  // the third, and renamed.txt from the second changes its case in the fourth.
  const Step steps[] = {
      {"created on the host", [&] { t.c.Write("many/new.txt", "new"); }, {{"NEW.TXT", "new"}}},
      {"renamed on the host", [&] { std::filesystem::rename(many("old.txt"), many("renamed.txt")); },
       {{"OLD.TXT", "-"}, {"RENAMED.TXT", "old"}}},
      {"deleted on the host", [&] { std::filesystem::remove(many("new.txt")); }, {{"NEW.TXT", "-"}}},
      {"its case changed on the host", [&] { std::filesystem::rename(many("renamed.txt"), many("RENAMED.txt")); },
       {{"RENAMED.TXT", "old"}}},
      {"created through DOS", [&] { write(*files.Create("Made.Txt", 0), "dos"); }, {{"MADE.TXT", "dos"}}},
      {"renamed through DOS", [&] { EXPECT_EQ(files.Rename("MADE.TXT", "Moved.Txt"), DosError::None); },
       {{"MADE.TXT", "-"}, {"MOVED.TXT", "dos"}}},
      {"deleted through DOS", [&] { EXPECT_EQ(files.Delete("MOVED.TXT"), DosError::None); }, {{"MOVED.TXT", "-"}}},
      {"the directory replaced by another",
       [&] {
         // The current directory is C:\MANY by name, so the new host directory must answer from
         // now on; a listing kept from the old one would still show RENAMED.TXT.
         std::filesystem::rename(t.c.path() / "many", t.c.path() / "gone");
         t.c.Write("many/other.txt", "other");
       },
       {{"RENAMED.TXT", "-"}, {"OTHER.TXT", "other"}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Without this there might be no kept listing to go stale, and the check after the change
    // would prove little.
    for (const auto& [name, text] : step.seen) seen(name);  // the directory read before the change
    step.change();
    for (const auto& [name, text] : step.seen) EXPECT_EQ(seen(name), text) << name;
  }
}

TEST(Drives, CurrentDirectoryPerDrive) {
  TestDos t;
  t.c.Directory("work/src");
  TempDir d;
  d.Directory("lib");
  Drives& drives = t.dos.drives();
  ASSERT_TRUE(drives.Mount('D', d.path()));
  // Number 0 is the current drive, 3 is C: and 4 is D:. The result carries no drive letter or
  // leading backslash, so the root gives an empty string.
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
  // Asked by number, an unmounted drive is invalid; asked through a path, it is not ready.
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
  // Held by pointer so that the directory can go while the test runs. The drive itself stays
  // mounted, which is why DiskFree says not ready here and not invalid drive.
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
  // The host's space varies, so only bounds are checked; 64 sectors of 512 bytes make the largest
  // cluster 32768 bytes.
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
