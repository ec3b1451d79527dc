/*
 * Checks how a ScanJob ties host directories to DOS drives and scans BASIC files through them.
 * Mount comes first, since the DOS names, the current directory and the include search all rest on
 * its drives. After that one job serves several scans, each filling its own ScanResult. Mount and
 * ChangeDirectory return an empty string on success.
 */
#include "host/scan/scan_job.h"

#include <gtest/gtest.h>

#include "tests/dos/fixture.h"

namespace host {
namespace {

// The one rule of korvex list's FILE and of the language server's
// directories: a drive, or a backslash anywhere.
TEST(DosPaths, NameADriveOrHoldABackslash) {
  for (const char* dos : {"C:\\APP.BAS", "d:app.bas", "z:", "\\WORK\\APP.BAS", "WORK\\APP.BAS", "PB\\INC", "src/x\\y"}) {
    EXPECT_TRUE(IsDosPath(dos)) << dos;
  }
  // A colon makes a drive only after a letter: '@' is the character just before 'A', so "@:x"
  // tests the edge of the range. Forward slashes alone stay host paths.
  for (const char* host : {"", "A", "APP.BAS", "src/app.bas", "/tmp/x.bas", "1:x", "@:x", "inc/"}) {
    EXPECT_FALSE(IsDosPath(host)) << host;
  }
}

TEST(ScanJob, HostFilesAreNamedOnTheDriveThatHoldsThem) {
  dos::TempDir c, d, elsewhere;
  c.Write("src/Main.bas");
  d.Write("Lib.bas");
  elsewhere.Write("One.bas");
  elsewhere.Write("Two.bas");
  ScanJob job({});
  // The second argument becomes drive C, beside the listed D.
  ASSERT_EQ(job.Mount(std::vector<DriveMount>{{'D', d.path().string()}}, c.path()), "");
  EXPECT_EQ(job.dos().drives().currentDrive(), 'C');
  EXPECT_EQ(job.DosName(c.path() / "src/Main.bas"), "C:\\SRC\\MAIN.BAS");
  EXPECT_EQ(job.DosName(d.path() / "Lib.bas"), "D:\\LIB.BAS");
  // DosNameOn looks at the given drive alone, so a file under D has no name on C.
  EXPECT_EQ(job.DosNameOn('C', d.path() / "Lib.bas"), std::nullopt);
  // Outside every drive: its directory on a drive of its own, once.
  EXPECT_EQ(job.DosName(elsewhere.path() / "One.bas"), "E:\\ONE.BAS");
  // The directory got E with One.bas; Two.bas reuses it, which is why F must stay unmounted.
  EXPECT_EQ(job.DosName(elsewhere.path() / "Two.bas"), "E:\\TWO.BAS");
  EXPECT_FALSE(job.dos().drives().Mounted('F'));
  EXPECT_EQ(job.DosName(c.path() / "src/€.bas"), std::nullopt);  // no code page 437 name
}

TEST(ScanJob, MountedOnceItScansFileAfterFileAndLocatesTheirIncludes) {
  dos::TempDir c;
  c.Write("APP.BAS", "$INCLUDE \"LIB.INC\"\r\nSUB Draw\r\n");
  c.Write("TOOLS.BAS", "SUB Zap\r\nSUB Add\r\n");
  c.Write("inc/LIB.INC");
  ScanJob job({.includes = true, .headers = false, .includeDir = "C:\\INC", .headerDir = "", .logic = true});
  ASSERT_EQ(job.Mount({}, c.path()), "");
  ASSERT_EQ(job.ChangeDirectory("C:\\"), "");
  EXPECT_NE(job.ChangeDirectory("C:\\NOWHERE"), "");

  ScanResult app, tools;
  ASSERT_TRUE(job.Scan("C:\\APP.BAS", app, {}));
  ASSERT_TRUE(job.Scan("C:\\TOOLS.BAS", tools, {}));
  EXPECT_TRUE(app.mainProgram);
  EXPECT_EQ(app.tables.procedureCount(), 1);
  EXPECT_EQ(app.tables.includeCount(), 2);  // the main file, then LIB.INC
  // Two, not three: Draw from the scan of APP.BAS must not carry over.
  EXPECT_EQ(tools.tables.procedureCount(), 2);
  // Procedures count from 1, and Zap stands first in TOOLS.BAS; sorting by name would put Add
  // here.
  EXPECT_EQ(tools.tables.procedure(1).substr(0, 3), "Zap");  // the file's order

  const analysis::ScanSettings settings = job.Settings("C:\\APP.BAS");
  // The directory was given as C:\INC; the added backslash lets a file name be appended directly,
  // giving C:\INC\LIB.INC below.
  EXPECT_EQ(settings.IncludeDirectory, "C:\\INC\\");
  const analysis::IncludeLocation found = analysis::LocateInclude(job.files(), settings, "LIB.INC");
  EXPECT_EQ(found.state, analysis::IncludeInDirectory);
  EXPECT_EQ(found.path, "C:\\INC\\LIB.INC");

  ScanResult missing;
  std::string reported;
  const analysis::ScanReporter reporter{.errorBeep = {}, .msgOk = [&](std::string_view line1, std::string_view) {
                                          reported = line1;
                                        }};
  // A file that can't be opened makes Scan return false, with its path as the first message line.
  EXPECT_FALSE(job.Scan("C:\\GONE.BAS", missing, reporter));
  EXPECT_EQ(reported, "C:\\GONE.BAS");
}

}  // namespace
}  // namespace host
