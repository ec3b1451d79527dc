// Help while the user types: textDocument/completion offers the procedures
// in reach (the file's, those of the files its include lines reach, then
// the index's) and the dialect's keywords, whose names begin with the part
// of a name before the cursor, in any letter case; textDocument/signatureHelp
// shows a procedure's parameter text inside an argument list of it, with
// the argument the cursor is in.
#pragma once

#include "host/lsp/requests.h"

namespace lsp {

Answer Completion(Context& context, const Json& params);
Answer SignatureHelp(Context& context, const Json& params);

}  // namespace lsp
