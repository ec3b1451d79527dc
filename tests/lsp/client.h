// A small JSON-RPC client over a connection in the same process: it frames
// what it sends, reads back the framed answers, and keeps the
// notifications the server sent.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/lsp/connection.h"
#include "host/lsp/uri.h"

namespace lsp {

// The error codes of JSON-RPC and of the protocol, as a client reads them:
// written out here, so that a fault in the server's own numbers shows.
namespace codes {
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int ServerNotInitialized = -32002;
constexpr int RequestFailed = -32803;
}  // namespace codes

class Client {
 public:
  using json = nlohmann::json;

  explicit Client(ServerOptions options = {})
      : connection_(std::move(options), [this](std::string_view bytes) { reader_.Feed(bytes); }) {}

  // Feeds bytes as they are; answers every message that came back.
  std::vector<json> Feed(std::string_view bytes) {
    connection_.Feed(bytes);
    std::vector<json> messages;
    std::string body, why;
    while (reader_.Next(body, why) == MessageReader::Status::Message) {
      messages.push_back(json::parse(body));
      if (!messages.back().contains("id")) notifications.push_back(messages.back());
    }
    return messages;
  }
  std::vector<json> Send(const json& message) { return Feed(Frame(message.dump())); }

  // The answer to a request: its result, or its error.
  json Request(const std::string& method, const json& params = json::object()) {
    const int id = ++lastId_;
    for (const json& message : Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}})) {
      if (message.contains("id") && message["id"] == id) return message;
    }
    return nullptr;
  }
  json Result(const std::string& method, const json& params = json::object()) {
    json answer = Request(method, params);
    EXPECT_TRUE(answer.contains("result")) << answer.dump();
    return answer.contains("result") ? answer["result"] : json();
  }
  void Notify(const std::string& method, const json& params) {
    Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
  }

  json Initialize(const std::filesystem::path& folder, const json& options = json::object()) {
    return Result("initialize", {{"processId", nullptr},
                                 {"rootUri", UriOfPath(folder)},
                                 {"capabilities", json::object()},
                                 {"initializationOptions", options}});
  }
  void Open(const std::filesystem::path& file, const std::string& text, int version = 1) {
    Notify("textDocument/didOpen",
           {{"textDocument", {{"uri", UriOfPath(file)}, {"languageId", "basic"}, {"version", version}, {"text", text}}}});
  }
  static json At(const std::filesystem::path& file, int line, int character) {
    return {{"textDocument", {{"uri", UriOfPath(file)}}}, {"position", {{"line", line}, {"character", character}}}};
  }
  static json Document(const std::filesystem::path& file) { return {{"textDocument", {{"uri", UriOfPath(file)}}}}; }

  // The diagnostics last published for a file; null when none were.
  json Diagnostics(const std::filesystem::path& file) const {
    json last;
    for (const json& message : notifications) {
      if (message["method"] == "textDocument/publishDiagnostics" && message["params"]["uri"] == UriOfPath(file)) {
        last = message["params"]["diagnostics"];
      }
    }
    return last;
  }

  // The server's look for missing include files, and what it sent.
  std::vector<json> LookAgain() {
    connection_.server().LookAgain();
    return Feed("");
  }

  Server& server() { return connection_.server(); }
  std::vector<json> notifications;

 private:
  MessageReader reader_;
  Connection connection_;
  int lastId_ = 0;
};

}  // namespace lsp
