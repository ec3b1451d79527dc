// What the handlers of requests and notifications share: the answers they
// give, the protocol's numbers, their parameters read, the way to the
// client for what the server sends unasked, and a context that finds the
// name under a position and turns the workspace's places into the client's
// positions and URIs.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/lsp/workspace.h"

namespace lsp {

using Json = nlohmann::json;

// JSON-RPC's error codes, and those the protocol adds.
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
constexpr int ServerNotInitialized = -32002;
constexpr int RequestFailed = -32803;

// What the protocol numbers.
constexpr int SymbolFile = 1;

struct Failure {
  int code;
  std::string message;
};
// A result written as JSON text already, for answers too large to build
// as a tree first.
struct Written {
  // Room to keep before the text for the message around it, so that it is
  // put there without moving the answer elsewhere (an id longer than this
  // costs a copy).
  static constexpr size_t EnvelopeRoom = 256;
  std::string text;
};
using Answer = std::variant<Json, Written, Failure>;

// window/logMessage's types.
constexpr int LogError = 1;
constexpr int LogWarning = 2;

// What the server sends of its own accord: notifications, log messages
// among them, each as its JSON text, unframed.
class Outbox {
 public:
  explicit Outbox(std::function<void(std::string_view)> send) : send_(std::move(send)) {}
  void SendText(std::string_view text) { send_(text); }
  void Send(const Json& message);
  void Notify(std::string_view method, Json params);
  void Log(int type, const std::string& message);

 private:
  std::function<void(std::string_view)> send_;
};

const Json* Member(const Json& object, const char* name);
const std::string* StringMember(const Json& object, const char* name);
std::optional<int> IntMember(const Json& object, const char* name);
// A JSON text in one line, any bad UTF-8 replaced.
std::string Text(const Json& message);
Json PositionJson(int line, int character);
// The file params.textDocument.uri names.
std::optional<std::filesystem::path> FileOf(const Json& params, std::string& error);
std::optional<Position> PositionOf(const Json* position);
std::string CannotRead(const std::filesystem::path& file);
int SymbolKind(analysis::ItemKind kind);
// Where a procedure's name lies on its first line: from where it starts
// to where its part on that line ends; nothing at the declaration's start
// when the name is on a continuation line.
std::pair<size_t, size_t> NameColumns(const analysis::OutlineProcedure& procedure);
// The parameter text of a procedure's declaration, "()" when it has none.
std::string ParametersOf(const analysis::OutlineProcedure& procedure);

// A request's position: its file, its line (0-based) as code page 437
// text, and the byte column in it.
struct LinePlace {
  std::filesystem::path file;
  int line = 0;
  std::string text;
  size_t column = 0;
};

// The name under a request's position and the declarations it reaches.
struct Lookup {
  std::filesystem::path file;
  int line = 0;
  size_t start = 0, length = 0;  // the name's bytes in the line; no name when 0 long
  std::string name;
  bool inCode = false;  // the name is in code, not in a string, a comment or DATA
  std::vector<Declared> found;
};

class Context {
 public:
  // uris: the open documents' URIs as the client wrote them.
  Context(Workspace& workspace, const std::map<std::filesystem::path, std::string>& uris)
      : workspace_(workspace), uris_(uris) {}

  Workspace& workspace() { return workspace_; }
  std::string UriOf(const std::filesystem::path& file) const;

  // The file and position of params; an error answer for bad parameters,
  // a position outside the file or a file that cannot be read.
  std::variant<LinePlace, Failure> PlaceOf(const Json& params);
  std::variant<Lookup, Failure> LookUp(const Json& params);

  // Positions of the client's: a place of the outline's, and a part of a
  // line (0-based) between two byte columns.
  Json PlaceJson(const std::filesystem::path& file, const analysis::SourcePlace& place);
  Json RangeJson(const std::filesystem::path& file, int line, size_t start, size_t end);
  // Where a procedure's name lies (NameColumns).
  Json NameRangeJson(const std::filesystem::path& file, const analysis::OutlineProcedure& procedure);
  // From a procedure's declaration to its last line.
  Json ProcedureRangeJson(const std::filesystem::path& file, const analysis::OutlineProcedure& procedure);

 private:
  Workspace& workspace_;
  const std::map<std::filesystem::path, std::string>& uris_;
};

}  // namespace lsp
