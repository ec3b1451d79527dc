// The outline's answers: textDocument/documentSymbol, a file's procedures
// with their ranges, and workspace/symbol, the procedures of the whole
// index whose names hold the query in any letter case. Both are written as
// JSON text: they can hold every procedure there is.
#pragma once

#include "host/lsp/requests.h"

namespace lsp {

Answer DocumentSymbol(Context& context, const Json& params);
Answer WorkspaceSymbol(Context& context, const Json& params);

}  // namespace lsp
