/*
 * Runs the program as DOS would, from an installed or copied executable, and checks where its
 * settings end up. Each run loads a setup, shows it to the options callback and saves it if that
 * changed it. With a path the record lives inside that executable file; without one it goes to a
 * file in the current directory.
 */
#include "shell/program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "tests/shell/fixture.h"

namespace shell {
namespace {

struct KvxProgram : testing::Test, ShellDos {
  KvxProgram() {
    dos.drives().Mount('Z', z.path());
    dos.programs().Register(KvxEntry());
  }
  // KVX with options that see each loaded setup and give the next one a palette of its own.
  void WithOptions() {
    // The name registered here is already taken by the constructor's entry, and the tests count on
    // this one being run from now on.
    dos.programs().Register({ExecutableName(), KvxImage(), [this] {
                               return std::make_unique<Kvx>([this](SetupRecord& setup) {
                                 // The record is kept before it is changed, so seen holds what was
                                 // loaded. The first run then stores palette 1 + 1 = 2, the second
                                 // 3, and so on.
                                 seen.push_back(setup);
                                 setup.Palette = static_cast<int16_t>(seen.size() + 1);
                                 return true;
                               });
                             }});
  }
  dos::ExitStatus Exec(const char* path) {
    const dos::Result<dos::ExitStatus> status = dos.Exec(path, "");
    EXPECT_TRUE(status);
    return status.value_or({});
  }

  dos::TempDir z;
  std::vector<SetupRecord> seen;
};

TEST_F(KvxProgram, InstalledAsItsImageWithTheDefaultsMarker) {
  ASSERT_EQ(dos.InstallProgramFiles(), dos::DosError::None);
  EXPECT_EQ(z.Read("KVX.EXE"), KvxImage());
  EXPECT_EQ(Exec("Z:\\KVX.EXE"), dos::ExitStatus{});
  EXPECT_EQ(z.Read("KVX.EXE"), KvxImage());  // nothing changed, nothing saved
  EXPECT_EQ(Printed(), "");
}

TEST_F(KvxProgram, EachCopyOfTheProgramFileKeepsItsOwnSettings) {
  ASSERT_EQ(dos.InstallProgramFiles(), dos::DosError::None);
  WithOptions();
  EXPECT_EQ(Exec("Z:\\KVX.EXE"), dos::ExitStatus{});
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], store.SetupDefaults());
  EXPECT_EQ(Printed(), "\nSetup saved.\n");

  std::filesystem::create_directory(c.path() / "TOOLS");
  // The copy is made after the first save and so carries palette 2 with it. The run from C then
  // stores 3 in the copy only, the run from Z still finds 2, and the last run from C finds the 3.
  std::filesystem::copy_file(z.path() / "KVX.EXE", c.path() / "TOOLS" / "KVX.EXE");
  Exec("C:\\TOOLS\\KVX.EXE");
  Exec("Z:\\KVX.EXE");
  Exec("C:\\TOOLS\\KVX.EXE");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[1].Palette, 2);  // as copied
  EXPECT_EQ(seen[2].Palette, 2);
  EXPECT_EQ(seen[3].Palette, 3);
}

TEST_F(KvxProgram, WithoutAnImageFileTheSetupIsKeptInTheCurrentDirectory) {
  WithOptions();
  c.Directory("WORK");
  dos.drives().ChangeDirectory("C:\\WORK");
  // Started without a path, the program has no executable to keep its record in, and the second
  // run finds what the first one stored.
  dos.Run(dos.programs().Find("KVX.EXE")->create(), "", "");
  EXPECT_EQ(DecodeSetup(c.Read("WORK/KVX-CNF.DAT")).Palette, 2);
  dos.Run(dos.programs().Find("KVX.EXE")->create(), "", "");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].Palette, 2);
}

}  // namespace
}  // namespace shell
