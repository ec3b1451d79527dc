/*
 * Checks that ReadFile fills the caller's string with a file's exact bytes and returns 0, or else
 * returns the errno value that tells why not.
 */
#include "host/common/descriptor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "tests/dos/fixture.h"

namespace host {
namespace {

TEST(ReadFile, TheWholeFileOrWhyNot) {
  dos::TempDir dir;
  const std::string large(200000, 'x');
  struct Case {
    std::filesystem::path file;
    int error;
    std::string bytes;
  };
  const Case cases[] = {
      {dir.Write("EMPTY.BAS"), 0, ""},
      {dir.Write("APP.BAS", std::string_view("SUB A\r\n\0\x1A", 9)), 0, std::string("SUB A\r\n\0\x1A", 9)},
      {dir.Write("LARGE.BAS", large), 0, large},
      {dir.path() / "MISSING.BAS", ENOENT, ""},
      {dir.Directory("SRC"), EISDIR, ""},
  };
  for (const Case& c : cases) {
    // Old text in the buffer makes a read that appends, or that leaves it alone for an empty file,
    // fail.
    std::string buffer = "left from before";
    EXPECT_EQ(ReadFile(c.file, buffer), c.error) << c.file;
    if (c.error == 0) {
      EXPECT_EQ(buffer, c.bytes) << c.file;
    }
  }
}

}  // namespace
}  // namespace host
