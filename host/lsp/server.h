// The language server: JSON-RPC messages in, answers and notifications
// out. It keeps the lifecycle (initialize, shutdown, exit) itself and
// hands every other method to its handler in the method table
// (methods.h); it answers an error for a request it cannot serve (unknown,
// before initialize, after shutdown, bad parameters, a file it cannot
// read) and logs what is wrong with a notification, which it never
// answers; nothing a client sends ends it but exit.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/lsp/document_sync.h"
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

  // False for a body that is no JSON, after its error answer.
  bool Receive(std::string_view body);
  // A frame the reader could not read.
  void Malformed(std::string_view why);
  // Whether an open document names include files that were not found.
  bool Missing() const { return sync_.Missing(); }
  // Looks for those files again and publishes anew the warnings of each
  // document for which one has appeared.
  void LookAgain();

  bool exited() const { return exited_; }
  // 0 after shutdown, else 1, as the protocol asks.
  int exitCode() const { return shutdown_ ? 0 : 1; }

 private:
  void Handle(const Json& message);
  void Request(const Json& id, std::string_view method, const Json& params);
  void Notification(std::string_view method, const Json& params);
  Answer Dispatch(std::string_view method, const Json& params);
  Answer Initialize(const Json& params);
  // What the workspace found to tell, as log messages.
  void LogNotices();

  ServerOptions options_;
  Outbox outbox_;
  Workspace workspace_;
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exited_ = false;
  std::map<std::filesystem::path, std::string> uris_;  // of the open documents, as the client wrote them
  Context context_{workspace_, uris_};
  DocumentSync sync_{context_, uris_, outbox_};
};

}  // namespace lsp
