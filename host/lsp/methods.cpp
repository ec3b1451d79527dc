/*
 * Two constant tables pair protocol method names with their handlers and with the place and JSON
 * text that announce them. A lookup by name scans one table from the front and answers a pointer
 * to the row, or null. The capabilities are built anew on each call by writing the announced rows'
 * texts into one object, requests first and then notifications. A new row is therefore both found
 * and announced without further code, but its place among the rows matters where its pointer lies
 * inside another row's value.
 */
#include "host/lsp/methods.h"

#include <algorithm>
#include <array>

#include "host/lsp/call_hierarchy.h"
#include "host/lsp/completion.h"
#include "host/lsp/definition.h"
#include "host/lsp/folding.h"
#include "host/lsp/links.h"
#include "host/lsp/references.h"
#include "host/lsp/symbols.h"

namespace lsp {
namespace {

constexpr std::string_view Yes = "true";

// Rows are written to the capabilities in this order. The rename row must stay before
// prepareRename: it puts {} at /renameProvider and the next row adds to it, giving
// {"prepareProvider":true}. The other way round, the {} would wipe out prepareProvider.
constexpr auto Requests = std::to_array<RequestMethod>({
    {"textDocument/documentSymbol", DocumentSymbol, {"/documentSymbolProvider", Yes}},
    {"textDocument/definition", Definition, {"/definitionProvider", Yes}},
    {"textDocument/declaration", Definition, {"/declarationProvider", Yes}},
    {"textDocument/hover", Hover, {"/hoverProvider", Yes}},
    {"textDocument/documentLink", DocumentLink, {"/documentLinkProvider", R"({"resolveProvider":false})"}},
    {"workspace/symbol", WorkspaceSymbol, {"/workspaceSymbolProvider", Yes}},
    {"textDocument/references", References, {"/referencesProvider", Yes}},
    {"textDocument/documentHighlight", DocumentHighlight, {"/documentHighlightProvider", Yes}},
    {"textDocument/rename", Rename, {"/renameProvider", "{}"}},  // RenameOptions, which the next row fills
    {"textDocument/prepareRename", PrepareRename, {"/renameProvider/prepareProvider", Yes}},
    {"textDocument/prepareCallHierarchy", PrepareCallHierarchy, {"/callHierarchyProvider", Yes}},
    // The items prepareCallHierarchy answers lead on to these.
    {"callHierarchy/incomingCalls", IncomingCalls, {}},
    {"callHierarchy/outgoingCalls", OutgoingCalls, {}},
    {"textDocument/foldingRange", FoldingRange, {"/foldingRangeProvider", Yes}},
    {"textDocument/completion", Completion, {"/completionProvider", R"({"resolveProvider":false})"}},
    {"textDocument/signatureHelp", SignatureHelp,
     {"/signatureHelpProvider", R"({"triggerCharacters":["(",","],"retriggerCharacters":[" "]})"}},
});

// No row creates /textDocumentSync itself; the first pointer below it does. didOpen and didClose
// write the same openClose, so the second write changes nothing, and together the rows give
// {"openClose":true,"change":2,"save":true}.
constexpr auto Notifications = std::to_array<NotificationMethod>({
    {"textDocument/didOpen", &DocumentSync::DidOpen, {"/textDocumentSync/openClose", Yes}},
    {"textDocument/didChange", &DocumentSync::DidChange, {"/textDocumentSync/change", "2"}},  // incremental
    {"textDocument/didClose", &DocumentSync::DidClose, {"/textDocumentSync/openClose", Yes}},
    {"textDocument/didSave", &DocumentSync::FilesChanged, {"/textDocumentSync/save", Yes}},
    // A client that watches files registers the watch itself.
    {"workspace/didChangeWatchedFiles", &DocumentSync::FilesChanged, {}},
});

// The match is exact, letter case included. The pointer leads into the table itself, so it holds
// as long as the table does.
template <typename Method>
const Method* Find(std::span<const Method> methods, std::string_view name) {
  const auto found = std::find_if(methods.begin(), methods.end(), [&](const Method& method) { return method.name == name; });
  return found == methods.end() ? nullptr : &*found;
}

template <typename Method>
void Announce(std::span<const Method> methods, Json& capabilities) {
  for (const Method& method : methods) {
    const Capability& capability = method.capability;
    // An empty JSON pointer means the whole document, so writing through it would replace
    // everything announced so far.
    if (capability.pointer.empty()) continue;
    // Indexing by pointer creates the objects missing on the way. The parse throws on malformed
    // text, so a row's value must be valid JSON: a string would need its own quotes inside the
    // literal.
    capabilities[Json::json_pointer(std::string(capability.pointer))] = Json::parse(capability.value);
  }
}

}  // namespace

std::span<const RequestMethod> RequestMethods() { return Requests; }
std::span<const NotificationMethod> NotificationMethods() { return Notifications; }

const RequestMethod* FindRequest(std::string_view name) { return Find(RequestMethods(), name); }
const NotificationMethod* FindNotification(std::string_view name) { return Find(NotificationMethods(), name); }

Json Capabilities() {
  // Starting from an object keeps the answer {} rather than null should no row announce anything.
  Json capabilities = Json::object();
  Announce(RequestMethods(), capabilities);
  Announce(NotificationMethods(), capabilities);
  return capabilities;
}

}  // namespace lsp
