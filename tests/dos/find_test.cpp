/*
 * Tests DOS directory searches, first the two rules that decide a match, then whole searches over
 * a temporary drive. A name has to fit the pattern and its attributes have to fit the mask.
 * FindFirst starts a search and leaves its match in the current transfer area, from which FindNext
 * goes on, so FindFirst has to come first and each match replaces the one before. The later tests
 * cover the order of names, the errors, padded names and searches that run side by side in
 * separate areas.
 */
#include "platform/dos/find.h"

#include <gtest/gtest.h>

#include "tests/dos/fixture.h"

namespace dos {
namespace {

// Base and extension are matched separately, and the extension starts at the last dot:
// ARCHIVE.TAR.GZ has the extension GZ. Each "?" takes one character or the end of the part. APPS
// fails against "AP?" because the "?" takes the second P and the S is left over.
TEST(MatchesPattern, Table) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"APP.BAS", "*.*", true},
      {"app.bas", "*.BAS", true},       // either letter case
      {"APP.BAK", "*.BAS", false},
      {"APP.BAS", "A?P.BAS", true},
      {"AP.BAS", "AP?.BAS", true},      // "?" also takes the end of the name
      {"APPS.BAS", "AP?.BAS", false},
      {"README", "*.*", true},
      {"README", "*", true},
      {"APP.BAS", "*", false},          // no dot: no extension
      {"README", "*.???", true},
      {"APP.BAS", "A*Z.BAS", true},     // what follows "*" in a part does not count
      {"STOCK.INC", "STOCK.INC", true},
      {"STOCK.INC", "STOCK", false},
      {".", "*.*", true},
      {"..", "*.*", true},
      {".", "*.BAS", false},
      {".BASHRC", "*.*", true},
      {"ARCHIVE.TAR.GZ", "*.GZ", true},
      {"CMAKELISTS.TXT", "*.TXT", true},  // names longer than 8.3 match as well
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.pattern);
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches);
  }
}

// Hidden, System and Directory keep an entry out unless the mask names them, while ReadOnly and
// Archive do not matter. Hidden with System against a mask of Hidden fails on System. A mask of
// Volume alone finds nothing, not even a normal file.
TEST(AttributesMatch, Table) {
  struct Case {
    uint8_t attributes, mask;
    bool matches;
  };
  const Case cases[] = {
      {0x00, 0x00, true},                  // a normal file matches every mask
      {attr::ReadOnly | attr::Archive, 0x00, true},
      {attr::Hidden, 0x00, false},
      {attr::Hidden, attr::Hidden, true},
      {attr::Hidden | attr::System, attr::Hidden, false},  // every special bit must be asked for
      {attr::Directory, 0x00, false},
      {attr::Directory, 0x37, true},
      {attr::Directory | attr::Hidden, 0x37, true},
      {0x00, attr::Volume, false},         // the volume label alone: there is none
  };
  for (const Case& c : cases) {
    // The casts make the bytes print as numbers, since a uint8_t would go out as a character.
    SCOPED_TRACE(testing::Message() << int(c.attributes) << " " << int(c.mask));
    EXPECT_EQ(AttributesMatch(c.attributes, c.mask), c.matches);
  }
}

// Collects the names of a whole search in the order found. Any error ends the loop, so a search
// that fails at once gives an empty list. Each name is copied out before FindNext overwrites the
// area.
std::vector<std::string> FoundNames(TestDos& t, std::string_view pattern, uint8_t mask) {
  std::vector<std::string> names;
  for (DosError error = t.dos.FindFirst(pattern, mask); error == DosError::None; error = t.dos.FindNext()) {
    names.push_back(t.dos.dta().found.name);
  }
  return names;
}

// Names are reported in capitals whatever their host spelling, and sorted with "." and ".." in
// front. The mask of 0 leaves out lib as a directory and .profile as hidden. Directory in the mask
// adds LIB, "." and "..", but not .profile.
TEST(Find, ListsMatchesInNameOrderWithTheMaskRules) {
  TestDos t;
  t.c.Write("work/app.bas", "12345");
  t.c.Write("work/Stock.Inc");
  t.c.Write("work/.profile");
  t.c.Directory("work/lib");
  using Names = std::vector<std::string>;
  EXPECT_EQ(FoundNames(t, "C:\\WORK\\*.*", 0x00), (Names{"APP.BAS", "STOCK.INC"}));
  EXPECT_EQ(FoundNames(t, "C:\\WORK\\*.*", attr::Directory), (Names{".", "..", "APP.BAS", "LIB", "STOCK.INC"}));
  EXPECT_EQ(FoundNames(t, "c:\\work\\*.*", 0x37), (Names{".", "..", ".PROFILE", "APP.BAS", "LIB", "STOCK.INC"}));
  EXPECT_EQ(FoundNames(t, "C:\\WORK\\*.BAS", 0x37), (Names{"APP.BAS"}));
  EXPECT_EQ(FoundNames(t, "C:\\*.*", 0x37), (Names{"WORK"}));  // the root has no "." and ".."
}

