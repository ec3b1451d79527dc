// Procedure details: the parameters, kind, default variable class and
// accessibility of a procedure, read on demand from the declaration text of
// its procedure entry by plain text searches, its kind as the scan found it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/kinds.h"

namespace analysis {

// The longest parameter line; the rest of it goes to the overflow line.
constexpr size_t ParameterLineWidth = 74;

// The five lines of the information window; the keywords keep their trailing blank.
struct DetailLines {
  std::string parameters;  // "Parameters: " and the parameter text
  std::string overflow;    // the parameter line from its 75th character on; empty when it fits
  std::string type;        // "Type      : " and "SUB ", "FUNCTION " or "DEF FN "
  std::string variables;   // "Variables : " and "STATIC ", "SHARED " or "LOCAL "
  std::string access;      // "Accessible: " and "PUBLIC " or "PRIVATE "
};

// What a declaration says, before it is made into lines; the keywords keep
// their trailing blank.
struct ProcedureFacts {
  std::string parameters;      // brackets and all; "()" when there are none
  std::string_view kind;       // "SUB ", "FUNCTION " or "DEF FN "
  std::string_view variables;  // "STATIC ", "SHARED " or "LOCAL "
  std::string_view access;     // "PUBLIC " or "PRIVATE "
  bool accessWritten = false;  // the declaration itself says PUBLIC or PRIVATE
};

// From a declaration text of the kind, as a procedure entry holds it from column 41.
ProcedureFacts ReadDeclaration(std::string_view declaration, ItemKind kind);
DetailLines ProcedureDetails(std::string_view entry, ItemKind kind);
// The information window's lines below its title, as text in code page
// 437: the parameter line, the overflow indented as the window places it,
// then the type, variables and access lines without their trailing blank.
std::vector<std::string> DetailText(std::string_view entry, ItemKind kind);

}  // namespace analysis
