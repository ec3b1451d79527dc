#include "analysis/scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/dos/fixture.h"

namespace analysis {
namespace {

// Drive C: with the DOS services the scanner uses, and the tables it fills
// from one scan to the next, as the resident program keeps them.
struct ScanFixture {
  dos::TestDos pc;
  services::StringSpace strings;
  services::Files files{pc.dos, strings};
  Tables tables;
  std::vector<std::string> reported;  // "beep", then the message box's two lines

  bool Scan(ScanSettings settings) {
    const ScanReporter reporter{
        .errorBeep = [this] { reported.push_back("beep"); },
        .msgOk = [this](std::string_view line1,
                        std::string_view line2) { reported.push_back(std::string(line1) + "|" + std::string(line2)); },
    };
    return ScanSource(pc.dos, files, settings, tables, reporter);
  }
  std::vector<std::string> Procedures() const {
    std::vector<std::string> names;
    for (int number = 1; number <= tables.procedureCount(); ++number) names.push_back(ProcedureName(tables.procedure(number)));
    return names;
  }
};

ScanSettings MainProgram(std::string_view name) {
  return {.EditorFileName = name, .IncludeDisplay = true};
}

TEST(ScanSource, AFileThatCannotBeOpenedIsReportedAndChangesNothing) {
  ScanFixture scan;
  scan.pc.c.Write("APP.BAS", "$INCLUDE \"A.INC\"\r\nSUB Draw\r\n");
  scan.pc.c.Directory("SRC");
  ASSERT_TRUE(scan.Scan(MainProgram("C:\\APP.BAS")));
  const std::string longName = "C:\\" + std::string(300, 'A') + ".BAS";
  for (const std::string& name : {std::string("C:\\GONE.BAS"), std::string("C:\\SRC"), std::string("Q:\\APP.BAS"),
                                  std::string(""), std::string("C:\\*.BAS"), std::string("C:\\A?P.BAS"), longName,
                                  std::string("C:\\SRC\\..\\..\\..\\GONE.BAS"), std::string("C:\\APP.BAS\\X")}) {
    SCOPED_TRACE(name);
    scan.reported.clear();
    EXPECT_FALSE(scan.Scan(MainProgram(name)));
    EXPECT_EQ(scan.reported, (std::vector<std::string>{"beep", name + "|Impossible to open file."}));
    EXPECT_EQ(scan.Procedures(), std::vector<std::string>{"Draw"});
    EXPECT_EQ(scan.tables.includeCount(), 2);
    EXPECT_EQ(scan.tables.mainFileName(), "C:\\APP.BAS");
  }
}

// The reading failing part way changes the tables as little as the opening
// failing: what was read is not a list of the file.
TEST(ScanSource, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  struct Case {
    const char* what;
    dos::FileCall call;
    dos::DosError error;
    int nth;
  };
  const Case cases[] = {
      {"unreadable", dos::FileCall::Open, dos::DosError::AccessDenied, 1},
      {"its drive gone", dos::FileCall::Open, dos::DosError::NotReady, 1},
      {"the first read", dos::FileCall::Read, dos::DosError::GeneralFailure, 1},
      {"a read past the first read-ahead", dos::FileCall::Read, dos::DosError::GeneralFailure, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScanFixture scan;
    scan.pc.c.Write("APP.BAS", "$INCLUDE \"A.INC\"\r\nSUB Draw\r\n");
    ASSERT_TRUE(scan.Scan(MainProgram("C:\\APP.BAS")));
    std::string text;
    while (text.size() <= dos::Files::BufferSize) text += "SUB Other\r\n$INCLUDE \"B.INC\"\r\n";
    scan.pc.c.Write("APP.BAS", text);
    scan.reported.clear();
    scan.pc.dos.files().faults().Fail(c.call, c.error, c.nth);
    EXPECT_FALSE(scan.Scan(MainProgram("C:\\APP.BAS")));
    EXPECT_EQ(scan.reported, (std::vector<std::string>{"beep", "C:\\APP.BAS|Impossible to open file."}));
    EXPECT_EQ(scan.Procedures(), std::vector<std::string>{"Draw"});
    EXPECT_EQ(scan.tables.includeCount(), 2);
    EXPECT_EQ(scan.tables.includeName(2), "A.INC");
    // The file was closed all the same.
    EXPECT_EQ(scan.pc.dos.files().Open("C:\\APP.BAS", dos::Access::Read).value_or(0), dos::handle::StdPrn + 1);
  }
}

// Include names are searched for as written, DOS packing each name, and no
// name finds a file off its drive or asks for a drive that is not there; a
// name ending in "\" names a directory or a file as a folder, and no file.
TEST(ScanSource, IncludeNamesThatLeadNowhere) {
  ScanFixture scan;
  scan.pc.c.Write("LIB.INC");
  scan.pc.c.Write("WORK/APP.BAS");
  scan.pc.c.Write("WORK/ONE.INC");
  scan.pc.dos.drives().ChangeDirectory("C:\\WORK");
  struct Case {
    std::string name;
    int16_t state;
  };
  const Case cases[] = {
      {"..\\..\\..\\LIB.INC", IncludeAsWritten},  // ".." stops at the root
      {"..\\..\\..\\ETC\\PASSWD.INC", IncludeNotFound},
      {"Q:\\LIB.INC", IncludeNotFound},          // a drive not mounted
      {"1:\\LIB.INC", IncludeNotFound},          // no drive letter
      {"*.INC", IncludeAsWritten},                // a search: the first match
      {"*\\LIB.INC", IncludeNotFound},           // a wildcard before the last name
      {std::string(300, 'N') + ".INC", IncludeNotFound},
      {"A|B.INC", IncludeNotFound},
      {"..\\LIB   .INC", IncludeAsWritten},  // blanks ending a base are padding
      {"ONE   .INC", IncludeAsWritten},
      {"ONE.INC\\", IncludeNotFound},
      {"ONE.INC\\X.INC", IncludeNotFound},
      {"..\\WORK\\", IncludeNotFound},
      {"", IncludeNotFound},  // the include directory alone
  };
  std::string text;
  for (const Case& c : cases) text += "$INCLUDE \"" + c.name + "\"\r\n";
  scan.pc.c.Write("WORK/APP.BAS", text + "SUB After\r\n");
  ASSERT_TRUE(scan.Scan({.EditorFileName = "C:\\WORK\\APP.BAS",
                         .IncludeDisplay = true,
                         .IncludeDirectory = "C:\\WORK\\",
                         .SortOrder = Logic}));
  EXPECT_EQ(scan.Procedures(), std::vector<std::string>{"After"});
  EXPECT_TRUE(scan.reported.empty());
  EXPECT_EQ(scan.pc.machine.speaker().TakeEvents(), std::vector<pc::SoundEvent>{});
  ASSERT_EQ(scan.tables.includeCount(), 1 + static_cast<int>(std::size(cases)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 40));
    int number = 2;
    while (number <= scan.tables.includeCount() && scan.tables.includeName(number) != c.name) ++number;
    ASSERT_LE(number, scan.tables.includeCount());
    EXPECT_EQ(scan.tables.includeState(number), c.state);
    EXPECT_EQ(scan.tables.include(number).substr(23, 5) == "(n/a)", c.state == IncludeNotFound);
  }
}

TEST(ScanSource, AChangedIncludeFileKeepsTheListOfTheScanBefore) {
  ScanFixture scan;
  scan.pc.c.Write("APP.BAS", "SUB Zed\r\nSUB Alpha\r\n");
  scan.pc.c.Write("LIB.INC", "SUB Other\r\n");
  ASSERT_TRUE(scan.Scan({.EditorFileName = "C:\\APP.BAS", .SortOrder = Logic}));
  // The disk does not hold what the editor shows: nothing is read, but the order is applied again.
  ASSERT_TRUE(scan.Scan({.EditorFileName = "C:\\LIB.INC", .EditorModified = true}));
  EXPECT_EQ(scan.Procedures(), (std::vector<std::string>{"Alpha", "Zed"}));
  // A changed main program is read all the same, as is an unchanged include file.
  scan.pc.c.Write("MAIN.BAS", "SUB Main\r\n");
  ASSERT_TRUE(scan.Scan({.EditorFileName = "C:\\MAIN.BAS", .EditorModified = true, .HeaderDisplay = true}));
  EXPECT_EQ(scan.Procedures(), std::vector<std::string>{"Main"});
  ASSERT_TRUE(scan.Scan({.EditorFileName = "C:\\LIB.INC"}));
  EXPECT_EQ(scan.Procedures(), std::vector<std::string>{"Other"});
}

// Each scan's include list shows the directory as it is then, also one of
// many lower-case names that the scan before read and kept.
TEST(ScanSource, IncludeFilesChangedBetweenTwoScansAreSeen) {
  ScanFixture scan;
  for (int i = 0; i < 2000; ++i) scan.pc.c.Write("file" + std::to_string(i) + ".dat");
  scan.pc.c.Write("app.bas", "$INCLUDE \"A.INC\"\r\n$INCLUDE \"B.INC\"\r\n");
  scan.pc.c.Write("a.inc");
  const std::filesystem::path& c = scan.pc.c.path();
  using States = std::vector<int16_t>;
  const auto states = [&] {
    EXPECT_TRUE(scan.Scan(MainProgram("C:\\APP.BAS")));
    States found;
    for (int number = 2; number <= scan.tables.includeCount(); ++number) found.push_back(scan.tables.includeState(number));
    return found;
  };
  EXPECT_EQ(states(), (States{IncludeAsWritten, IncludeNotFound}));
  std::filesystem::rename(c / "a.inc", c / "b.inc");
  EXPECT_EQ(states(), (States{IncludeNotFound, IncludeAsWritten}));
  scan.pc.c.Write("A.Inc");
  EXPECT_EQ(states(), (States{IncludeAsWritten, IncludeAsWritten}));
  std::filesystem::remove(c / "b.inc");
  EXPECT_EQ(states(), (States{IncludeAsWritten, IncludeNotFound}));
}

TEST(ScanSource, AFileThatIsNoMainProgramLeavesTheIncludeList) {
  ScanFixture scan;
  scan.pc.c.Write("APP.BAS", "$INCLUDE \"LIB.INC\"\r\n");
  scan.pc.c.Write("LIB.INC", "$INCLUDE \"OTHER.INC\"\r\nSUB Lib\r\n");
  ASSERT_TRUE(scan.Scan(MainProgram("C:\\APP.BAS")));
  ASSERT_TRUE(scan.Scan(MainProgram("C:\\LIB.INC")));
  EXPECT_EQ(scan.tables.includeCount(), 2);
  EXPECT_EQ(scan.tables.includeName(2), "LIB.INC");
  EXPECT_EQ(scan.tables.mainFileName(), "C:\\APP.BAS");
  EXPECT_EQ(scan.Procedures(), std::vector<std::string>{"Lib"});
}

TEST(ScanSource, AnEmptyListShowsNone) {
  ScanFixture scan;
  scan.pc.c.Write("APP.BAS", "PRINT 1\r\n");
  ASSERT_TRUE(scan.Scan(MainProgram("C:\\APP.BAS")));
  EXPECT_EQ(scan.tables.procedureCount(), 0);
  EXPECT_EQ(scan.tables.procedure(1), NoProcedures);
  EXPECT_EQ(scan.tables.include(1), "Mainprogram C:APP.BAS");
}

TEST(ScanSource, TheMainProgramEntryNamesTheDriveAndTheFileOnly) {
  ScanFixture scan;
  scan.pc.c.Write("WORK/APP.BAS");
  scan.pc.dos.drives().ChangeDirectory("C:\\WORK");
  for (const auto& [name, entry] : {std::pair{"C:\\WORK\\APP.BAS", "Mainprogram C:APP.BAS"},
                                    {"APP.BAS", "Mainprogram APP.BAS"},
                                    {"\\WORK\\APP.BAS", "Mainprogram APP.BAS"}}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(scan.Scan(MainProgram(name)));
    EXPECT_EQ(scan.tables.include(1), entry);
    EXPECT_EQ(scan.tables.mainFileName(), name);
  }
}

// The name makes a main program whatever the display; the display makes
// the scan list its include files.
TEST(ScanSource, AMainProgramByItsNameHasItsIncludeFilesListedOnlyWithADisplayOn) {
  struct Case {
    ScanSettings settings;
    bool mainName, listed;
  };
  const Case cases[] = {
      {{.EditorFileName = "C:\\APP.BAS"}, true, false},
      {{.EditorFileName = "C:\\APP.BAS", .IncludeDisplay = true}, true, true},
      {{.EditorFileName = "C:\\APP.BAS", .HeaderDisplay = true}, true, true},
      {{.EditorFileName = "C:\\app.bas", .IncludeDisplay = true}, false, false},
      {{.EditorFileName = "C:\\OLD.BAS\\LIB.INC", .IncludeDisplay = true}, true, true},
      {{.EditorFileName = "C:\\LIB.INC", .IncludeDisplay = true, .HeaderDisplay = true}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings.EditorFileName) + (c.settings.IncludeDisplay ? " includes" : "") +
                 (c.settings.HeaderDisplay ? " headers" : ""));
    EXPECT_EQ(IsMainProgramName(c.settings.EditorFileName), c.mainName);
    EXPECT_EQ(IsMainProgram(c.settings), c.listed);
  }
}

TEST(ScanSource, EveryScanClosesItsFile) {
  ScanFixture scan;
  scan.pc.c.Write("APP.BAS", "SUB Draw\r\n");
  // More scans than a process has handles.
  for (int i = 0; i < 2 * static_cast<int>(dos::MaxHandles); ++i) ASSERT_TRUE(scan.Scan(MainProgram("C:\\APP.BAS"))) << i;
}

}  // namespace
}  // namespace analysis
