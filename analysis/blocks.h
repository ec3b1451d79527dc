// The blocks of a source an editor folds, read with the code reader: IF
// ... END IF (an IF whose THEN ends its line), FOR ... NEXT, DO ... LOOP,
// WHILE ... WEND, SELECT CASE ... END SELECT and TYPE ... END TYPE, nested
// in any depth, each from the line that opens it to the line that closes
// it; and runs of comment lines. A procedure's declaration or END line
// closes what is left open, unclosed; a block on one line is none.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dos/text_reader.h"

namespace analysis {

struct Block {
  int first = 0;  // physical lines, from 1
  int last = 0;
  bool comment = false;  // a run of comment lines
};

// In the order of their first lines; of two with the same first line, the
// outer one first.
std::vector<Block> ReadBlocks(dos::TextReader& text);

}  // namespace analysis
