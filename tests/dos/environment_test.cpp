#include "platform/dos/environment.h"

#include <gtest/gtest.h>

#include "platform/dos/process.h"

namespace dos {
namespace {

std::vector<std::string> Entries(const Environment& environment) {
  std::vector<std::string> entries;
  for (const Environment::Entry& entry : environment.entries()) entries.push_back(entry.name + "=" + entry.value);
  return entries;
}

// A block read back from memory gives what was laid out, whatever follows it.
TEST(EnvironmentBlock, ReadBackFromMemory) {
  Process process;
  process.programPath = "C:\\TOOLS\\MY KVX.EXE";
  process.environment.Set("PATH", "C:\\;Z:\\");
  process.environment.Set("Temp", "C:\\TMP");
  const std::string block = process.EnvironmentBlock();
  const std::string memory = block + std::string("\0more\0\0", 7);
  ASSERT_EQ(EnvironmentBlockBytes(memory), block.size());
  EXPECT_EQ(Entries(EnvironmentOf(block)), (std::vector<std::string>{"PATH=C:\\;Z:\\", "TEMP=C:\\TMP"}));
  EXPECT_EQ(ProgramPathOf(block), "C:\\TOOLS\\MY KVX.EXE");
}

// Memory that holds no whole block is taken as far as it goes.
TEST(EnvironmentBlock, CutShort) {
  struct Case {
    std::string memory;
    size_t bytes;
    std::vector<std::string> entries;
    std::string path;
  };
  const Case cases[] = {
      {std::string("\0\x01\0A:\\X.EXE\0", 12), 12, {}, "A:\\X.EXE"},                  // no strings
      {std::string("NAME\0X=1\0\0\x01\0P\0", 14), 14, {"X=1"}, "P"},               // a string without "="
      {std::string("A=1\0B=2", 7), 7, {"A=1", "B=2"}, ""},                         // no empty string
      {std::string("A=1\0\0\x01", 6), 6, {"A=1"}, ""},                             // no path
      {std::string("A=1\0\0\x01\0C:\\K.EXE", 15), 15, {"A=1"}, "C:\\K.EXE"},       // a path without its NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    EXPECT_EQ(EnvironmentBlockBytes(c.memory), c.bytes);
    EXPECT_EQ(Entries(EnvironmentOf(c.memory)), c.entries);
    EXPECT_EQ(ProgramPathOf(c.memory), c.path);
  }
}

}  // namespace
}  // namespace dos
