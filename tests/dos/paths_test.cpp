#include "platform/dos/paths.h"

#include <gtest/gtest.h>

#include <map>

namespace dos {
namespace {

// C: is in \WORK\SRC, D: at its root.
std::vector<std::string> Current(char drive) {
  static const std::map<char, std::vector<std::string>> dirs = {{'C', {"WORK", "SRC"}}, {'D', {}}};
  auto it = dirs.find(drive);
  return it == dirs.end() ? std::vector<std::string>{} : it->second;
}

// The canonical path, or the name of the error.
std::string Outcome(const Result<DosPath>& result) {
  if (result.error() == DosError::PathNotFound) return "PathNotFound";
  if (result.error() == DosError::InvalidDrive) return "InvalidDrive";
  return result ? result->Text() : "other";
}

TEST(Canonicalise, Table) {
  struct Case {
    std::string_view path;
    const char* text;  // the canonical path, or the error's name
  };
  const Case cases[] = {
      {"APP.BAS", "C:\\WORK\\SRC\\APP.BAS"},
      {"app.bas", "C:\\WORK\\SRC\\APP.BAS"},
      {"  C:\\APP.BAS  ", "C:\\APP.BAS"},                 // blanks around
      {"\\", "C:\\"},
      {"C:", "C:\\WORK\\SRC"},                           // the drive's current directory
      {"C:.", "C:\\WORK\\SRC"},
      {"..", "C:\\WORK"},
      {"..\\..\\..\\..\\ETC\\PASSWD", "C:\\ETC\\PASSWD"},  // ".." stops at the root
      {"C:\\..\\..", "C:\\"},
      {"\\WORK\\.\\INC\\..\\X.INC", "C:\\WORK\\X.INC"},
      {"/Work/x.inc", "C:\\WORK\\X.INC"},                 // slashes part names too
      {"C:\\\\WORK\\\\", "C:\\WORK"},                     // empty names fall away
      {"D:X", "D:\\X"},
      {"d:\\x\\", "D:\\X"},
      {"README.", "C:\\WORK\\SRC\\README"},               // the trailing dot means no extension
      {"PBPRN   .INC", "C:\\WORK\\SRC\\PBPRN.INC"},        // blanks ending a base or an extension are padding
      {"\\INC  \\A B  .C D  \\X", "C:\\INC\\A B.C D\\X"},
      {"\\INC\\NAME.  \\X", "C:\\INC\\NAME\\X"},
      {"S ..", "C:\\WORK\\SRC\\S"},                      // dots and blanks that end a name
      {"A .B  .", "C:\\WORK\\SRC\\A.B"},
      {"A. .B", "C:\\WORK\\SRC\\A..B"},
      {"   .INC", "C:\\WORK\\SRC\\.INC"},
      {"*   .BAS", "C:\\WORK\\SRC\\*.BAS"},
      {"\\   \\X", "PathNotFound"},                        // a name of blanks alone
      {"*.BAS", "C:\\WORK\\SRC\\*.BAS"},                  // a wildcard in the last name
      {"Q:\\X", "Q:\\X"},                                 // any letter: mounting is not checked here
      {std::string_view("APP.BAS\0JUNK", 12), "C:\\WORK\\SRC\\APP.BAS"},  // a NUL ends the path
      {"", "PathNotFound"},
      {"   ", "PathNotFound"},
      {"*\\APP.BAS", "PathNotFound"},                     // a wildcard in a directory name
      {"...", "PathNotFound"},
      {"A<B", "PathNotFound"},
      {"A|B", "PathNotFound"},
      {"A:B:C", "PathNotFound"},
      {"TAB\tNAME", "PathNotFound"},
      {"1:\\X", "InvalidDrive"},
      {"@:X", "InvalidDrive"},
      {":X", "PathNotFound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Outcome(Canonicalise(c.path, 'C', Current)), c.text);
  }
}

// Every name of up to six letters, blanks and dots that canonicalises comes
// out packed: packing it again changes nothing.
TEST(Canonicalise, NamesComePacked) {
  constexpr std::string_view letters = "ab .";
  std::vector<std::string> names{""};
  for (size_t length = 1, first = 0; length <= 6; ++length) {
    const size_t end = names.size();
    for (size_t i = first; i < end; ++i) {
      for (const char letter : letters) names.push_back(names[i] + letter);
    }
    first = end;
  }
  for (const std::string& name : names) {
    const Result<DosPath> path = Canonicalise("\\" + name, 'C', Current);
    if (!path) continue;
    for (const std::string& packed : path->names) EXPECT_EQ(PackedName(packed), packed) << '"' << name << '"';
  }
}

TEST(Canonicalise, KeepsTheLetterCaseOfNames) {
  const Result<DosPath> path = Canonicalise("Src\\App.Bas", 'D', Current);
  ASSERT_TRUE(path);
  EXPECT_EQ(path->names, (std::vector<std::string>{"Src", "App.Bas"}));
}

TEST(DosNames, FoldCaseLikeDos) {
  EXPECT_TRUE(SameName("\x84\x94\x81\x82\xA4\x86\x87.bas", "\x8E\x99\x9A\x90\xA5\x8F\x80.BAS"));  // ä ö ü é ñ å ç
  EXPECT_FALSE(SameName("\xE1", "S"));  // ß is no s
  EXPECT_TRUE(SameName("Stock.Inc", "STOCK.INC"));
  EXPECT_FALSE(SameName("STOCK.INC", "STOCK.IN"));
  EXPECT_TRUE(ValidName(".bashrc"));
  EXPECT_TRUE(ValidName("long name with blanks.text"));
  EXPECT_FALSE(ValidName(".."));
  EXPECT_FALSE(ValidName("a\"b"));
}

}  // namespace
}  // namespace dos
