// A program shaped like the real ones, for the language server's tests: a
// main program whose include lines reach a file in the include directory
// and one beside it, names in strings, comments, REM and DATA lines and
// inside longer names, a SUB called over a continuation line, an include
// file that calls what only the main program includes, and another
// program of the workspace with a SUB of the same name.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/dos/fixture.h"
#include "tests/lsp/client.h"

namespace lsp {

using Lines = std::vector<std::string>;

inline const std::map<std::string, Lines> Files = {
    {"MAIN.BAS",
     {
         "' Inventory: the main program",                            // 0
         "$INCLUDE \"SCREEN.INC\"",                                  // 1
         "$INCLUDE \"REPORT.INC\"",                                  // 2
         "DECLARE SUB DrawFrame (top%, left%, wide%)",               // 3
         "CLS",                                                      // 4
         "CALL DrawFrame(1, 1, 80)",                                 // 5
         "drawframe 2, 2, 78 : PRINT \"DrawFrame\"; DrawFrameTitle$", // 6
         "' DrawFrame here is a comment",                            // 7
         "REM DrawFrame again",                                      // 8
         "DATA DrawFrame, 3",                                        // 9
         "total% = CountItems%(5) + countitems(6)",                  // 10
         "CALL Report",                                              // 11
         "END",                                                      // 12
     }},
    {"INC/SCREEN.INC",
     {
         "' Screen helpers",                           // 0
         "SUB DrawFrame (top%, left%, wide%)",         // 1
         "  LOCATE top%, left%",                       // 2
         "  PRINT STRING$(wide%, \"-\")",              // 3
         "  IF wide% > 2 THEN",                        // 4
         "    CALL DrawFrame(top% + 1, left% + 1, _",  // 5
         "                   wide% - 2)",              // 6
         "  END IF",                                   // 7
         "END SUB",                                    // 8
         "FUNCTION DrawFrameTitle$",                   // 9
         "  DrawFrameTitle$ = \"Frame\"",              // 10
         "END FUNCTION",                               // 11
     }},
    {"REPORT.INC",
     {
         "SUB Report",                  // 0
         "  CALL DrawFrame(5, 5, 40)",  // 1
         "  PRINT CountItems%(1)",      // 2
         "END SUB",                     // 3
         "FUNCTION CountItems% (n)",    // 4
         "  CountItems% = n * 2",       // 5
         "END FUNCTION",                // 6
     }},
    {"LIB/OTHER.BAS", {"SUB DrawFrame (a)", "END SUB", "CALL DrawFrame(1)"}},
};

inline std::string Joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct Program {
  Program() {
    for (const auto& [name, lines] : Files) dir.Write(name, Joined(lines));
  }
  std::filesystem::path operator/(const std::string& relative) const { return dir.path() / relative; }
  void Start(Client& client) const { client.Initialize(dir.path(), {{"includeDirectory", "C:\\INC"}}); }
  dos::TempDir dir;
};

// Where a word first lies in a line of a file.
inline int ColumnOf(const std::string& file, int line, const std::string& word) {
  return static_cast<int>(Files.at(file)[line].find(word));
}

// A place as "FILE:line:column-end", the file inside the workspace.
struct Shown {
  const Program& program;
  std::string operator()(const nlohmann::json& location) const {
    const std::string uri = location["uri"];
    const std::string folder = UriOfPath(program.dir.path()) + "/";
    return uri.substr(folder.size()) + ":" + Range(location["range"]);
  }
  static std::string Range(const nlohmann::json& range) {
    return std::to_string(range["start"]["line"].get<int>()) + ":" + std::to_string(range["start"]["character"].get<int>()) +
           "-" + std::to_string(range["end"]["character"].get<int>());
  }
};

}  // namespace lsp
