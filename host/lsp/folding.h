// textDocument/foldingRange: each procedure, from its declaration to its
// last line as the outline has it, the blocks of analysis/blocks.h, and
// runs of comment lines.
#pragma once

#include "host/lsp/requests.h"

namespace lsp {

Answer FoldingRange(Context& context, const Json& params);

}  // namespace lsp
