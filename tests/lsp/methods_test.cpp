/*
 * Checks that the server's method tables, the capabilities it announces and the handlers behind
 * them agree, through a client in the same process. Announced is the reference for the first test:
 * it is compared with the tables both ways, and then each method is sent. The later tests work on
 * a small project of two files and check which handler answers, that notifications get no answer,
 * and which error a request gets before initialize, after it and after shutdown.
 */
#include "host/lsp/methods.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/dos/fixture.h"
#include "tests/lsp/client.h"

namespace lsp {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// Each method the server serves, and where the protocol has it announced:
// its own capability, or the one it comes with; none for one the client
// registers itself.
const std::map<std::string, std::string> Announced = {
    {"textDocument/documentSymbol", "/documentSymbolProvider"},
    {"textDocument/definition", "/definitionProvider"},
    {"textDocument/declaration", "/declarationProvider"},
    {"textDocument/hover", "/hoverProvider"},
    {"textDocument/documentLink", "/documentLinkProvider"},
    {"workspace/symbol", "/workspaceSymbolProvider"},
    {"textDocument/references", "/referencesProvider"},
    {"textDocument/documentHighlight", "/documentHighlightProvider"},
    {"textDocument/rename", "/renameProvider"},
    {"textDocument/prepareRename", "/renameProvider/prepareProvider"},
    {"textDocument/prepareCallHierarchy", "/callHierarchyProvider"},
    {"callHierarchy/incomingCalls", "/callHierarchyProvider"},
    {"callHierarchy/outgoingCalls", "/callHierarchyProvider"},
    {"textDocument/foldingRange", "/foldingRangeProvider"},
    {"textDocument/completion", "/completionProvider"},
    {"textDocument/signatureHelp", "/signatureHelpProvider"},
    {"textDocument/didOpen", "/textDocumentSync/openClose"},
    {"textDocument/didClose", "/textDocumentSync/openClose"},
    {"textDocument/didChange", "/textDocumentSync/change"},
    {"textDocument/didSave", "/textDocumentSync/save"},
    {"workspace/didChangeWatchedFiles", ""},
};

// A main program that calls a SUB of its include file and a FUNCTION of its own.
const std::vector<std::string> MainLines = {
    "$INCLUDE \"UTIL.INC\"",
    "CALL Greet(1, 2)",
    "x = Twice(3)",
    "FUNCTION Twice (n)",
    "  Twice = n * 2",
    "END FUNCTION",
};

// Writes the main program and its include file into a temporary directory on construction, so a
// Project must exist before a client is initialized on its folder. The tests use fixed rows and
// characters in these lines, counted from 0; a change to the text moves them.
struct Project {
  Project() {
    std::string main;
    for (const std::string& line : MainLines) main += line + "\r\n";
    dir.Write("MAIN.BAS", main);
    dir.Write("UTIL.INC", "SUB Greet (a, b)\r\n  PRINT a; b\r\nEND SUB\r\n");
  }
  fs::path operator/(const std::string& relative) const { return dir.path() / relative; }
  dos::TempDir dir;
};

// Takes the parameters by value, so a position such as twice can serve several cases, each with
// its own addition.
json With(json params, const char* name, json value) {
  params[name] = std::move(value);
  return params;
}

// A message without a method, such as an answer, compares as "" and ends the test there; params
// are read only for a log message.
bool IsLogMessage(const json& message, std::string_view saying) {
  return message.value("method", "") == "window/logMessage" &&
         message["params"]["message"].get<std::string>().find(saying) != std::string::npos;
}

TEST(Methods, TheTablesAnswerEveryMethodWhereItsCapabilityAnnouncesIt) {
  std::set<std::string> tabled;
  for (const RequestMethod& method : RequestMethods()) tabled.emplace(method.name);
  for (const NotificationMethod& method : NotificationMethods()) tabled.emplace(method.name);
  std::set<std::string> expected;
  for (const auto& [method, pointer] : Announced) expected.insert(method);
  // Equal sets mean that a method added to a table needs a line in Announced, and a line there
  // needs a method in a table.
  EXPECT_EQ(tabled, expected);

  Project project;
  Client client;
  const json capabilities = client.Initialize(project.dir.path())["capabilities"];
  EXPECT_EQ(capabilities, Capabilities());
  std::set<std::string> announced;
  for (const auto& [method, pointer] : Announced) {
    SCOPED_TRACE(method);
    // An empty JSON pointer would name the whole document and so be found every time; a method the
    // client registers itself is skipped instead.
    if (pointer.empty()) continue;
    const json::json_pointer at(pointer);
    ASSERT_TRUE(capabilities.contains(at));
    // A capability may be present and still say false, which announces nothing.
    EXPECT_NE(capabilities[at], false);
    // Keeps the first part of the pointer: "/renameProvider/prepareProvider" has its second slash
    // at 15, so 14 characters from 1 give "renameProvider". Without a second slash the count is
    // huge and substr takes all the rest.
    announced.insert(pointer.substr(1, pointer.find('/', 1) - 1));
  }
  // Nothing is announced that none of them serves.
  for (const auto& [capability, value] : capabilities.items()) EXPECT_TRUE(announced.contains(capability)) << capability;

  for (const auto& [method, pointer] : Announced) {
    SCOPED_TRACE(method);
    if (FindRequest(method)) {
      // Empty parameters are enough, as any outcome but MethodNotFound shows that the method is
      // known. An answer with a result passes too: its missing error reads as null, which differs
      // from the code.
      EXPECT_NE(client.Request(method, json::object())["error"]["code"], codes::MethodNotFound);
    } else {
      // A notification has no answer to look at, so an unknown one would show only by its log
      // message. Complaints about the empty parameters are let through.
      for (const json& message : client.Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", json::object()}})) {
        EXPECT_FALSE(IsLogMessage(message, "no notification")) << message.dump();
      }
    }
  }
}

// Each request reaches the handler of its own method: every answer below
// is one that only that handler gives.
TEST(Methods, EachRequestReachesItsOwnHandler) {
  Project project;
  Client client;
  client.Initialize(project.dir.path());
  const std::string main = UriOfPath(project / "MAIN.BAS");
  const std::string util = UriOfPath(project / "UTIL.INC");
  // Character 6 of "CALL Greet(1, 2)" and character 5 of "x = Twice(3)" both lie inside the name,
  // past its first letter.
  const json greet = Client::At(project / "MAIN.BAS", 1, 6);
  const json twice = Client::At(project / "MAIN.BAS", 2, 5);
  // incomingCalls takes an item that prepareCallHierarchy gave, so this is asked for first; at(0)
  // throws if there is none.
  const json greetItem = client.Result("textDocument/prepareCallHierarchy", greet).at(0);
  // The range covers the name alone: in "SUB Greet (a, b)" it runs from 4 up to 9.
  const json declared = json::array({{{"uri", util}, {"range", {{"start", {{"line", 0}, {"character", 4}}},
                                                                {"end", {{"line", 0}, {"character", 9}}}}}}});
  struct Case {
    std::string method;
    json params;
    std::function<bool(const json&)> answered;
  };
  // Twice stands on rows 2, 3 and 4. References without the declaration give two of them,
  // highlights and rename all three. Locations carry a uri and no kind, highlights a kind and no
  // uri, which tells those two handlers apart. The outgoing calls are asked for the module's own
  // code and not for a procedure, hence Greet and then Twice. For signature help, character 14 of
  // row 1 is just before the second argument, so the active parameter is 1.
  const Case cases[] = {
      {"textDocument/documentSymbol", Client::Document(project / "MAIN.BAS"),
       [](const json& r) { return r.size() == 1 && r[0]["name"] == "Twice" && r[0].contains("selectionRange"); }},
      {"textDocument/definition", greet, [&](const json& r) { return r == declared; }},
      {"textDocument/declaration", greet, [&](const json& r) { return r == declared; }},
      {"textDocument/hover", greet,
       [](const json& r) { return r["contents"]["value"].get<std::string>().find("Greet") != std::string::npos; }},
      {"textDocument/documentLink", Client::Document(project / "MAIN.BAS"),
       [&](const json& r) { return r.size() == 1 && r[0]["target"] == util; }},
      {"workspace/symbol", {{"query", "gre"}},
       [&](const json& r) { return r.size() == 1 && r[0]["location"]["uri"] == util; }},
      {"textDocument/references", With(twice, "context", {{"includeDeclaration", false}}),
       [&](const json& r) { return r.size() == 2 && r[0]["uri"] == main && !r[0].contains("kind"); }},
      {"textDocument/documentHighlight", twice,
       [](const json& r) { return r.size() == 3 && r[1]["kind"] == 3 && !r[0].contains("uri"); }},
      {"textDocument/prepareRename", twice, [](const json& r) { return r["placeholder"] == "Twice"; }},
      {"textDocument/rename", With(twice, "newName", "Thrice"),
       [&](const json& r) { return r["changes"][main].size() == 3; }},
      {"textDocument/prepareCallHierarchy", greet,
       [&](const json& r) { return r.size() == 1 && r[0]["name"] == "Greet" && r[0]["uri"] == util; }},
      {"callHierarchy/incomingCalls", {{"item", greetItem}},
       [&](const json& r) { return r.size() == 1 && r[0]["from"]["uri"] == main; }},
      {"callHierarchy/outgoingCalls", {{"item", {{"uri", main}, {"data", {{"module", true}}}}}},
       [](const json& r) { return r.size() == 2 && r[0]["to"]["name"] == "Greet" && r[1]["to"]["name"] == "Twice"; }},
      {"textDocument/foldingRange", Client::Document(project / "MAIN.BAS"),
       [](const json& r) { return r == json::array({{{"startLine", 3}, {"endLine", 5}}}); }},
      {"textDocument/completion", Client::At(project / "MAIN.BAS", 2, 6),
       [](const json& r) { return r["items"].size() == 1 && r["items"][0]["label"] == "Twice"; }},
      {"textDocument/signatureHelp", Client::At(project / "MAIN.BAS", 1, 14),
       [](const json& r) { return r["signatures"][0]["label"] == "SUB Greet (a, b)" && r["activeParameter"] == 1; }},
  };
  std::set<std::string> tried;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    tried.insert(c.method);
    const json answer = client.Request(c.method, c.params);
    ASSERT_TRUE(answer.contains("result")) << answer.dump();
    EXPECT_TRUE(c.answered(answer["result"])) << answer["result"].dump();
  }
  // A request added to the table without a case above fails here.
  for (const RequestMethod& method : RequestMethods()) EXPECT_TRUE(tried.contains(std::string(method.name))) << method.name;
}

