/*
 * Checks the two text conversions used with the IDE: picking the file name out of a window title,
 * and building the key sequences that are sent to it.
 */
#include "shell/ide_interface.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(Ide, TitleFileNameDropsOnlyFrameCharacters) {
  struct Case {
    const char* title;
    const char* name;
  };
  const Case cases[] = {
      {"\xCD\xCD\xCD" "C:\\PB\\TEST.BAS" "\xCD\xCD", "C:\\PB\\TEST.BAS"},
      {"\xDA\xC4 C:\\A.BAS \xC4\xBF", " C:\\A.BAS "},  // blanks stay in the text
      {"\xCD\xCD[C:\\A.BAS]\xCD", "[C:\\A.BAS]"},
      {"\xCD\xCD\xCD", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TitleFileName(c.title), c.name);
  }
}

TEST(Ide, KeystrokeSequences) {
  using namespace std::string_literals;
  // A special key is a NUL followed by its character and scan code, while text stands as plain
  // characters. The s suffix is needed, since without it the string would end at the first NUL.
  EXPECT_EQ(GotoKeystrokes("SUB Draw"),
            "\0\x1B\x01\0\x1B\x01\0\x00\x76\0\x00\x47\0\x00\x1F" "fSUB Draw\0\x0D\x1C" "uwb\0\x0D\x1C"s);
  EXPECT_EQ(LoadKeystrokes("C:\\INC\\A.INC"), "\0\x1B\x01\0\x1B\x01\0\x00\x3D" "C:\\INC\\A.INC\0\x0D\x1C"s);
  EXPECT_EQ(LeaveKeystrokes(), "\0\x1B\x01"s);
}

}  // namespace
}  // namespace shell
