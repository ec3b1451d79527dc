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
  for (const char* name : {"C:\\GONE.BAS", "C:\\SRC", "Q:\\APP.BAS", ""}) {
    SCOPED_TRACE(name);
    scan.reported.clear();
    EXPECT_FALSE(scan.Scan(MainProgram(name)));
    EXPECT_EQ(scan.reported, (std::vector<std::string>{"beep", std::string(name) + "|Impossible to open file."}));
    EXPECT_EQ(scan.Procedures(), std::vector<std::string>{"Draw"});
    EXPECT_EQ(scan.tables.includeCount(), 2);
    EXPECT_EQ(scan.tables.mainFileName(), "C:\\APP.BAS");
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

TEST(ScanSource, AFileThatIsNoMainProgramLeavesTheIncludeList) {
  ScanFixture scan;
  scan.pc.c.Write("APP.BAS", "$INCLUDE \"LIB.INC\"\r\n");
  scan.pc.c.Write("LIB.INC", "$INCLUDE \"OTHER.INC\"\r\nSUB Lib\r\n");
  ASSERT_TRUE(scan.Scan(MainProgram("C:\\APP.BAS")));
  ASSERT_TRUE(scan.Scan(MainProgram("C:\\LIB.INC")));
  EXPECT_EQ(scan.tables.includeCount(), 2);
  EXPECT_EQ(IncludeFileName(scan.tables.include(2)), "LIB.INC");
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

TEST(ScanSource, EveryScanClosesItsFile) {
  ScanFixture scan;
  scan.pc.c.Write("APP.BAS", "SUB Draw\r\n");
  // More scans than a process has handles.
  for (int i = 0; i < 2 * static_cast<int>(dos::MaxHandles); ++i) ASSERT_TRUE(scan.Scan(MainProgram("C:\\APP.BAS"))) << i;
}

}  // namespace
}  // namespace analysis
