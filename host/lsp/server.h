// The language server: JSON-RPC messages in, answers and notifications
// out. It dispatches each request to its handler, answers an error for a
// request it cannot serve (unknown, before initialize, after shutdown, bad
// parameters, a file it cannot read) and logs what is wrong with a
// notification; nothing a client sends ends it but exit.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/lsp/requests.h"
#include "host/lsp/workspace.h"

namespace lsp {

struct ServerOptions {
  // From the command line; initializationOptions fill what it leaves empty.
  std::string includeDir;
  std::string headerDir;
  std::optional<analysis::Dialect> dialect;
  // The workspace when initialize names no folder.
  std::filesystem::path currentDirectory;
};

class Server {
 public:
  // send takes each outgoing message's JSON text, unframed.
  Server(ServerOptions options, std::function<void(std::string_view)> send);

  void Receive(std::string_view body);
  // A frame the reader could not read.
  void Malformed(std::string_view why);
  // Whether an open document names include files that were not found.
  bool Missing() const { return !missing_.empty(); }
  // Looks for those files again and publishes anew the warnings of each
  // document for which one has appeared.
  void LookAgain();

  bool exited() const { return exited_; }
  // 0 after shutdown, else 1, as the protocol asks.
  int exitCode() const { return shutdown_ ? 0 : 1; }

 private:
  void Request(const Json& id, std::string_view method, const Json& params);
  void Notification(std::string_view method, const Json& params);
  Answer Dispatch(std::string_view method, const Json& params);

  Answer Initialize(const Json& params);
  void DidOpen(const Json& params);
  void DidChange(const Json& params);
  void DidClose(const Json& params);
  Answer DocumentSymbol(const Json& params);
  Answer Definition(const Json& params);
  Answer Hover(const Json& params);
  Answer DocumentLink(const Json& params);
  Answer WorkspaceSymbol(const Json& params);

  void Publish(const std::filesystem::path& file);
  void Send(const Json& message);
  void Log(int type, const std::string& message);

  ServerOptions options_;
  std::function<void(std::string_view)> send_;
  Workspace workspace_;
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exited_ = false;
  std::map<std::filesystem::path, std::string> uris_;  // of the open documents, as the client wrote them
  Context context_{workspace_, uris_};
  // Open documents with include files not found, and those names.
  std::map<std::filesystem::path, std::set<std::string>> missing_;
};

}  // namespace lsp
