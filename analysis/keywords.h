// BASIC's reserved words for each dialect, in capitals: what completion
// offers beside the procedures, and what no procedure may be renamed to.
#pragma once

#include <string_view>
#include <vector>

#include "analysis/source.h"

namespace analysis {

// The dialect's words, in byte order.
std::vector<std::string_view> Keywords(Dialect dialect);
// Whether a name, in any letter case, is one of them.
bool IsKeyword(std::string_view name, Dialect dialect);
// Whether a name, in any letter case, is a word of the dialect that calls
// the SUB named after it: CALL, and in qb CALLS.
bool IsCall(std::string_view name, Dialect dialect);
// Whether a name, in any letter case, is a keyword of either dialect that
// makes a statement without arguments (CLS, LOOP, RETURN): followed by a
// colon at a line's start it is that statement, where another name is a
// label.
bool IsStatementAlone(std::string_view name);

}  // namespace analysis
