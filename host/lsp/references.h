// A procedure's references, the converse of the definition rule: each use
// of a name in code, anywhere in the index, from which definition reaches
// the procedure, and the procedure's own declaration. On them stand
// textDocument/references, documentHighlight, prepareRename and rename.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>

#include "host/lsp/requests.h"

namespace lsp {

struct Reference {
  const IndexEntry* entry = nullptr;  // the file's, which holds until the next request
  std::string_view spelling;  // the index's
  analysis::NameUse use;      // the declaration's own name has the role Declared
  size_t length = 0;          // of the name as written there, its suffix too
  size_t baseLength = 0;      // without the suffix
  bool shared = false;        // definition from there reaches other procedures too

  const std::filesystem::path& file() const { return entry->first; }
};

// In the order of the files, then of their lines; only in the file when
// one is given.
std::vector<Reference> ReferencesOf(Workspace& workspace, const Declared& declared,
                                    const std::filesystem::path* only = nullptr);

Answer References(Context& context, const Json& params);
Answer DocumentHighlight(Context& context, const Json& params);
Answer PrepareRename(Context& context, const Json& params);
Answer Rename(Context& context, const Json& params);

}  // namespace lsp
