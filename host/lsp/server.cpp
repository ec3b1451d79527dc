#include "host/lsp/server.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <utility>

#include "analysis/details.h"
#include "analysis/names.h"
#include "analysis/tables.h"
#include "host/common/version.h"
#include "host/lsp/call_hierarchy.h"
#include "host/lsp/completion.h"
#include "host/lsp/folding.h"
#include "host/lsp/references.h"
#include "host/lsp/uri.h"
#include "platform/pc/cp437.h"

namespace lsp {
namespace {

namespace fs = std::filesystem;

// window/logMessage's types.
constexpr int LogError = 1;
constexpr int LogWarning = 2;

// What the protocol numbers.
constexpr int SeverityWarning = 2;
constexpr int SyncIncremental = 2;

std::string WithoutTrailingBlanks(std::string_view text) {
  return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

// The information window's lines, in the window's layout, as a code block.
std::string HoverText(const analysis::OutlineProcedure& procedure) {
  const std::string entry = analysis::EntryOf(procedure);
  const analysis::DetailLines lines = analysis::ProcedureDetails(entry);
  std::string text = "```text\n" + FromCp437(WithoutTrailingBlanks(entry.substr(0, analysis::DisplayWidth))) + "\n\n" +
                     FromCp437(lines.parameters) + "\n";
  if (!lines.overflow.empty()) text += std::string(11, ' ') + FromCp437(lines.overflow) + "\n";
  for (const std::string* line : {&lines.type, &lines.variables, &lines.access}) {
    text += WithoutTrailingBlanks(*line) + "\n";
  }
  return text + "```";
}

// Answers written as text, for those too large to build as a tree first.
void AppendNumber(std::string& out, int64_t number) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

// A JSON string of code page 437 text: each byte as the PC shows it, but
// the tab, which stays one.
void AppendJsonText(std::string& out, std::string_view cp437) {
  out += '"';
  for (const char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (ch == '\t') {
      out += "\\t";
    } else if (code >= 0x20 && code < 0x7F) {
      out += ch;
    } else {
      out += pc::Cp437ToUtf8(code);
    }
  }
  out += '"';
}

void AppendPosition(std::string& out, int line, int character) {
  out += "{\"line\":";
  AppendNumber(out, line);
  out += ",\"character\":";
  AppendNumber(out, character);
  out += '}';
}

// A document symbol; its columns count UTF-16 units of the open document,
// else the bytes of the file on disk, each one unit.
void AppendSymbol(std::string& out, const analysis::OutlineProcedure& procedure, const Document* document) {
  const auto place = [&](int line, size_t column) {
    AppendPosition(out, line, document ? document->Utf16Column(line, column) : static_cast<int>(column));
  };
  out += "{\"name\":";
  AppendJsonText(out, procedure.name.empty() ? std::string_view("()") : std::string_view(procedure.name));
  out += ",\"detail\":";
  AppendJsonText(out, analysis::ReadDeclaration(procedure.declaration).parameters);
  out += ",\"kind\":";
  AppendNumber(out, SymbolKind(procedure.kind));
  out += ",\"range\":{\"start\":";
  place(procedure.start.line - 1, procedure.start.column);
  out += ",\"end\":";
  place(procedure.end.line - 1, procedure.end.column);
  const auto [nameStart, nameEnd] = NameColumns(procedure);
  out += "},\"selectionRange\":{\"start\":";
  place(procedure.start.line - 1, nameStart);
  out += ",\"end\":";
  place(procedure.start.line - 1, nameEnd);
  out += "}}";
}

// Room before a written answer for the message around it, so that it is
// put there without moving the answer elsewhere (an id longer than this
// costs a copy).
constexpr size_t EnvelopeRoom = 256;

}  // namespace

Server::Server(ServerOptions options, std::function<void(std::string_view)> send)
    : options_(std::move(options)), send_(std::move(send)) {}

bool Server::Receive(std::string_view body) {
  const Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    Send({{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", ParseError}, {"message", "the message is no JSON"}}}});
    return false;
  }
  Handle(message);
  LogNotices();
  return true;
}

void Server::Handle(const Json& message) {
  const Json* id = Member(message, "id");
  if (id && !id->is_string() && !id->is_number_integer()) id = nullptr;
  const std::string* method = StringMember(message, "method");
  const Json* params = Member(message, "params");
  if (params && params->is_null()) params = nullptr;  // as some clients send a request without any (eglot's shutdown)
  if (!method || (params && !params->is_object() && !params->is_array())) {
    // An answer to a request of ours (there are none) needs no answer.
    if (id && (Member(message, "result") || Member(message, "error"))) return;
    Send({{"jsonrpc", "2.0"}, {"id", id ? *id : Json()}, {"error", {{"code", InvalidRequest}, {"message", "no request"}}}});
    return;
  }
  const Json none;
  try {
    if (id) {
      Request(*id, *method, params ? *params : none);
    } else if (!Member(message, "id")) {
      Notification(*method, params ? *params : none);
    } else {
      Send({{"jsonrpc", "2.0"}, {"id", nullptr}, {"error", {{"code", InvalidRequest}, {"message", "a bad id"}}}});
    }
  } catch (const Json::exception& error) {
    // Never for what the handlers check; answered rather than let end the server.
    if (id) Send({{"jsonrpc", "2.0"}, {"id", *id}, {"error", {{"code", InternalError}, {"message", error.what()}}}});
  }
}

void Server::Malformed(std::string_view why) { Log(LogError, "a message could not be read: " + std::string(why)); }

void Server::Request(const Json& id, std::string_view method, const Json& params) {
  workspace_.NextRequest();
  Answer answer = shutdown_                                  ? Failure{InvalidRequest, "the server was shut down"}
                  : !initialized_ && method != "initialize" ? Failure{ServerNotInitialized, "initialize comes first"}
                                                            : Dispatch(method, params);
  Json response = {{"jsonrpc", "2.0"}, {"id", id}};
  if (const Failure* failure = std::get_if<Failure>(&answer)) {
    response["error"] = {{"code", failure->code}, {"message", failure->message}};
  } else if (Written* written = std::get_if<Written>(&answer)) {
    std::string envelope = Text(response);
    envelope.back() = ',';
    written->text.insert(0, envelope.append("\"result\":"));
    send_(written->text.append("}"));
    return;
  } else {
    response["result"] = std::move(std::get<Json>(answer));  // answers can be large: moved, not copied
  }
  Send(response);
}

Answer Server::Dispatch(std::string_view method, const Json& params) {
  if (method == "initialize") return Initialize(params);
  if (method == "shutdown") {
    shutdown_ = true;
    return Json();
  }
  if (method == "textDocument/documentSymbol") return DocumentSymbol(params);
  if (method == "textDocument/definition" || method == "textDocument/declaration") return Definition(params);
  if (method == "textDocument/hover") return Hover(params);
  if (method == "textDocument/documentLink") return DocumentLink(params);
  if (method == "workspace/symbol") return WorkspaceSymbol(params);
  if (method == "textDocument/references") return References(context_, params);
  if (method == "textDocument/documentHighlight") return DocumentHighlight(context_, params);
  if (method == "textDocument/prepareRename") return PrepareRename(context_, params);
  if (method == "textDocument/rename") return Rename(context_, params);
  if (method == "textDocument/prepareCallHierarchy") return PrepareCallHierarchy(context_, params);
  if (method == "callHierarchy/incomingCalls") return IncomingCalls(context_, params);
  if (method == "callHierarchy/outgoingCalls") return OutgoingCalls(context_, params);
  if (method == "textDocument/foldingRange") return FoldingRange(context_, params);
  if (method == "textDocument/completion") return Completion(context_, params);
  if (method == "textDocument/signatureHelp") return SignatureHelp(context_, params);
  return Failure{MethodNotFound, "no method " + std::string(method)};
}

void Server::Notification(std::string_view method, const Json& params) {
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Before initialize and after shutdown notifications are dropped.
  if (!initialized_ || shutdown_ || method == "initialized" || method.starts_with("$/")) return;
  if (method == "textDocument/didOpen") {
    DidOpen(params);
  } else if (method == "textDocument/didChange") {
    DidChange(params);
  } else if (method == "textDocument/didClose") {
    DidClose(params);
  } else if (method == "textDocument/didSave" || method == "workspace/didChangeWatchedFiles") {
    LookAgain();
  } else {
    Log(LogWarning, "no notification " + std::string(method));
  }
}

Answer Server::Initialize(const Json& params) {
  if (initialized_) return Failure{InvalidRequest, "initialize came before"};
  std::optional<fs::path> folder;
  if (const Json* folders = Member(params, "workspaceFolders"); folders && folders->is_array() && !folders->empty()) {
    if (const std::string* uri = StringMember(folders->front(), "uri")) folder = PathOfUri(*uri);
  }
  if (const std::string* uri = StringMember(params, "rootUri"); !folder && uri) folder = PathOfUri(*uri);
  if (const std::string* path = StringMember(params, "rootPath"); !folder && path) folder = fs::path(*path);
  WorkspaceSettings settings{options_.includeDir, options_.headerDir, options_.dialect.value_or(analysis::Dialect::Pb)};
  if (const Json* given = Member(params, "initializationOptions")) {
    const std::string* include = StringMember(*given, "includeDirectory");
    const std::string* header = StringMember(*given, "headerDirectory");
    const std::string* dialect = StringMember(*given, "dialect");
    if (include && settings.includeDir.empty()) settings.includeDir = *include;
    if (header && settings.headerDir.empty()) settings.headerDir = *header;
    if (dialect && !options_.dialect) {
      const std::optional<analysis::Dialect> chosen = analysis::DialectNamed(*dialect);
      if (chosen) {
        settings.dialect = *chosen;
      } else {
        Log(LogWarning, "dialect \"" + *dialect + "\" is neither pb nor qb; pb it is");
      }
    }
  }
  for (const std::string& problem : workspace_.Open(folder.value_or(options_.currentDirectory), settings)) {
    Log(LogWarning, problem);
  }
  initialized_ = true;
  return Json{
      {"capabilities",
       {{"textDocumentSync", {{"openClose", true}, {"change", SyncIncremental}, {"save", true}}},
        {"documentSymbolProvider", true},
        {"definitionProvider", true},
        {"declarationProvider", true},
        {"hoverProvider", true},
        {"documentLinkProvider", {{"resolveProvider", false}}},
        {"workspaceSymbolProvider", true},
        {"referencesProvider", true},
        {"documentHighlightProvider", true},
        {"renameProvider", {{"prepareProvider", true}}},
        {"callHierarchyProvider", true},
        {"foldingRangeProvider", true},
        {"completionProvider", {{"resolveProvider", false}}},
        {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}, {"retriggerCharacters", {" "}}}}}},
      {"serverInfo", {{"name", "korvex"}, {"version", host::Version()}}},
  };
}

void Server::DidOpen(const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  const Json* document = Member(params, "textDocument");
  const std::string* text = document ? StringMember(*document, "text") : nullptr;
  if (!file || !text) return Log(LogError, "didOpen: " + (error.empty() ? "no textDocument.text" : error));
  workspace_.OpenDocument(*file, *text, IntMember(*document, "version").value_or(0));
  uris_[*file] = *StringMember(*document, "uri");
  Publish(*file);
}

void Server::DidChange(const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return Log(LogError, "didChange: " + error);
  Document* document = workspace_.FindDocument(*file);
  const Json* changes = Member(params, "contentChanges");
  if (!document) return Log(LogError, "didChange: " + file->string() + " is not open");
  if (!changes || !changes->is_array()) return Log(LogError, "didChange: no contentChanges");
  const int version = IntMember(*Member(params, "textDocument"), "version").value_or(document->version());
  for (const Json& change : *changes) {
    const std::string* text = StringMember(change, "text");
    const Json* range = Member(change, "range");
    if (!text) return Log(LogError, "didChange: a change without text");
    if (!range) {
      document->Replace(*text, version);
      continue;
    }
    const std::optional<Position> start = PositionOf(Member(*range, "start"));
    const std::optional<Position> end = PositionOf(Member(*range, "end"));
    if (!start || !end || !document->Change({*start, *end}, *text, version)) {
      // The changes after this one count from it, so they go with it.
      Log(LogError, "didChange: a range outside " + file->string());
      break;
    }
  }
  Publish(*file);
}

void Server::DidClose(const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return Log(LogError, "didClose: " + error);
  const auto uri = uris_.find(*file);
  if (uri == uris_.end()) return;
  // A closed document's warnings go with it.
  Send({{"jsonrpc", "2.0"},
        {"method", "textDocument/publishDiagnostics"},
        {"params", {{"uri", uri->second}, {"diagnostics", Json::array()}}}});
  workspace_.CloseDocument(*file);
  missing_.erase(*file);
  uris_.erase(uri);
}

Answer Server::DocumentSymbol(const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return Failure{InvalidParams, error};
  // The procedures are read twice, one at a time, and not held: first the
  // answer's size is counted, then it is written into that room, once.
  const Document* document = workspace_.FindDocument(*file);
  std::string symbol;
  size_t size = 0;
  const bool read = workspace_.ReadProcedures(*file, [&](const analysis::OutlineProcedure& procedure) {
    symbol.clear();
    AppendSymbol(symbol, procedure, document);
    size += symbol.size() + 1;
  });
  if (!read) return Failure{RequestFailed, CannotRead(*file)};
  Written symbols;
  symbols.text.reserve(EnvelopeRoom + size + 2);
  symbols.text += '[';
  workspace_.ReadProcedures(*file, [&](const analysis::OutlineProcedure& procedure) {
    if (symbols.text.size() > 1) symbols.text += ',';
    AppendSymbol(symbols.text, procedure, document);
  });
  symbols.text += ']';
  return symbols;
}

Answer Server::Definition(const Json& params) {
  std::variant<Lookup, Failure> lookup = context_.LookUp(params);
  if (Failure* failure = std::get_if<Failure>(&lookup)) return std::move(*failure);
  Json locations = Json::array();
  for (const Declared& found : std::get<Lookup>(lookup).found) {
    locations.push_back({{"uri", context_.UriOf(*found.file)}, {"range", context_.NameRangeJson(*found.file, *found.procedure)}});
  }
  if (locations.empty()) return Json();
  return locations;
}

Answer Server::Hover(const Json& params) {
  std::variant<Lookup, Failure> lookup = context_.LookUp(params);
  if (Failure* failure = std::get_if<Failure>(&lookup)) return std::move(*failure);
  const Lookup& found = std::get<Lookup>(lookup);
  if (found.found.empty()) return Json();
  return Json{{"contents", {{"kind", "markdown"}, {"value", HoverText(*found.found.front().procedure)}}},
              {"range", context_.RangeJson(found.file, found.line, found.start, found.start + found.length)}};
}

Answer Server::DocumentLink(const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return Failure{InvalidParams, error};
  const std::optional<analysis::Outline> outline = workspace_.OutlineOf(*file);
  if (!outline) return Failure{RequestFailed, CannotRead(*file)};
  Json links = Json::array();
  for (const analysis::OutlineInclude& include : outline->includes) {
    if (include.nameColumn == std::string::npos) continue;
    const std::optional<fs::path> target = workspace_.ResolveInclude(*file, include.name);
    if (!target) continue;
    links.push_back({{"range", context_.RangeJson(*file, include.line - 1, include.nameColumn, include.nameColumn + include.name.size())},
                     {"target", context_.UriOf(*target)}});
  }
  return links;
}

Answer Server::WorkspaceSymbol(const Json& params) {
  const std::string* query = StringMember(params, "query");
  if (!query) return Failure{InvalidParams, "no query"};
  const std::string wanted = pc::UpperCase(ToCp437(*query));
  // Every procedure of the workspace may match: the answer is written as
  // text, in a third of the time a tree takes.
  std::string symbols = "[";
  std::string upper;
  for (const auto& [file, indexed] : workspace_.Index()) {
    std::string location;  // the symbols' common start: the file's URI and its name
    for (const analysis::OutlineProcedure& procedure : indexed.procedures) {
      upper.assign(procedure.name);
      for (char& ch : upper) ch = pc::UpperChar(ch);
      if (upper.find(wanted) == std::string::npos) continue;
      if (location.empty()) {
        location = ",\"containerName\":" + Text(file.filename().string()) + ",\"location\":{\"uri\":" + Text(context_.UriOf(file)) +
                   ",\"range\":{\"start\":";
      }
      if (symbols.size() > 1) symbols += ',';
      symbols += "{\"name\":" + Text(FromCp437(procedure.name)) + ",\"kind\":" + std::to_string(SymbolKind(procedure.kind)) +
                 location + Text(context_.PlaceJson(file, procedure.start)) + ",\"end\":" + Text(context_.PlaceJson(file, procedure.end)) + "}}}";
    }
  }
  return Written{symbols + "]"};
}

// The warnings of an open document: its include lines that lead nowhere.
void Server::Publish(const fs::path& file) {
  const std::optional<analysis::Outline> outline = workspace_.OutlineOf(file);
  if (!outline) return;
  Json diagnostics = Json::array();
  std::set<std::string> missing;
  for (const analysis::OutlineInclude& include : outline->includes) {
    if (workspace_.ResolveInclude(file, include.name)) continue;
    missing.insert(include.name);
    const size_t start = include.nameColumn == std::string::npos ? 0 : include.nameColumn;
    const size_t end = include.nameColumn == std::string::npos ? 0 : start + include.name.size();
    diagnostics.push_back({{"range", context_.RangeJson(file, include.line - 1, start, end)},
                           {"severity", SeverityWarning},
                           {"source", "korvex"},
                           {"message", "include file not found: " + FromCp437(include.name)}});
  }
  if (missing.empty()) {
    missing_.erase(file);
  } else {
    missing_[file] = missing;
  }
  Json published = {{"uri", context_.UriOf(file)}, {"diagnostics", std::move(diagnostics)}};
  if (const Document* document = workspace_.FindDocument(file)) published["version"] = document->version();
  Send({{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", std::move(published)}});
}

void Server::LookAgain() {
  std::vector<fs::path> changed;
  for (const auto& missing : missing_) {
    const fs::path& file = missing.first;
    const bool stillMissing = std::all_of(missing.second.begin(), missing.second.end(), [&](const std::string& name) {
      return !workspace_.ResolveInclude(file, name);
    });
    if (!stillMissing) changed.push_back(file);
  }
  for (const fs::path& file : changed) Publish(file);
  LogNotices();
}

void Server::LogNotices() {
  for (const std::string& notice : workspace_.TakeNotices()) Log(LogWarning, notice);
}

void Server::Send(const Json& message) { send_(Text(message)); }

void Server::Log(int type, const std::string& message) {
  Send({{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"type", type}, {"message", message}}}});
}

}  // namespace lsp
