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
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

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
  bool Missing() const { return !missing_.empty(); }
  // Looks for those files again and publishes anew the warnings of each
  // document for which one has appeared.
  void LookAgain();

  bool exited() const { return exited_; }
  // 0 after shutdown, else 1, as the protocol asks.
  int exitCode() const { return shutdown_ ? 0 : 1; }

 private:
  using Json = nlohmann::json;
  struct Failure {
    int code;
    std::string message;
  };
  // A result written as JSON text already, for answers too large to build
  // as a tree first.
  struct Written {
    std::string text;
  };
  using Answer = std::variant<Json, Written, Failure>;
  struct Found {
    std::filesystem::path file;
    analysis::OutlineProcedure procedure;
  };
  // The name under a request's position and the declarations it may mean.
  struct Lookup {
    std::filesystem::path file;
    int line = 0;
    size_t start = 0, length = 0;  // the name's bytes in the line; no name when 0 long
    std::vector<Found> found;
  };

  void Handle(const Json& message);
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

  std::variant<Lookup, Failure> LookUp(const Json& params);
  // The declarations of a name: in the file, else in the files its include
  // lines reach, else anywhere in the workspace.
  std::vector<Found> Declarations(const std::filesystem::path& file, std::string_view name);
  std::string UriOf(const std::filesystem::path& file) const;
  // Positions of the client's: a place of the outline's, and a part of a
  // line (0-based) between two byte columns.
  Json PlaceJson(const std::filesystem::path& file, const analysis::SourcePlace& place);
  Json RangeJson(const std::filesystem::path& file, int line, size_t start, size_t end);
  // Where a procedure's name lies on its first line; an empty range at the
  // declaration's start when the name is on a continuation line.
  Json NameRangeJson(const std::filesystem::path& file, const analysis::OutlineProcedure& procedure);

  void Publish(const std::filesystem::path& file);
  void Send(const Json& message);
  void Log(int type, const std::string& message);
  // What the workspace found to tell, as log messages.
  void LogNotices();

  ServerOptions options_;
  std::function<void(std::string_view)> send_;
  Workspace workspace_;
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exited_ = false;
  std::map<std::filesystem::path, std::string> uris_;  // of the open documents, as the client wrote them
  // Open documents with include files not found, and those names.
  std::map<std::filesystem::path, std::set<std::string>> missing_;
};

}  // namespace lsp
