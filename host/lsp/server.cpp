/*
 * Takes each message body through one path: Receive parses it, Handle sorts requests from
 * notifications, and Request or Notification passes it on, with one answer going out for a
 * request. The flags initialized_ and shutdown_ decide what is served, so initialize must succeed
 * before other requests reach the method table. A handler's answer comes back as a failure, a JSON
 * tree or finished text, and Request puts each into the same response envelope. Notices the
 * workspace gathers on the way are logged once the message is handled.
 */
#include "host/lsp/server.h"

#include <utility>

#include "host/common/version.h"
#include "host/lsp/methods.h"
#include "host/lsp/uri.h"

namespace lsp {
namespace {

namespace fs = std::filesystem;

Json ErrorMessage(const Json& id, int code, std::string_view message) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

}  // namespace

Server::Server(ServerOptions options, std::function<void(std::string_view)> send)
    : options_(std::move(options)), outbox_(std::move(send)) {}

bool Server::Receive(std::string_view body) {
  const Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    outbox_.Send(ErrorMessage(nullptr, ParseError, "the message is no JSON"));
    return false;
  }
  Handle(message);
  LogNotices();
  return true;
}

void Server::Handle(const Json& message) {
  const Json* id = Member(message, "id");
  // A null, fractional or structured id counts as none here, but the member is looked up again
  // below, so the message is answered as having a bad id and not taken for a notification.
  if (id && !id->is_string() && !id->is_number_integer()) id = nullptr;
  const std::string* method = StringMember(message, "method");
  const Json* params = Member(message, "params");
  if (params && params->is_null()) params = nullptr;  // as some clients send a request without any (eglot's shutdown)
  if (!method || (params && !params->is_object() && !params->is_array())) {
    // An answer to a request of ours (there are none) needs no answer.
    if (id && (Member(message, "result") || Member(message, "error"))) return;
    outbox_.Send(ErrorMessage(id ? *id : Json(), InvalidRequest, "no request"));
    return;
  }
  // Stands for absent params, so handlers always get a reference to some value.
  const Json none;
  try {
    if (id) {
      Request(*id, *method, params ? *params : none);
    } else if (!Member(message, "id")) {
      Notification(*method, params ? *params : none);
    } else {
      outbox_.Send(ErrorMessage(nullptr, InvalidRequest, "a bad id"));
    }
  } catch (const Json::exception& error) {
    // Never for what the handlers check; answered rather than let end the server.
    if (id) outbox_.Send(ErrorMessage(*id, InternalError, error.what()));
  }
}

void Server::Malformed(std::string_view why) { outbox_.Log(LogError, "a message could not be read: " + std::string(why)); }

void Server::Request(const Json& id, std::string_view method, const Json& params) {
  workspace_.NextRequest();
  // The order matters: after shutdown even initialize is refused, while a shutdown sent before
  // initialize gets ServerNotInitialized and leaves shutdown_ false.
  Answer answer = shutdown_                                  ? Failure{InvalidRequest, "the server was shut down"}
                  : !initialized_ && method != "initialize" ? Failure{ServerNotInitialized, "initialize comes first"}
                                                            : Dispatch(method, params);
  Json response = {{"jsonrpc", "2.0"}, {"id", id}};
  if (const Failure* failure = std::get_if<Failure>(&answer)) {
    response["error"] = {{"code", failure->code}, {"message", failure->message}};
  } else if (Written* written = std::get_if<Written>(&answer)) {
    std::string envelope = Text(response);
    // The envelope's closing brace becomes a comma, so the finished text can follow as one more
    // member without being parsed. With the text [] the message ends in ,"result":[]} whatever the
    // id was.
    envelope.back() = ',';
    written->text.insert(0, envelope.append("\"result\":"));
    outbox_.SendText(written->text.append("}"));
    return;
  } else {
    response["result"] = std::move(std::get<Json>(answer));  // answers can be large: moved, not copied
  }
  outbox_.Send(response);
}

Answer Server::Dispatch(std::string_view method, const Json& params) {
  if (method == "initialize") return Initialize(params);
  if (method == "shutdown") {
    shutdown_ = true;
    return Json();
  }
  if (const RequestMethod* request = FindRequest(method)) return request->answer(context_, params);
  return Failure{MethodNotFound, "no method " + std::string(method)};
}

void Server::Notification(std::string_view method, const Json& params) {
  // Tested before the lifecycle check below, so exit works in any state. It only sets the flag;
  // the owner has to look at exited().
  if (method == "exit") {
    exited_ = true;
    return;
  }
  // Before initialize and after shutdown notifications are dropped.
  if (!initialized_ || shutdown_ || method == "initialized" || method.starts_with("$/")) return;
  if (const NotificationMethod* notification = FindNotification(method)) return (sync_.*notification->take)(params);
  outbox_.Log(LogWarning, "no notification " + std::string(method));
}

Answer Server::Initialize(const Json& params) {
  if (initialized_) return Failure{InvalidRequest, "initialize came before"};
  // The first source that yields a path wins: the first workspace folder, rootUri, rootPath, then
  // the current directory. A URI that PathOfUri refuses leaves folder empty, so the next source is
  // tried.
  std::optional<fs::path> folder;
  if (const Json* folders = Member(params, "workspaceFolders"); folders && folders->is_array() && !folders->empty()) {
    if (const std::string* uri = StringMember(folders->front(), "uri")) folder = PathOfUri(*uri);
  }
  if (const std::string* uri = StringMember(params, "rootUri"); !folder && uri) folder = PathOfUri(*uri);
  if (const std::string* path = StringMember(params, "rootPath"); !folder && path) folder = fs::path(*path);
  // The command line wins over the client's options. An empty directory counts as not given, but
  // the dialect has to be an optional, as Pb is both a possible choice and the default.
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
        outbox_.Log(LogWarning, "dialect \"" + *dialect + "\" is neither pb nor qb; pb it is");
      }
    }
  }
  const Json* client = Member(params, "clientInfo");
  const std::string* name = client ? StringMember(*client, "name") : nullptr;
  context_.client().keepsTypedCase = name && *name == "Neovim";
  // Problems are only logged: initialize succeeds even if the folder or a directory could not be
  // used.
  for (const std::string& problem : workspace_.Open(folder.value_or(options_.currentDirectory), settings)) {
    outbox_.Log(LogWarning, problem);
  }
  // Set last, so an exception on the way leaves the server waiting for another initialize.
  initialized_ = true;
  return Json{{"capabilities", Capabilities()}, {"serverInfo", {{"name", "korvex"}, {"version", host::Version()}}}};
}

// Runs outside Receive, so it has to log the workspace's notices itself.
void Server::LookAgain() {
  sync_.LookAgain();
  LogNotices();
}

void Server::LogNotices() {
  for (const std::string& notice : workspace_.TakeNotices()) outbox_.Log(LogWarning, notice);
}

}  // namespace lsp
