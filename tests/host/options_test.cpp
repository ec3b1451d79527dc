/*
 * Feeds argument lists to ParseOptions and reads back either the filled options or the start of
 * the error text. Syntax and the host's file system are checked in two steps: the parser takes a
 * drive's directory as text, and CheckDirectories looks at it afterwards. The last test hands
 * HomeDirectory its candidate directories as arguments, so its choice can be checked for values
 * this process does not have.
 */
#include "host/session/options.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// The vector is gone when this returns, but its views point at string literals, which last as long
// as the program.
ParsedOptions Parse(std::vector<std::string_view> args) { return ParseOptions(args); }

TEST(Options, SessionOptionsAreRead) {
  // --headless and --script are given together because each is refused without the other.
  const ParsedOptions parsed = Parse({"--headless", "--script", "s.kvs", "--drive", "d=/tmp", "--drive", "C=.",
                                      "--home", "/h", "--env", "TEMP=C:\\TMP", "--rows", "43", "--adapter", "ega",
                                      "--no-mouse", "--ems", "0", "--keyboard", "de", "-c", "ECHO HI", "-c", "VER"});
  ASSERT_EQ(parsed.error, "");
  const SessionOptions& options = parsed.options;
  EXPECT_TRUE(options.headless);
  EXPECT_EQ(options.script, "s.kvs");
  // Fatal, since drives[0] of a shorter vector would be undefined behaviour.
  ASSERT_EQ(options.drives.size(), 2u);
  EXPECT_EQ(options.drives[0].letter, 'D');
  EXPECT_EQ(options.drives[0].directory, "/tmp");
  EXPECT_EQ(options.home, "/h");
  EXPECT_EQ(options.environment.at(0).second, "C:\\TMP");
  EXPECT_EQ(options.machine.rows, 43);
  EXPECT_EQ(options.machine.adapter, pc::Adapter::Ega);
  EXPECT_FALSE(options.machine.mouse);
  EXPECT_EQ(options.machine.emsKb, 0);
  EXPECT_EQ(options.machine.layout, pc::Layout::De);
  EXPECT_EQ(options.commands, (std::vector<std::string>{"ECHO HI", "VER"}));
}

TEST(Options, BadValuesGiveClearErrors) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  // Values are checked alone and in combination: 50 rows pass for --rows but not beside cga. 40000
  // is a number, yet gets the same message as a word, so --ems has an upper limit too. Drive
  // letters are compared without case, so c and C clash.
  const Case cases[] = {
      {{"--rows", "30"}, "--rows must be 25, 28, 43 or 50"},
      {{"--rows"}, "--rows needs a value"},
      {{"--adapter", "hercules"}, "--adapter must be vga, ega, cga or mda"},
      {{"--adapter", "cga", "--rows", "50"}, "an adapter of the CGA class cannot show 50 rows"},
      {{"--ems", "lots"}, "--ems must be a number of kilobytes"},
      {{"--ems", "40000"}, "--ems must be a number of kilobytes"},
      {{"--keyboard", "fr"}, "--keyboard must be us or de"},
      {{"--drive", "CC=/tmp"}, "--drive needs LETTER=DIRECTORY"},
      {{"--drive", "Z=/tmp"}, "drive Z: is the system drive"},
      {{"--drive", "c=/a", "--drive", "C=/b"}, "drive C: is given twice"},
      {{"--env", "=x"}, "--env needs NAME=VALUE"},
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--script", "x"}, "--script needs --headless"},
      {{"--frobnicate"}, "unknown option"},
      {{"stray"}, "unexpected argument"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // rfind from position 0 can match only at the start, so each expected text is a prefix and the
    // parser may add detail after it.
    EXPECT_EQ(ParseOptions(c.args).error.rfind(c.error, 0), 0u) << ParseOptions(c.args).error;
  }
}

TEST(Options, DrivesMustBeDirectories) {
  ParsedOptions parsed = Parse({"--drive", "D=/no/such/directory"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_NE(CheckDirectories(parsed.options).find("is not a directory"), std::string::npos);
  parsed = Parse({"--drive", "D=/"});
  EXPECT_EQ(CheckDirectories(parsed.options), "");
}

TEST(Options, TheSystemDriveDirectory) {
  struct Case {
    const char* home;  // --home, or none
    const char* xdgDataHome;
    const char* userHome;
    const char* directory;
  };
  // The first usable source wins: --home exactly as given, then the XDG directory with /korvex
  // added, then the user's home with /.local/share/korvex.
  const Case cases[] = {
      {"/z", "/data", "/home/u", "/z"},
      {nullptr, "/data", "/home/u", "/data/korvex"},
      {nullptr, "relative", "/home/u", "/home/u/.local/share/korvex"},  // XDG paths are absolute
      {nullptr, "", "/home/u", "/home/u/.local/share/korvex"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/korvex"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directory);
    SessionOptions options;
    // Building a string from a null pointer is undefined, so without --home the field keeps its
    // initial value.
    if (c.home) options.home = c.home;
    EXPECT_EQ(HomeDirectory(options, c.xdgDataHome, c.userHome), c.directory);
  }
}

}  // namespace
}  // namespace host
