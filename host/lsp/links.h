// textDocument/documentLink: each include line's name, linked to the file
// it leads to by the scanner's rules (Workspace::ResolveInclude).
#pragma once

#include "host/lsp/requests.h"

namespace lsp {

Answer DocumentLink(Context& context, const Json& params);

}  // namespace lsp