// Notifications get no answer, whatever they are and whenever they come;
// once initialized, what is wrong with one is logged, and only that.
TEST(Methods, NotificationsAreNeverAnswered) {
  Project project;
  Client client;
  const fs::path file = project / "MAIN.BAS";
  const json opened = {{"textDocument", {{"uri", UriOfPath(file)}, {"version", 1}, {"text", "SUB A\r\n"}}}};
  // A change without a range replaces the whole text.
  const json changed = {{"textDocument", {{"uri", UriOfPath(file)}, {"version", 2}}},
                        {"contentChanges", {{{"text", "SUB B\r\n"}}}}};
  struct Case {
    std::string method;
    json params;
    bool logged;  // once initialized
  };
  // The order matters: the first five cases take the document from open to closed, so each pass of
  // sendAll starts with it closed. The last three are the wrong ones: parameters missing, a
  // request's method sent without an id, and a method nobody knows.
  const Case cases[] = {
      {"textDocument/didOpen", opened, false},
      {"textDocument/didChange", changed, false},
      {"textDocument/didSave", Client::Document(file), false},
      {"workspace/didChangeWatchedFiles", {{"changes", json::array()}}, false},
      {"textDocument/didClose", Client::Document(file), false},
      {"initialized", json::object(), false},
      {"$/cancelRequest", {{"id", 1}}, false},
      {"textDocument/didOpen", json::object(), true},
      {"textDocument/hover", Client::At(file, 0, 0), true},  // a request's method
      {"custom/thing", json::object(), true},
  };
  const auto sendAll = [&](bool initialized) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.method);
      bool logged = false;
      // The server may send messages of its own here, such as diagnostics, so only an id, the mark
      // of an answer, is ruled out. Any log message counts, whatever it says.
      for (const json& message : client.Send({{"jsonrpc", "2.0"}, {"method", c.method}, {"params", c.params}})) {
        EXPECT_FALSE(message.contains("id")) << message.dump();
        logged = logged || message.value("method", "") == "window/logMessage";
      }
      EXPECT_EQ(logged, initialized && c.logged);
    }
  };
  // The same cases run in three states of one connection. Before initialize and after shutdown
  // even the wrong ones must leave no log message.
  sendAll(false);
  client.Initialize(project.dir.path());
  sendAll(true);
  client.Result("shutdown", nullptr);
  sendAll(false);
  // Comes last, because exit ends the session: it brings nothing back, and only exited() shows
  // that it was taken.
  EXPECT_TRUE(client.Send({{"jsonrpc", "2.0"}, {"method", "exit"}}).empty());
  EXPECT_TRUE(client.server().exited());
}