TEST(Find, FillsTheEntryFound) {
  TestDos t;
  const auto file = t.c.Write("App.Bas", "12345");
  ASSERT_EQ(host_files::SetModified(file, {0x5865, 0x70E4}), DosError::None);  // 2024-03-05 14:07:08
  ASSERT_EQ(t.dos.FindFirst("app.bas", 0x37), DosError::None);
  // Refers into the transfer area, so a further search there would change what it shows.
  const FoundEntry& found = t.dos.dta().found;
  EXPECT_EQ(found.name, "APP.BAS");
  EXPECT_EQ(found.size, 5u);
  // No attributes were set, so the entry shows the default for an ordinary name.
  EXPECT_EQ(found.attributes, attr::Archive);
  EXPECT_EQ(found.stamp, (Stamp{0x5865, 0x70E4}));
}

TEST(Find, ErrorsTellWhatIsMissing) {
  TestDos t;
  t.c.Write("APP.BAS");
  EXPECT_EQ(t.dos.FindFirst("*.XYZ", 0x37), DosError::FileNotFound);
  EXPECT_EQ(t.dos.FindFirst("NODIR\\*.*", 0x37), DosError::PathNotFound);
  EXPECT_EQ(t.dos.FindFirst("Q:\\*.*", 0x37), DosError::NotReady);
  // The root has no name in any directory, so there is nothing to find.
  EXPECT_EQ(t.dos.FindFirst("C:\\", 0x37), DosError::FileNotFound);
  ASSERT_EQ(t.dos.FindFirst("*.BAS", 0x37), DosError::None);
  EXPECT_EQ(t.dos.FindNext(), DosError::NoMoreFiles);
  // The search stays finished: asking again after the end gives the same answer and does not start
  // over.
  EXPECT_EQ(t.dos.FindNext(), DosError::NoMoreFiles);
}

// Blanks ending a name's base or extension are padding, as DOS packs names
// into 8 + 3; a path whose last name is empty, or that goes through a file,
// finds nothing. Open looks names up the same way.
TEST(Find, PaddedNamesAndPathsThatNameNoFile) {
  TestDos t;
  t.c.Write("inc/pbprn.inc", "PRN");
  t.c.Write("A.INC");
  struct Case {
    const char* pattern;
    DosError error;
    // Left empty in the rows that expect an error, where no name is compared.
    const char* found = "";
  };
  // In "PBPRN   .INC" the blanks before the dot fall away and leave PBPRN.INC, but "PB PRN.INC"
  // keeps its blank and names another file. A separator at the end leaves an empty last name and
  // gives FileNotFound. Going through the file A.INC to a further name gives PathNotFound instead.
  const Case cases[] = {
      {"INC\\PBPRN   .INC", DosError::None, "PBPRN.INC"},
      {"inc   \\pbprn   .inc  ", DosError::None, "PBPRN.INC"},
      {"C:\\INC\\PBPRN   .*", DosError::None, "PBPRN.INC"},
      {"INC\\PBPRN.   ", DosError::FileNotFound},  // PBPRN, without an extension
      {"INC\\PB PRN.INC", DosError::FileNotFound},  // a blank inside a name is part of it
      {"INC", DosError::None, "INC"},
      {"INC\\", DosError::FileNotFound},
      {"INC/", DosError::FileNotFound},
      {"A.INC\\", DosError::FileNotFound},
      {"A.INC\\X.INC", DosError::PathNotFound},
      {"C:", DosError::FileNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    // Stops the test on a mismatch, because the entry compared next means something only if the
    // search ended as expected.
    ASSERT_EQ(t.dos.FindFirst(c.pattern, 0x37), c.error);
    if (c.error == DosError::None) {
      EXPECT_EQ(t.dos.dta().found.name, c.found);
    }
  }
  const Result<Handle> opened = t.dos.files().Open("INC\\PBPRN   .INC", Access::Read);
  ASSERT_TRUE(opened);
  std::string bytes(3, '\0');
  // A failed read counts as 0 bytes here, so it fails the comparison instead of being
  // dereferenced.
  EXPECT_EQ(t.dos.files().Read(*opened, bytes).value_or(0), 3u);
  EXPECT_EQ(bytes, "PRN");
  t.dos.files().Close(*opened);
}

TEST(Find, EachAreaKeepsItsOwnSearch) {
  TestDos t;
  t.c.Write("A.BAS");
  t.c.Write("B.BAS");
  t.c.Write("X.INC");
  DiskTransferArea& first = t.dos.dta();
  ASSERT_EQ(t.dos.FindFirst("*.BAS", 0), DosError::None);
  // Takes over as the current area while the first search is still under way. It lives on the
  // stack, so the first area is made current again before the test ends.
  DiskTransferArea other;
  t.dos.SetDta(other);
  ASSERT_EQ(t.dos.FindFirst("*.INC", 0), DosError::None);
  EXPECT_EQ(other.found.name, "X.INC");
  t.dos.SetDta(first);
  // Goes on with "*.BAS" from the first area, not with the later "*.INC". A search position shared
  // by all areas would miss B.BAS.
  ASSERT_EQ(t.dos.FindNext(), DosError::None);
  EXPECT_EQ(first.found.name, "B.BAS");
}

}  // namespace
}  // namespace dos
