// What a column of a line of code lies in, for an editor's help while the
// user types: the name begun before it, and the argument lists of calls
// around it. The line is read with the code reader as a statement's whole
// text (continuation lines joined), so a column inside a string, a comment
// or a DATA item is in no name and no argument list, and a label is no
// name to complete.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/source.h"

namespace analysis {

// A name the column ends or begins: the part of it before the column
// (empty where no name ends there), and whether a name there stands as a
// statement (uses.h), where alone a SUB's may.
struct NameBegun {
  std::string_view prefix;
  bool statement = false;
};

// None inside a string, a comment or DATA, or in a label.
std::optional<NameBegun> PrefixAt(std::string_view line, size_t column, Dialect dialect);

struct ArgumentPlace {
  size_t nameColumn = 0;  // of the name the list belongs to
  std::string_view name;
  int argument = 0;  // the argument the column is in, from 0
  // The name stands as a statement (uses.h): the list may be a SUB's.
  bool statement = false;
};

// The argument lists the column lies in, innermost first: "Name(" and
// "CALL Name(" lists (a bracket after a name, blanks between them or not),
// and a statement that begins with a name other than CALL (or the
// dialect's other words that call) and goes on without "=" or a bracket,
// the arguments of a SUB called without CALL.
std::vector<ArgumentPlace> ArgumentsAt(std::string_view line, size_t column, Dialect dialect);

// Where each parameter lies in a declaration's parameter text ("(a, b())",
// "()" for none): from its first byte to its end, blanks around it left
// out.
std::vector<std::pair<size_t, size_t>> ParameterParts(std::string_view parameters);

}  // namespace analysis
