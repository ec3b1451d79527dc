/*
 * Tests how DOS finds, starts and ends programs, using a probe that notes down what it sees while
 * it runs. The fixture registers the probe as KVX.EXE and puts a file of that name on drive Z:,
 * which is on PATH. Exec needs both the file and the registration, whereas Run takes a program
 * object directly. The tests then compare the notes with the state left in the parent: its
 * environment, transfer area, handles and resident programs.
 */
#include "platform/dos/programs.h"

#include <gtest/gtest.h>

#include "tests/dos/fixture.h"

namespace dos {
namespace {

// What a program saw of DOS while it ran.
struct Seen {
  std::string tail, path, environment;
  bool development = false;
  int runs = 0;
  // Followed after the run in the resident test, where the process outlives Main.
  Process* process = nullptr;
};

// Notes its process's state, then changes the environment and leaves a file open on purpose, so
// the tests can check that neither reaches the parent. The notes go into a Seen that belongs to
// the test, since the probe itself may be gone by then.
class Probe : public Program {
 public:
  Probe(Seen& seen, ExitStatus status) : seen_(seen), status_(status) {}
  ExitStatus Main(Dos& dos) override {
    Process& self = dos.process();
    seen_.tail = self.commandTail;
    seen_.path = self.programPath;
    seen_.environment = self.EnvironmentBlock();
    seen_.development = self.developmentMode();
    ++seen_.runs;
    seen_.process = &self;
    dos.environment().Set("CHILD", "1");  // its own copy
    EXPECT_EQ(&dos.dta(), &self.dta);
    EXPECT_TRUE(dos.files().Open("C:\\SHARED.TXT", Access::Read));  // left open at its end
    return status_;
  }

