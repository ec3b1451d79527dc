/*
 * Checks the file and drive calls against temporary host directories that stand for DOS drives C
 * and D. A test arranges directories, attributes or stamps through dos itself and then asks Files,
 * which answers -1 for yes and 0 for no, or an empty string where there is nothing to tell.
 * FindFirst has to come before FoundDate and FoundTime, which report on the entry it found.
 */
#include "services/files.h"

#include <gtest/gtest.h>

#include "tests/dos/fixture.h"

namespace services {
namespace {

struct FileServices : testing::Test, dos::TestDos {
  FileServices() {
    c.Directory("PB3/INC");
    c.Write("PB3/TEST.BAS", "x");
    dos.drives().Mount('D', d.path());
    d.Directory("WORK");
  }
  dos::TempDir d;
  // Declared before files, which is built from it and from the base class's dos; members are
  // constructed in the order of declaration.
  StringSpace strings;
  Files files{dos, strings};
};

TEST_F(FileServices, CurrentDriveAndDirectory) {
  EXPECT_EQ(files.CurDrive(), "C:");
  EXPECT_EQ(files.CurDir("C"), "\\");  // the root
  dos.drives().ChangeDirectory("\\PB3\\INC");
  EXPECT_EQ(files.CurDir("c"), "\\PB3\\INC\\");
  EXPECT_EQ(files.CurDir("C:\\ANYTHING"), "\\PB3\\INC\\");  // the first character names the drive
  EXPECT_EQ(files.CurDir("@"), "\\PB3\\INC\\");             // drive number 0: the current drive
  EXPECT_EQ(files.CurDir("d"), "\\");
  EXPECT_EQ(files.CurDir("Q"), "");  // not mounted
  EXPECT_EQ(files.CurDir("1"), "");
  EXPECT_EQ(files.CurDir(""), "");
  dos.drives().SetCurrentDrive('D');
  EXPECT_EQ(files.CurDrive(), "D:");
}

TEST_F(FileServices, DriveReady) {
  EXPECT_EQ(files.DriveReady("C"), -1);
  EXPECT_EQ(files.DriveReady("d:\\"), -1);
  EXPECT_EQ(files.DriveReady("A"), 0);  // not mounted: 0, and nothing asks
  EXPECT_EQ(files.DriveReady(""), 0);
}

TEST_F(FileServices, DirExistsLeavesEveryCurrentDirectory) {
  dos.drives().ChangeDirectory("C:\\PB3");
  // Gives D a current directory of its own while C stays the current drive, so a DirExists that
  // changed either would show up below.
  dos.drives().ChangeDirectory("D:\\WORK");
  // The count must be the same at the end: no case may draw on the screen, not even one that names
  // an unmounted drive.
  const uint64_t screen = machine.video().Generation();
  struct Case {
    const char* path;
    int exists;
  };
  const Case cases[] = {
      {"C:\\", -1},             // the root keeps its backslash
      {"\\", -1},
      {"C:\\PB3\\", -1},        // tests C:\PB3
      {"C:\\pb3\\inc", -1},
      {"INC", -1},              // relative to C:\PB3
      {"C:\\PB3\\TEST.BAS", 0}, // a file
      {"C:\\NONE", 0},
      {"D:\\WORK", -1},         // another drive
      {"D:..\\WORK\\", -1},
      {"  D:\\.", -1},         // the drive as DOS reads it, after the blanks
      {"A:\\", 0},              // not mounted
      {"1:\\X", 0},
      {"", 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    EXPECT_EQ(files.DirExists(test.path), test.exists);
    EXPECT_EQ(dos.drives().CurrentPath(), "C:\\PB3");
    EXPECT_EQ(files.CurDir("D"), "\\WORK\\");
  }
  EXPECT_EQ(machine.video().Generation(), screen);
}

TEST_F(FileServices, FindFirstRemembersTheEntryFound) {
  const auto file = c.Write("PB3/INC/STOCK.INC", "");
  // DOS packs a date as years since 1980, month and day in 7, 4 and 5 bits: 0x2CC6 holds 22, 6 and
  // 6, which is 6 June 2002. The top five bits of a time are the hour, so 0x5000 is 10:00.
  dos::host_files::SetModified(file, {0x2CC6, 0x5000});
  EXPECT_EQ(files.FoundDate(), 0);  // nothing found yet
  ASSERT_EQ(files.FindFirst("C:\\PB3\\INC\\stock.inc"), -1);
  EXPECT_EQ(files.FoundDate(), 0x2CC6);
  EXPECT_EQ(files.FoundTime(), 0x5000);
  EXPECT_EQ(DateText(files.FoundDate()), "06-06-02");
  EXPECT_EQ(files.FindFirst("C:\\PB3\\INC"), -1);  // directories are found too
  EXPECT_EQ(files.FindFirst("C:\\PB3\\NONE.INC"), 0);
  EXPECT_EQ(files.FindFirst("A:\\X.INC"), 0);
  ASSERT_EQ(dos.files().SetAttributes("C:\\PB3\\TEST.BAS", dos::attr::Hidden | dos::attr::System), dos::DosError::None);
  EXPECT_EQ(files.FindFirst("C:\\PB3\\TEST.BAS"), -1);
}

TEST_F(FileServices, FileStampReadsAndSetsThroughTheHandle) {
  const dos::Handle handle = *dos.files().Open("C:\\PB3\\TEST.BAS", dos::Access::ReadWrite);
  uint16_t date = 0x2CC6, time = 0x5000;
  files.FileStamp(handle, date, time, 1);
  // Cleared so that the values expected below can come from the read alone.
  date = time = 0;
  files.FileStamp(handle, date, time, 0x100);  // only the low byte of set counts
  EXPECT_EQ(date, 0x2CC6);
  EXPECT_EQ(time, 0x5000);
  dos.files().Close(handle);
  // The stamp set through the handle must still be there after Close, when the file is looked up
  // by name.
  ASSERT_EQ(files.FindFirst("C:\\PB3\\TEST.BAS"), -1);
  EXPECT_EQ(files.FoundDate(), 0x2CC6);
  uint16_t kept = 0x1234;
  files.FileStamp(3, kept, kept, 0);  // a standard device: nothing happens
  files.FileStamp(99, kept, kept, 0); // no such handle
  EXPECT_EQ(kept, 0x1234);
}

TEST_F(FileServices, ProgramPathComesFromTheEnvironment) {
  dos::Process kvx;
  kvx.environment.Set("PATH", "Z:\\");
  kvx.environment.Set("TEMP", "C:\\TMP");
  kvx.programPath = "C:\\MY TOOLS\\KVX.EXE";  // a host directory's name may hold a blank
  // Later changes to kvx show up without another SetProcess, so dos looks at this very object,
  // which must stay alive while ProgramPath is asked.
  dos.SetProcess(kvx);
  EXPECT_EQ(files.ProgramPath(), "C:\\MY TOOLS\\KVX.EXE");
  kvx.environment = {};
  kvx.programPath = "Z:\\KVX.EXE";
  EXPECT_EQ(files.ProgramPath(), "Z:\\KVX.EXE");
  kvx.programPath = "";  // development mode
  EXPECT_EQ(files.ProgramPath(), "");
}

TEST_F(FileServices, SplitPath) {
  struct Case {
    std::string path;
    int code;
    std::string drive, dir, name;
  };
  const Case cases[] = {
      {"C:\\PB3\\INC\\TEST.BAS", SplitDone, "C:", "\\PB3\\INC\\", "TEST.BAS"},
      {"TEST.BAS", SplitDone, "", "", "TEST.BAS"},
      {"c:", SplitDone, "c:", "", ""},
      {"D:\\", SplitDone, "D:", "\\", ""},
      {"d:x.swp", SplitDone, "d:", "", "x.swp"},
      {"\\TMP\\", SplitDone, "", "\\TMP\\", ""},
      {"1:\\X", SplitBadDrive, "", "", ""},
      {"", SplitEmpty, "", "", ""},
      {"C:\\" + std::string(62, 'X'), SplitDone, "C:", "\\", std::string(62, 'X')},  // 65 characters
      {"C:\\" + std::string(63, 'X'), SplitTooLong, "", "", ""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.path);
    // Preset so that a failing split is seen to empty all three.
    std::string drive = "old", dir = "old", name = "old";
    EXPECT_EQ(files.SplitPath(test.path, drive, dir, name), test.code);
    EXPECT_EQ(drive, test.drive);
    EXPECT_EQ(dir, test.dir);
    EXPECT_EQ(name, test.name);
  }
}

TEST_F(FileServices, SplitPathWithoutStringSpace) {
  strings.SetBudget(8);
  // The parts are built in the order drive, directory, name: 2 + 5 characters fit in the budget of
  // 8, but the name's 8 more do not.
  std::string drive, dir, name;
  EXPECT_EQ(files.SplitPath("C:\\PB3\\TEST.BAS", drive, dir, name), SplitNoSpace);
  EXPECT_EQ(drive, "C:");
  EXPECT_EQ(dir, "\\PB3\\");
  EXPECT_EQ(name, "");  // not yet built
}

}  // namespace
}  // namespace services
