/*
 * Drives the DOS file layer through its handle calls and compares the results with what the host
 * directory holds. Each test builds a fresh DOS whose drive C: is a temporary directory, puts host
 * files there directly, works on them by DOS names and reads the host side back. The groups cover
 * handles and read-ahead, creation, renaming and symlinks, attributes kept in host permissions and
 * extended attributes, time stamps, malformed paths and injected faults. Steps within a test build
 * on each other: positions, open handles and file contents carry over from one expectation to the
 * next.
 */
#include "platform/dos/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <ctime>

#include "tests/dos/fixture.h"

namespace dos {
namespace {

// The text is 19 bytes, 10 for the first line and 9 for the second with their CR LF. Host and DOS
// names differ in letter case, yet the open finds the file.
TEST(Files, OpenReadSeekWriteAndClose) {
  TestDos t;
  t.c.Write("work/app.bas", "SUB Draw\r\nEND SUB\r\n");
  Files& files = t.dos.files();
  const Result<Handle> handle = files.Open("C:\\WORK\\APP.BAS", Access::ReadWrite);
  ASSERT_TRUE(handle);
  EXPECT_EQ(*handle, 5);  // the first after the standard devices
  EXPECT_EQ(*files.Length(*handle), 19u);
  EXPECT_EQ(t.ReadAll(*handle), "SUB Draw\r\nEND SUB\r\n");
  // ReadAll has left the position at the end, so the seek brings it back to byte 4, the "D" of
  // "Draw".
  EXPECT_EQ(*files.Seek(*handle, 4, SeekFrom::Start), 4u);
  EXPECT_EQ(*files.Write(*handle, "Plot"), 4u);
  // The write ended at 8, and 8 - 4 is 4 again. A position that did not move with the write would
  // give 0 here.
  EXPECT_EQ(*files.Seek(*handle, -4, SeekFrom::Current), 4u);
  char word[4];
  EXPECT_EQ(*files.Read(*handle, word), 4u);  // the write is seen, not the old read-ahead
  EXPECT_EQ(std::string_view(word, 4), "Plot");
  EXPECT_EQ(*files.Seek(*handle, 0, SeekFrom::End), 19u);
  // 19 - 20 would lie before the first byte, so the seek is refused.
  EXPECT_EQ(files.Seek(*handle, -20, SeekFrom::End).error(), DosError::InvalidFunction);
  EXPECT_EQ(files.Close(*handle), DosError::None);
  // A number that has been closed is an invalid handle from then on, until an open hands it out
  // again.
  EXPECT_EQ(files.Close(*handle), DosError::InvalidHandle);
  EXPECT_EQ(t.c.Read("work/app.bas"), "SUB Plot\r\nEND SUB\r\n");
}

TEST(Files, ReadsAheadSoThatReadersNeedNoCallPerByte) {
  TestDos t;
  // The "y" is the first byte past one full buffer, so it shows whether the second fetch begins
  // exactly where the first ended.
  std::string text(Files::BufferSize + 100, 'x');
  text[Files::BufferSize] = 'y';
  t.c.Write("big.txt", text);
  Files& files = t.dos.files();
  const Handle handle = *files.Open("BIG.TXT", Access::Read);
  char first;
  ASSERT_EQ(*files.Read(handle, std::span(&first, 1)), 1u);
  const std::string_view rest = *files.ReadBuffered(handle);  // what the first read fetched
  // Reading one byte fetched a whole buffer. ReadBuffered hands out what is left of it, one byte
  // less than BufferSize, and counts it as read.
  EXPECT_EQ(rest.size(), Files::BufferSize - 1);
  const std::string_view next = *files.ReadBuffered(handle);
  EXPECT_EQ(next, "y" + std::string(99, 'x'));
  // An empty view without an error marks the end of the file.
  EXPECT_TRUE(files.ReadBuffered(handle)->empty());
  // One byte more than the file holds, so the count returned has to come from the file's end and
  // not from the size asked for.
  std::string all(text.size() + 1, '\0');
  ASSERT_TRUE(files.Seek(handle, 0, SeekFrom::Start));
  EXPECT_EQ(*files.Read(handle, all), text.size());  // a large read goes straight through
  EXPECT_EQ(all.substr(0, text.size()), text);
}

// Two kinds of refusal are told apart here: AccessDenied for something that exists but may not be
// used so, and the not-found errors for names that lead nowhere. A missing file gives
// FileNotFound, a missing directory on the way PathNotFound.
TEST(Files, AccessIsChecked) {
  TestDos t;
  t.c.Write("a.txt", "abc");
  t.c.Directory("dir");
  Files& files = t.dos.files();
  const Handle reading = *files.Open("A.TXT", Access::Read);
  EXPECT_EQ(files.Write(reading, "x").error(), DosError::AccessDenied);
  // The same file may be open twice, and each handle keeps its own access.
  const Handle writing = *files.Open("A.TXT", Access::Write);
  char byte;
  EXPECT_EQ(files.Read(writing, std::span(&byte, 1)).error(), DosError::AccessDenied);
  EXPECT_EQ(files.Open("DIR", Access::Read).error(), DosError::AccessDenied);
  EXPECT_EQ(files.Open("NONE.TXT", Access::Read).error(), DosError::FileNotFound);
  EXPECT_EQ(files.Open("NODIR\\A.TXT", Access::Read).error(), DosError::PathNotFound);
  EXPECT_EQ(files.Open("*.TXT", Access::Read).error(), DosError::FileNotFound);
  EXPECT_EQ(files.Read(19, std::span(&byte, 1)).error(), DosError::InvalidHandle);
  EXPECT_EQ(files.Read(20, std::span(&byte, 1)).error(), DosError::InvalidHandle);
  // Handles 5 and 6 are taken and the failed opens above used up none, so the loop fills every
  // number from 7 to MaxHandles - 1. One lost to a failed open would make the loop run out early.
  for (int i = 7; i < static_cast<int>(MaxHandles); ++i) ASSERT_TRUE(files.Open("A.TXT", Access::Read));
  EXPECT_EQ(files.Open("A.TXT", Access::Read).error(), DosError::TooManyOpenFiles);
}

TEST(Files, StandardDevices) {
  TestDos t;
  Files& files = t.dos.files();
  // The count covers all 7 bytes, CR and LF too. The text lands at offset 0 of the video segment
  // and the line end moves the cursor from row 0 to row 1.
  EXPECT_EQ(*files.Write(handle::StdOut, "HELLO\r\n"), 7u);
  EXPECT_EQ(t.machine.video().Read(pc::ColourSegment, 0), 'H');
  EXPECT_EQ(t.machine.video().CursorPosition(0).row, 1);
  // Printer output is reported as fully written although the text goes nowhere.
  EXPECT_EQ(*files.Write(handle::StdPrn, "lost"), 4u);
  char byte;
  // Zero bytes without an error is how the auxiliary device reports that it has nothing to give.
  EXPECT_EQ(*files.Read(handle::StdAux, std::span(&byte, 1)), 0u);
  EXPECT_EQ(files.GetStamp(handle::StdOut).error(), DosError::InvalidFunction);
}

TEST(Files, StandardInputReadsATypedLine) {
  TestDos t;
  // The low byte of each key is its character: 0x1E61 gives 0x61, "a". All keys are queued before
  // the read, which takes them up to Enter as one edited line.
  for (uint16_t key : {0x1E61, 0x3062, 0x0E08, 0x2E63, 0x1C0D}) t.machine.PressKey({key, 0});  // a b Backspace c Enter
  char bytes[3];
  Files& files = t.dos.files();
  // Backspace removes the "b", and Enter ends the line with CR LF, so the line is "ac\r\n", 4
  // bytes. The buffer takes 3, and the fourth waits for the next read.
  ASSERT_EQ(*files.Read(handle::StdIn, bytes), 3u);
  EXPECT_EQ(std::string_view(bytes, 3), "ac\r");
  ASSERT_EQ(*files.Read(handle::StdIn, bytes), 1u);  // the rest of the line
  EXPECT_EQ(bytes[0], '\n');
  EXPECT_EQ(t.machine.video().Read(pc::ColourSegment, 0), 'a');  // echoed
  // Each screen cell takes two bytes, character and attribute, so offset 2 is the second column.
  // The "c" stands there because Backspace also took the "b" off the screen.
  EXPECT_EQ(t.machine.video().Read(pc::ColourSegment, 2), 'c');
}

TEST(Files, CreateEmptiesOrMakesAFile) {
  TestDos t;
  t.c.Write("old.txt", "old contents");
  Files& files = t.dos.files();
  // Create on an existing name empties that file, whereas CreateNew refuses it. The check for an
  // existing name ignores letter case.
  const Handle old = *files.Create("OLD.TXT", 0);
  EXPECT_EQ(*files.Length(old), 0u);
  files.Close(old);
  EXPECT_EQ(t.c.Read("old.txt"), "");  // the host name kept
  EXPECT_EQ(files.CreateNew("old.txt", 0).error(), DosError::FileExists);
  const Handle made = *files.CreateNew("NEW.TXT", 0);
  files.Write(made, "new");
  files.Close(made);
  EXPECT_EQ(t.c.Read("NEW.TXT"), "new");
  EXPECT_EQ(files.Create("NODIR\\X.TXT", 0).error(), DosError::PathNotFound);
  // A directory cannot be made through Create, so its attribute is refused.
  EXPECT_EQ(files.Create("X.TXT", attr::Directory).error(), DosError::AccessDenied);
}

// The attribute binds later opens, not the handle that Create returns. Otherwise a program could
// not fill a read-only file it has just made.
TEST(Files, AReadOnlyFileCreatedStillWritesThroughItsHandle) {
  TestDos t;
  Files& files = t.dos.files();
  const Handle handle = *files.Create("SWAP.$$$", attr::ReadOnly | attr::Hidden);
  EXPECT_EQ(*files.Write(handle, "image"), 5u);
  files.Close(handle);
  // Archive was not asked for, but a file newly made and written carries it.
  EXPECT_EQ(*files.GetAttributes("SWAP.$$$"), attr::ReadOnly | attr::Hidden | attr::Archive);
  EXPECT_EQ(files.Open("SWAP.$$$", Access::Write).error(), DosError::AccessDenied);
  // Create would empty the file, so read-only stops it just as it stops a write or a delete.
  EXPECT_EQ(files.Create("SWAP.$$$", 0).error(), DosError::AccessDenied);
  EXPECT_EQ(files.Delete("SWAP.$$$"), DosError::AccessDenied);
  EXPECT_EQ(t.c.Read("SWAP.$$$"), "image");
}

// A write of zero bytes sets the file's length to the current position, in either direction: from
// 10 down to 4, then from 4 up to 65536.
TEST(Files, WritingNothingEndsTheFileAtThePosition) {
  TestDos t;
  t.c.Write("f.dat", "0123456789");
  Files& files = t.dos.files();
  const Handle handle = *files.Open("F.DAT", Access::ReadWrite);
  files.Seek(handle, 4, SeekFrom::Start);
  EXPECT_EQ(*files.Write(handle, ""), 0u);
  EXPECT_EQ(*files.Length(handle), 4u);
  // Seeking past the end is allowed and changes no length by itself. The empty write that follows
  // does.
  files.Seek(handle, 65536, SeekFrom::Start);  // reserves the room, as a swap file does
  EXPECT_EQ(*files.Write(handle, ""), 0u);
  EXPECT_EQ(*files.Length(handle), 65536u);
  files.Close(handle);
  struct stat info {};
  ASSERT_EQ(stat((t.c.path() / "f.dat").c_str(), &info), 0);
  // st_blocks counts units of 512 bytes. A file that was merely lengthened would be sparse and
  // show far fewer, so this tells whether disk space was really set aside.
  EXPECT_GE(info.st_blocks * 512, 65536);
}

// A link whose target lies outside the drive acts as missing for open, delete and rename. Its name
// is still taken, though: CreateNew reports it as existing, and Create is denied.
TEST(Files, SymlinksLeadingOutsideAreNeitherReadNorWrittenThrough) {
  TestDos t;
  TempDir elsewhere;
  const auto secret = elsewhere.Write("secret.txt", "keep");
  std::filesystem::create_symlink(secret, t.c.path() / "link.txt");
  Files& files = t.dos.files();
  EXPECT_EQ(files.Open("LINK.TXT", Access::Read).error(), DosError::FileNotFound);
  EXPECT_EQ(files.Create("LINK.TXT", 0).error(), DosError::AccessDenied);
  EXPECT_EQ(files.CreateNew("LINK.TXT", 0).error(), DosError::FileExists);
  EXPECT_EQ(files.Delete("LINK.TXT"), DosError::FileNotFound);
  EXPECT_EQ(files.Rename("LINK.TXT", "X.TXT"), DosError::FileNotFound);
  t.c.Write("mine.txt", "mine");
  // Even with replacement allowed, the link may not be the target of a rename.
  EXPECT_EQ(files.Rename("MINE.TXT", "LINK.TXT", true), DosError::AccessDenied);
  EXPECT_EQ(elsewhere.Read("secret.txt"), "keep");
}

// The renames run in sequence on one file, and every refused one has to leave app.bas where it is
// for the next. The third argument of Rename allows an existing target to be replaced.
TEST(Files, RenameAndDelete) {
  TestDos t;
  t.c.Write("app.bas", "new text");
  t.c.Write("App.Bak", "old");
  t.c.Directory("sub");
  TempDir d;
  ASSERT_TRUE(t.dos.drives().Mount('D', d.path()));
  Files& files = t.dos.files();
  EXPECT_EQ(files.Rename("APP.BAS", "APP.BAK"), DosError::AccessDenied);  // DOS keeps an existing file
  EXPECT_EQ(files.Rename("APP.BAS", "D:\\APP.BAS"), DosError::NotSameDevice);
  EXPECT_EQ(files.Rename("APP.BAS", "NODIR\\APP.BAS"), DosError::PathNotFound);
  EXPECT_EQ(files.Rename("APP.BAS", "APP.BAK", true), DosError::None);
  EXPECT_EQ(t.c.Read("App.Bak"), "new text");  // replaced, under its host name
  EXPECT_FALSE(std::filesystem::exists(t.c.path() / "app.bas"));
  // The moved file takes the letter case given in the call, since there is no host name to keep at
  // the target.
  EXPECT_EQ(files.Rename("APP.BAK", "SUB\\Moved.Bas"), DosError::None);
  EXPECT_EQ(t.c.Read("sub/Moved.Bas"), "new text");
  // Compared without letter case the target is the source file itself, so it must not count as an
  // existing file that blocks the rename.
  EXPECT_EQ(files.Rename("SUB\\MOVED.BAS", "SUB\\MOVED.bas"), DosError::None);  // a change of letter case
  EXPECT_EQ(t.c.Read("sub/MOVED.bas"), "new text");
  // A directory is not deleted through Delete, even an existing one named correctly.
  EXPECT_EQ(files.Delete("SUB"), DosError::AccessDenied);
  EXPECT_EQ(files.Delete("SUB\\MOVED.BAS"), DosError::None);
  EXPECT_EQ(files.Delete("SUB\\MOVED.BAS"), DosError::FileNotFound);
  EXPECT_TRUE(std::filesystem::is_empty(t.c.path() / "sub"));
}

TEST(Attributes, ReadOnlyIsTheHostWritePermission) {
  TestDos t;
  const auto file = t.c.Write("ro.txt", "x");
  Files& files = t.dos.files();
  // Read permission alone, without any write bit, is what makes the file read-only to DOS. Archive
  // shows up because no attributes have been stored for it.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_EQ(*files.GetAttributes("RO.TXT"), attr::ReadOnly | attr::Archive);
  EXPECT_EQ(files.Open("RO.TXT", Access::ReadWrite).error(), DosError::AccessDenied);
  EXPECT_TRUE(files.Open("RO.TXT", Access::Read));
  EXPECT_EQ(files.SetAttributes("RO.TXT", attr::Archive), DosError::None);
  EXPECT_NE(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
  // Going back to read-only has to drop the write permission given above while leaving the group's
  // read permission alone, so the whole set of bits is compared.
  EXPECT_EQ(files.SetAttributes("RO.TXT", attr::ReadOnly), DosError::None);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
}

// A file without the extended attribute reads as Archive, or as Hidden and Archive if its name
// begins with a dot. A value is stored when the attributes differ from that default, and setting
// the default removes it again.
TEST(Attributes, HiddenSystemAndArchiveLiveInAnExtendedAttribute) {
  TestDos t;
  const auto file = t.c.Write("kvx.exe", "MZ");
  t.c.Write(".hidden", "");
  t.c.Directory("dir");
  Files& files = t.dos.files();
  EXPECT_EQ(*files.GetAttributes(".HIDDEN"), attr::Hidden | attr::Archive);  // a dot-file reads as hidden
  EXPECT_EQ(*files.GetAttributes("DIR"), attr::Directory);
  // The root has no directory entry, so there are no attributes to report.
  EXPECT_EQ(files.GetAttributes("C:\\").error(), DosError::FileNotFound);
  EXPECT_EQ(files.SetAttributes("KVX.EXE", attr::Hidden | attr::System), DosError::None);
  EXPECT_EQ(*files.GetAttributes("KVX.EXE"), attr::Hidden | attr::System);
  // With a null buffer and size 0, getxattr returns the size of the value, or -1 when there is
  // none. A positive result therefore means that it is present.
  EXPECT_GT(getxattr(file.c_str(), "user.korvex.attributes", nullptr, 0), 0);
  TestDos later;  // another session over the same directory
  // The new session starts with a C: of its own. Mounting again puts the first session's directory
  // in its place, so whatever it reads there must have come from the disk.
  ASSERT_TRUE(later.dos.drives().Mount('C', t.c.path()));
  EXPECT_EQ(*later.dos.files().GetAttributes("KVX.EXE"), attr::Hidden | attr::System);
  EXPECT_EQ(files.SetAttributes("KVX.EXE", attr::Archive), DosError::None);  // the default removes it
  EXPECT_LT(getxattr(file.c_str(), "user.korvex.attributes", nullptr, 0), 0);
  EXPECT_EQ(files.SetAttributes("DIR", attr::Directory), DosError::AccessDenied);
  EXPECT_EQ(files.SetAttributes("KVX.EXE", attr::Volume), DosError::AccessDenied);
}

// Hidden is set first without Archive, because a file with the default attributes would show the
// bit from the start.
TEST(Attributes, WritingSetsTheArchiveBit) {
  TestDos t;
  t.c.Write("kvx.exe", "MZ");
  Files& files = t.dos.files();
  ASSERT_EQ(files.SetAttributes("KVX.EXE", attr::Hidden), DosError::None);
  Handle handle = *files.Open("KVX.EXE", Access::ReadWrite);
  files.Close(handle);
  EXPECT_EQ(*files.GetAttributes("KVX.EXE"), attr::Hidden);  // reading alone leaves it
  handle = *files.Open("KVX.EXE", Access::ReadWrite);
  // The bytes are the ones already there: the write itself sets the bit, not a change in contents.
  // Hidden has to survive it.
  files.Write(handle, "MZ");
  files.Close(handle);
  EXPECT_EQ(*files.GetAttributes("KVX.EXE"), attr::Hidden | attr::Archive);
}

TEST(Attributes, WithoutExtendedAttributesTheSessionKeepsThem) {
  // The option switches extended attributes off for the mount, so Hidden has to be remembered in
  // memory.
  TestDos t(MountOptions{false});
  const auto file = t.c.Write("swap.$$$", "");
  Files& files = t.dos.files();
  ASSERT_EQ(files.SetAttributes("SWAP.$$$", attr::Hidden), DosError::None);
  EXPECT_EQ(*files.GetAttributes("SWAP.$$$"), attr::Hidden);
  EXPECT_LT(getxattr(file.c_str(), "user.korvex.attributes", nullptr, 0), 0);
  // What is remembered belongs to the file and has to move with it to the new name.
  ASSERT_EQ(files.Rename("SWAP.$$$", "SWAP.OLD"), DosError::None);
  EXPECT_EQ(*files.GetAttributes("SWAP.OLD"), attr::Hidden);
  ASSERT_EQ(files.Delete("SWAP.OLD"), DosError::None);
  // Made on the host behind DOS's back, under the name just deleted. Had the delete left its entry
  // behind, this file would read as Hidden.
  t.c.Write("swap.old", "");
  EXPECT_EQ(*files.GetAttributes("SWAP.OLD"), attr::Archive);  // a new file starts afresh
}

// Local time as TZ gives it, for the length of a test.
class TimeZone {
 public:
  // The old value is copied into a string because setenv may overwrite or move what getenv pointed
  // to. TZ belongs to the whole process, and tzset makes the C library take up the change.
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // A variable that was not set before is removed rather than set to something, so later tests see
  // the environment as it was.
  ~TimeZone() {
    if (old_) setenv("TZ", old_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  // Holds no value when TZ was not set at all, which is different from being set to an empty text.
  std::optional<std::string> old_;
};

// The date packs years since 1980, month and day: 0x5865 is 44, 3 and 5. The time packs hour,
// minute and half the seconds: 0x70E4 is 14, 7 and 4, so second 9 comes back as 8.
TEST(Stamps, HostTimeInLocalTimeAtTwoSeconds) {
  struct Case {
    const char* zone;
    std::time_t time;
    Stamp stamp;
  };
  // In a TZ value the sign counts westwards, so "CET-1" is one hour ahead of UTC. Times outside
  // the range a stamp can hold are moved to its nearest end, 1980-01-01 00:00:00 or 2107-12-31
  // 23:59:58.
  const Case cases[] = {
      {"UTC0", 1709647629, {0x5865, 0x70E4}},   // 2024-03-05 14:07:09 -> :08
      {"CET-1", 1709647629, {0x5865, 0x78E4}},  // 15:07:08 there
      {"UTC0", 315532800, {0x0021, 0x0000}},    // 1980-01-01, DOS's first day
      {"UTC0", 0, {0x0021, 0x0000}},            // before it
      {"UTC0", 4354819200, {0xFF9F, 0xBF7D}},   // 2108-01-01: the last DOS second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    // Has to be in place before the conversion, and puts TZ back at the end of each round.
    TimeZone zone(c.zone);
    EXPECT_EQ(ToDosStamp(c.time), c.stamp);
  }
  TimeZone zone("CET-1");
  // One less than the time converted above: the odd second was lost in packing.
  EXPECT_EQ(FromDosStamp({0x5865, 0x78E4}), 1709647628);
}

// A host write gives a file a new modification time. A stamp set through the handle has to win
// over that, even when the write comes after it.
TEST(Stamps, SetThroughTheHandleAndKeptThroughTheClose) {
  TestDos t;
  const auto file = t.c.Write("kvx.exe", std::string(300, 'x'));
  Files& files = t.dos.files();
  const Stamp delivered{0x2CC6, 0x5000};  // 2002-06-06 10:00:00
  Handle handle = *files.Open("KVX.EXE", Access::ReadWrite);
  ASSERT_EQ(files.SetStamp(handle, delivered), DosError::None);
  EXPECT_EQ(*files.GetStamp(handle), delivered);
  files.Seek(handle, 100, SeekFrom::Start);
  files.Write(handle, "settings");  // after the stamp was set
  files.Close(handle);
  // The search reads the stamp from the directory after the close, so this checks what reached the
  // host and not what the handle remembered.
  ASSERT_EQ(t.dos.FindFirst("KVX.EXE", 0x37), DosError::None);
  EXPECT_EQ(t.dos.dta().found.stamp, delivered);
  handle = *files.Open("KVX.EXE", Access::Read);
  EXPECT_EQ(*files.GetStamp(handle), delivered);
}

TEST(Stamps, ASaveKeepsDateTimeAndReadOnlyAndSetsTheArchiveBit) {
  // As the settings record is saved into a read-only program file.
  TestDos t;
  const auto file = t.c.Write("kvx.exe", std::string(600, 'x'));
  Files& files = t.dos.files();
  ASSERT_EQ(files.SetAttributes("KVX.EXE", attr::ReadOnly), DosError::None);
  const Stamp before{0x2CC6, 0x5000};
  // Sets the host time directly, without a handle, so the file starts with a known old stamp.
  host_files::SetModified(file, before);
  const uint8_t attributes = *files.GetAttributes("KVX.EXE") | attr::Archive;
  // Read-only has to go first, since opening for writing would be denied. It comes back after the
  // close, from the attributes saved above.
  ASSERT_EQ(files.SetAttributes("KVX.EXE", attributes & ~attr::ReadOnly), DosError::None);
  const Handle handle = *files.Open("KVX.EXE", Access::ReadWrite);
  // Taken before the write, which would change the time, and set again after it.
  const Stamp stamp = *files.GetStamp(handle);
  files.Seek(handle, 512, SeekFrom::Start);
  // The record runs from 512 to 512 + 224 = 736. It overwrites the last 88 of the 600 bytes and
  // lengthens the file by 136.
  files.Write(handle, std::string(224, 's'));
  files.SetStamp(handle, stamp);
  files.Close(handle);
  ASSERT_EQ(files.SetAttributes("KVX.EXE", attributes), DosError::None);
  EXPECT_EQ(*files.GetAttributes("KVX.EXE"), attr::ReadOnly | attr::Archive);
  ASSERT_EQ(t.dos.FindFirst("KVX.EXE", 0x37), DosError::None);
  EXPECT_EQ(t.dos.dta().found.stamp, before);
  EXPECT_EQ(t.dos.dta().found.size, 736u);
  EXPECT_EQ(t.c.Read("kvx.exe").substr(512), std::string(224, 's'));
}

// Paths of every bad shape open nothing, create nothing but what lies on
// the drive, and find only what a search may.
TEST(Files, PathsOfEveryBadShape) {
  TestDos t;
  t.c.Write("A.TXT", "a");
  std::string deep = "C:";
  while (deep.size() < 300) deep += "\\DIR";
  struct Case {
    std::string path;
    DosError open, create;
    // True where a search finds something although an open may fail, as with a wildcard in the
    // last name.
    bool found = false;
  };
  // A wildcard in the last name is a valid search but names no file to open or create; in a
  // directory name it is a bad path for all three. The last row gives its length, 11, so that the
  // NUL and the text behind it get into the string.
  const Case cases[] = {
      {"C:\\" + std::string(300, 'N') + ".TXT", DosError::FileNotFound, DosError::PathNotFound},  // a name the host cannot hold
      {deep + "\\A.TXT", DosError::PathNotFound, DosError::PathNotFound},
      {"Q:\\A.TXT", DosError::NotReady, DosError::NotReady},
      {"*.TXT", DosError::FileNotFound, DosError::FileNotFound, true},
      {"A?.TXT", DosError::FileNotFound, DosError::FileNotFound, true},
      {"*\\A.TXT", DosError::PathNotFound, DosError::PathNotFound},
      {"A<B.TXT", DosError::PathNotFound, DosError::PathNotFound},
      {"1:\\A.TXT", DosError::InvalidDrive, DosError::InvalidDrive},
      {std::string("A.TXT\0\\..\\B", 11), DosError::None, DosError::None, true},  // the NUL ends the path: A.TXT
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 40));
    const Result<Handle> opened = t.dos.files().Open(c.path, Access::Read);
    // A successful result has the error None, so a single comparison serves both outcomes.
    EXPECT_EQ(opened.error(), c.open);
    if (opened) t.dos.files().Close(*opened);
    const Result<Handle> created = t.dos.files().Create(c.path, 0);
    EXPECT_EQ(created.error(), c.create);
    if (created) t.dos.files().Close(*created);
    EXPECT_EQ(t.dos.FindFirst(c.path, 0x37) == DosError::None, c.found);
  }
  // ".." stops at the root: the file is made on the drive, not above it.
  ASSERT_TRUE(t.dos.files().Create("..\\..\\UP.TXT", 0));
  EXPECT_TRUE(std::filesystem::exists(t.c.path() / "UP.TXT"));
  std::vector<std::string> names;
  // The iterator gives names in no set order, hence the sort. Just two names also shows that no
  // failed create left a file behind.
  for (const auto& entry : std::filesystem::directory_iterator(t.c.path())) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A.TXT", "UP.TXT"}));
  EXPECT_EQ(t.c.Read("A.TXT"), "");  // created over: emptied, as Create does
}

// Fail names the kind of call, the error, which call from now on is hit (the first by default),
// whether later ones fail too, and for a write how many bytes get through first.
TEST(Faults, TheArmedCallFailsOnceOrFromThenOn) {
  TestDos t;
  t.c.Write("a.txt", "abc");
  Files& files = t.dos.files();
  FaultInjection& faults = files.faults();
  // With 2 the first open passes and the second fails.
  faults.Fail(FileCall::Open, DosError::NotReady, 2);
  const Result<Handle> first = files.Open("A.TXT", Access::ReadWrite);
  ASSERT_TRUE(first);
  EXPECT_EQ(files.Create("B.TXT", 0).error(), DosError::NotReady);  // a create is an open
  // The fault strikes before the host is touched, so the refused create leaves no file.
  EXPECT_FALSE(std::filesystem::exists(t.c.path() / "B.TXT"));
  EXPECT_TRUE(files.Open("A.TXT", Access::Read));  // once only

  char byte;
  // Fails from the first read on until Clear is called. ReadBuffered counts as a read too.
  faults.Fail(FileCall::Read, DosError::GeneralFailure, 1, true);
  // The 9 stands in for an error, so a failed read could not pass for zero bytes.
  EXPECT_EQ(files.Read(handle::StdAux, std::span(&byte, 1)).value_or(9), 0u);  // devices do not count
  EXPECT_EQ(files.Read(*first, std::span(&byte, 1)).error(), DosError::GeneralFailure);
  EXPECT_EQ(files.ReadBuffered(*first).error(), DosError::GeneralFailure);
  faults.Clear();
  // The failed reads did not move the position, so the whole text is still to come. Afterwards the
  // position is 3, where the writes below begin.
  EXPECT_EQ(*files.ReadBuffered(*first), "abc");

  faults.Fail(FileCall::Write, DosError::DiskFull);
  EXPECT_EQ(files.Write(*first, "x").error(), DosError::DiskFull);
  EXPECT_EQ(t.c.Read("a.txt"), "abc");  // nothing was written
  // Two of the four bytes get through: "de" follows "abc", and the error is still returned.
  faults.Fail(FileCall::Write, DosError::DiskFull, 1, false, 2);
  EXPECT_EQ(files.Write(*first, "defg").error(), DosError::DiskFull);
  EXPECT_EQ(t.c.Read("a.txt"), "abcde");  // a disk that filled up on the way
  // Length counts as a seek when called by itself, so it is the second call and fails. The third
  // passes again, as the fault strikes once.
  faults.Fail(FileCall::Seek, DosError::InvalidHandle, 2);
  EXPECT_EQ(*files.Seek(*first, 0, SeekFrom::End), 5u);  // the length a seek to the end takes is no second call
  EXPECT_EQ(files.Length(*first).error(), DosError::InvalidHandle);
  EXPECT_EQ(*files.Seek(*first, 1, SeekFrom::Start), 1u);
}

}  // namespace
}  // namespace dos