TEST(Methods, ARequestTheServerCannotServeGetsItsErrorCode) {
  Project project;
  struct Case {
    const char* method;
    bool initialized;
    bool shutDown;
    int code;
  };
  // The session's state is looked at before the method's name: the unknown formatting request gets
  // ServerNotInitialized before initialize and MethodNotFound after it. A notification's method
  // sent with an id is a request for an unknown method, and a second initialize is an
  // InvalidRequest.
  const Case cases[] = {
      {"textDocument/formatting", true, false, codes::MethodNotFound},
      {"$/cancelRequest", true, false, codes::MethodNotFound},
      {"textDocument/didOpen", true, false, codes::MethodNotFound},  // a notification's method
      {"exit", true, false, codes::MethodNotFound},
      {"textDocument/hover", false, false, codes::ServerNotInitialized},
      {"textDocument/formatting", false, false, codes::ServerNotInitialized},
      {"initialize", true, false, codes::InvalidRequest},
      {"textDocument/hover", true, true, codes::InvalidRequest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // A new client for each case, since neither initialize nor shutdown can be taken back on a
    // connection.
    Client client;
    if (c.initialized) client.Initialize(project.dir.path());
    if (c.shutDown) client.Result("shutdown", nullptr);
    const json answer = client.Request(c.method, json::object());
    EXPECT_EQ(answer["error"]["code"], c.code) << answer.dump();
    // Matters most for "exit" sent as a request: it gets an error and must not end the session.
    EXPECT_FALSE(client.server().exited());
  }
}

}  // namespace
}  // namespace lsp
