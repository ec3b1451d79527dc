// The methods the server serves once initialized, in one table that drives
// both the dispatch and the capabilities answered to initialize: each
// request with its handler, each notification with the document
// synchronisation's handler, and where each one is announced. The
// lifecycle (initialize, shutdown, exit) is the server's own.
#pragma once

#include <span>
#include <string_view>

#include "host/lsp/document_sync.h"
#include "host/lsp/requests.h"

namespace lsp {

// Where a method is announced: a JSON pointer into the capabilities and
// the value put there, as JSON text. A method that comes with another
// (callHierarchy/incomingCalls with textDocument/prepareCallHierarchy) has
// none.
struct Capability {
  std::string_view pointer;  // "/hoverProvider", "/renameProvider/prepareProvider"
  std::string_view value;    // "true", R"({"resolveProvider":false})"
};

struct RequestMethod {
  std::string_view name;
  Answer (*answer)(Context& context, const Json& params);
  Capability capability;
};

struct NotificationMethod {
  std::string_view name;
  void (DocumentSync::*take)(const Json& params);
  Capability capability;
};

std::span<const RequestMethod> RequestMethods();
std::span<const NotificationMethod> NotificationMethods();

// A method of the tables by its name; none for one they lack.
const RequestMethod* FindRequest(std::string_view name);
const NotificationMethod* FindNotification(std::string_view name);

// The capabilities the tables announce, row after row.
Json Capabilities();

}  // namespace lsp
