// The call hierarchy: who calls a procedure and what it calls, among the
// procedures of the index, by the references and the definition rule. A
// call is a use of a name in code that is not its declaration, a DECLARE
// line or a FUNCTION's result given a value; calls from a file's
// module-level code come from an item for the file.
#pragma once

#include "host/lsp/requests.h"

namespace lsp {

Answer PrepareCallHierarchy(Context& context, const Json& params);
Answer IncomingCalls(Context& context, const Json& params);
Answer OutgoingCalls(Context& context, const Json& params);

}  // namespace lsp
