// The client's open documents as its notifications keep them: didOpen,
// didChange and didClose over the workspace, and the warnings published
// for each open document, its include lines that lead nowhere, published
// again when a file they name appears (didSave, didChangeWatchedFiles, or
// a look of the server's own).
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "host/lsp/requests.h"

namespace lsp {

class DocumentSync {
 public:
  // uris: the open documents' URIs as the client wrote them, kept here.
  DocumentSync(Context& context, std::map<std::filesystem::path, std::string>& uris, Outbox& outbox)
      : context_(context), uris_(uris), outbox_(outbox) {}

  void DidOpen(const Json& params);
  void DidChange(const Json& params);
  void DidClose(const Json& params);
  // A file saved, or files changed: any of them may be one that was missing.
  void FilesChanged(const Json& params);

  // Whether an open document names include files that were not found.
  bool Missing() const { return !missing_.empty(); }
  // Looks for those files again and publishes anew the warnings of each
  // document for which one has appeared.
  void LookAgain();

 private:
  void Publish(const std::filesystem::path& file);

  Context& context_;
  std::map<std::filesystem::path, std::string>& uris_;
  Outbox& outbox_;
  // Open documents with include files not found, and those names.
  std::map<std::filesystem::path, std::set<std::string>> missing_;
};

}  // namespace lsp
