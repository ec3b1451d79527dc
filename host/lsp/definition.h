// What the name under a position declares, by the definition rule
// (Workspace::Declarations): textDocument/definition and declaration, the
// places of its declarations, and textDocument/hover, the first one's
// information window as text.
#pragma once

#include "host/lsp/requests.h"

namespace lsp {

Answer Definition(Context& context, const Json& params);
Answer Hover(Context& context, const Json& params);

}  // namespace lsp