 private:
  Seen& seen_;
  ExitStatus status_;
};

struct ProgramsTest : testing::Test {
  ProgramsTest() {
    z.Write("KVX.EXE", "MZ");
    t.c.Write("shared.txt");
    t.dos.drives().Mount('Z', z.path());
    t.dos.environment().Set("PATH", "Z:\\");
    // The registration gives the file name, the contents to install and a function that makes the
    // program. That function reads seen and status through the fixture at each start, so a test
    // may change status beforehand.
    t.dos.programs().Register({"KVX.EXE", "MZ", [this] { return std::make_unique<Probe>(seen, status); }});
  }
  TestDos t;
  TempDir z;
  Seen seen;
  ExitStatus status{3, Termination::Normal};
};

// Without an extension .COM is tried before .EXE, and a file of another type is not a program even
// when named in full. A name with a drive or directory is looked up there and not on PATH.
TEST_F(ProgramsTest, FindProgramLooksInTheCurrentDirectoryThenOnPath) {
  t.c.Write("tools/Pb.Exe");
  t.c.Write("tools/pb.com");
  t.c.Write("tools/notes.txt");
  EXPECT_EQ(*t.dos.FindProgram("kvx"), "Z:\\KVX.EXE");
  EXPECT_EQ(*t.dos.FindProgram(" KVX.EXE "), "Z:\\KVX.EXE");
  EXPECT_EQ(*t.dos.FindProgram("TOOLS\\PB"), "C:\\TOOLS\\PB.COM");  // .COM first
  EXPECT_EQ(*t.dos.FindProgram("tools\\pb.exe"), "C:\\TOOLS\\PB.EXE");
  EXPECT_FALSE(t.dos.FindProgram("PB"));  // not on PATH
  EXPECT_FALSE(t.dos.FindProgram("TOOLS\\NOTES.TXT"));
  EXPECT_FALSE(t.dos.FindProgram("TOOLS\\NOTES"));
  EXPECT_FALSE(t.dos.FindProgram("C:KVX"));  // a drive: only there
  EXPECT_FALSE(t.dos.FindProgram("K*"));
  // Written last, because from here on it hides the copy on Z:.
  t.c.Write("kvx.exe");
  EXPECT_EQ(*t.dos.FindProgram("KVX"), "C:\\KVX.EXE");  // the current directory comes first
}

TEST_F(ProgramsTest, ExecRunsTheRegisteredProgramWithItsTailAndEnvironment) {
  const Result<ExitStatus> result = t.dos.Exec("z:\\kvx.exe", " /?");
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, status);
  EXPECT_EQ(t.dos.lastExit(), status);
  EXPECT_EQ(seen.tail, " /?");
  EXPECT_EQ(seen.path, "Z:\\KVX.EXE");
  EXPECT_FALSE(seen.development);
  // Each variable ends in a NUL and a further NUL ends the list. Then come the count 1 as two
  // bytes, low byte first, and the program's path with its NUL: 8 + 2 + 2 + 10 + 1 = 23 bytes.
  EXPECT_EQ(seen.environment, std::string("PATH=Z:\\\0\0\x01\0Z:\\KVX.EXE\0", 23));
  EXPECT_FALSE(t.dos.environment().Get("CHILD"));  // the parent's is unchanged
  EXPECT_EQ(&t.dos.dta(), &t.dos.process().dta);
  EXPECT_EQ(*t.dos.files().Open("C:\\SHARED.TXT", Access::Read), 5);  // the child's handle was closed
}

TEST_F(ProgramsTest, ExecErrors) {
  t.c.Write("OTHER.EXE");
  // The file exists but no program is registered for it, so it is found and then refused. The
  // count of runs below shows that no failed Exec got as far as Main.
  EXPECT_EQ(t.dos.Exec("C:\\OTHER.EXE", "").error(), DosError::BadFormat);
  EXPECT_EQ(t.dos.Exec("C:\\NONE.EXE", "").error(), DosError::FileNotFound);
  EXPECT_EQ(t.dos.Exec("Q:\\KVX.EXE", "").error(), DosError::NotReady);
  EXPECT_EQ(seen.runs, 0);
}

TEST_F(ProgramsTest, TheCommandTailIsCutToItsRoom) {
  // A tail that is too long does not stop the start: the program runs and sees the first MaxTail
  // characters.
  t.dos.Exec("Z:\\KVX.EXE", std::string(200, 'x'));
  EXPECT_EQ(seen.tail, std::string(Process::MaxTail, 'x'));
}

TEST_F(ProgramsTest, AProgramStartedWithoutAnImageRunsInDevelopmentMode) {
  // The empty path is what says that there is no image file.
  t.dos.Run(std::make_unique<Probe>(seen, status), "", " inc:c:\\pb");
  EXPECT_TRUE(seen.development);
  EXPECT_EQ(seen.path, "");
  EXPECT_EQ(seen.tail, " inc:c:\\pb");
}

TEST_F(ProgramsTest, AResidentProgramStaysWithItsProcessUntilEnded) {
  status = {0, Termination::Resident};
  auto program = std::make_unique<Probe>(seen, status);
  // Taken before the move, because EndResident needs the program's address to know which one to
  // end.
  const Program* resident = program.get();
  t.dos.Run(std::move(program), "Z:\\KVX.EXE", "");
  EXPECT_EQ(t.dos.residentCount(), 1u);
  // As at a wake-up: its process current, its handle still open.
  Process& prompt = t.dos.process();
  // Handle numbers belong to a process: 5 is the probe's open SHARED.TXT, which is empty, while
  // the same number means nothing to the prompt.
  t.dos.SetProcess(*seen.process);
  EXPECT_EQ(*t.dos.files().Length(5), 0u);
  // The prompt's process becomes current again before the resident program is ended.
  t.dos.SetProcess(prompt);
  EXPECT_EQ(t.dos.files().Length(5).error(), DosError::InvalidHandle);
  t.dos.EndResident(*resident);
  EXPECT_EQ(t.dos.residentCount(), 0u);
}

// A registered file that is missing is written with its registered contents, while one already
// there is kept even if its contents differ.
TEST_F(ProgramsTest, InstallWritesMissingProgramFilesOnly) {
  t.dos.programs().Register({"COMMAND.COM", "\xCD\x20", [this] { return std::make_unique<Probe>(seen, status); }});
  z.Write("KVX.EXE", "user's own");
  ASSERT_EQ(t.dos.InstallProgramFiles(), DosError::None);
  EXPECT_EQ(z.Read("COMMAND.COM"), "\xCD\x20");
  EXPECT_EQ(z.Read("KVX.EXE"), "user's own");
}

}  // namespace
}  // namespace dos
