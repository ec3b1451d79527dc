// A source's outline for the editors' language services: every procedure
// the scanner's rules find, with the lines from its declaration to the line
// that ends it, and every include line, read in one pass that holds only
// the current line. A SUB ends at its END SUB, a FUNCTION at its END
// FUNCTION, a DEF FN at its END DEF or, when its declaration assigns its
// value, on its own line; one left open ends where the next one of its
// kind begins, or with the last item of the file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/source.h"
#include "platform/dos/errors.h"
#include "platform/dos/text_reader.h"

namespace analysis {

// A place in the source: a physical line from 1 and a byte in it from 0.
struct SourcePlace {
  int line = 0;
  size_t column = 0;
};

struct OutlineProcedure {
  ItemKind kind = ItemKind::Sub;
  std::string name;         // as written; a DEF FN's keeps its "FN"
  std::string declaration;  // the prepared declaration text, as a procedure entry holds it
  bool bracketed = false;
  SourcePlace start;        // the declaration's first line, from its first byte
  size_t nameColumn = std::string::npos;  // on the first line; npos on a continuation line
  SourcePlace end;          // where the procedure's last line ends
};

struct OutlineInclude {
  std::string name;  // between the quotes, as written
  int line = 0;
  size_t nameColumn = std::string::npos;
};

struct Outline {
  std::vector<OutlineProcedure> procedures;
  std::vector<OutlineInclude> includes;
  dos::DosError error = dos::DosError::None;  // what stopped the reading early
};

Outline ReadOutline(dos::TextReader& text, Dialect dialect);

// The procedure's last line: that of its end, or, for one left open, the
// line before the one where the next begins.
int LastLine(const OutlineProcedure& procedure);

}  // namespace analysis
