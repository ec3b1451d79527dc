/*
 * Applies the client's document notifications to the workspace and publishes a warning for each
 * include name that does not resolve. Publish follows an open or a change and records the
 * unresolved names in missing_; LookAgain tries those names again and publishes anew where one now
 * resolves. DidClose clears the client's warnings and the entries kept for the file. Input that
 * cannot be used is logged.
 */
#include "host/lsp/document_sync.h"

#include <algorithm>
#include <vector>

namespace lsp {
namespace {

namespace fs = std::filesystem;

// What the protocol numbers.
constexpr int SeverityWarning = 2;

}  // namespace

void DocumentSync::DidOpen(const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  const Json* document = Member(params, "textDocument");
  const std::string* text = document ? StringMember(*document, "text") : nullptr;
  if (!file || !text) return outbox_.Log(LogError, "didOpen: " + (error.empty() ? "no textDocument.text" : error));
  context_.workspace().OpenDocument(*file, *text, IntMember(*document, "version").value_or(0));
  // The client's own spelling of the URI, which DidClose sends back when it clears the warnings.
  uris_[*file] = *StringMember(*document, "uri");
  Publish(*file);
}

void DocumentSync::DidChange(const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return outbox_.Log(LogError, "didChange: " + error);
  Document* document = context_.workspace().FindDocument(*file);
  const Json* changes = Member(params, "contentChanges");
  if (!document) return outbox_.Log(LogError, "didChange: " + file->string() + " is not open");
  if (!changes || !changes->is_array()) return outbox_.Log(LogError, "didChange: no contentChanges");
  // Without a version in the notification the document keeps the one it has.
  const int version = IntMember(*Member(params, "textDocument"), "version").value_or(document->version());
  for (const Json& change : *changes) {
    const std::string* text = StringMember(change, "text");
    const Json* range = Member(change, "range");
    if (!text) return outbox_.Log(LogError, "didChange: a change without text");
    // A change without a range carries the whole new text.
    if (!range) {
      document->Replace(*text, version);
      continue;
    }
    const std::optional<Position> start = PositionOf(Member(*range, "start"));
    const std::optional<Position> end = PositionOf(Member(*range, "end"));
    if (!start || !end || !document->Change({*start, *end}, *text, version)) {
      // The changes after this one count from it, so they go with it.
      outbox_.Log(LogError, "didChange: a range outside " + file->string());
      break;
    }
  }
  // This is reached after a break too, since the changes before the refused one stay applied and
  // may have altered the include lines.
  Publish(*file);
}

void DocumentSync::DidClose(const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return outbox_.Log(LogError, "didClose: " + error);
  // A file that is not open has no entry here, and nothing is sent for it.
  const auto uri = uris_.find(*file);
  if (uri == uris_.end()) return;
  // A closed document's warnings go with it.
  outbox_.Notify("textDocument/publishDiagnostics", {{"uri", uri->second}, {"diagnostics", Json::array()}});
  context_.workspace().CloseDocument(*file);
  missing_.erase(*file);
  uris_.erase(uri);
}

// What the client says has changed is not looked at; LookAgain goes by the names recorded as
// missing.
void DocumentSync::FilesChanged(const Json&) { LookAgain(); }

// The warnings of an open document: its include lines that lead nowhere.
void DocumentSync::Publish(const fs::path& file) {
  Workspace& workspace = context_.workspace();
  const std::optional<analysis::Outline> outline = workspace.OutlineOf(file);
  // Without an outline nothing is sent, and missing_ stays as it was.
  if (!outline) return;
  Json diagnostics = Json::array();
  std::set<std::string> missing;
  for (const analysis::OutlineInclude& include : outline->includes) {
    if (workspace.ResolveInclude(file, include.name)) continue;
    missing.insert(include.name);
    // A name of 8 bytes at column 10 is marked from 10 to 18; a name whose column is unknown gets
    // an empty range at the line's start.
    const size_t start = include.nameColumn == std::string::npos ? 0 : include.nameColumn;
    const size_t end = include.nameColumn == std::string::npos ? 0 : start + include.name.size();
    diagnostics.push_back({{"range", context_.RangeJson(file, include.line - 1, start, end)},
                           {"severity", SeverityWarning},
                           {"source", "korvex"},
                           {"message", "include file not found: " + FromCp437(include.name)}});
  }
  // Files with nothing missing must have no entry, because Missing() only asks whether the map is
  // empty.
  if (missing.empty()) {
    missing_.erase(file);
  } else {
    missing_[file] = missing;
  }
  Json published = {{"uri", context_.UriOf(file)}, {"diagnostics", std::move(diagnostics)}};
  if (const Document* document = workspace.FindDocument(file)) published["version"] = document->version();
  outbox_.Notify("textDocument/publishDiagnostics", std::move(published));
}

void DocumentSync::LookAgain() {
  // Publish may erase the file's entry from missing_, which would invalidate the iterator of a
  // loop over the map, so the paths are copied out first.
  std::vector<fs::path> changed;
  for (const auto& missing : missing_) {
    const fs::path& file = missing.first;
    // One name that resolves is enough, as Publish checks the whole outline again and records what
    // is still missing.
    const bool stillMissing = std::all_of(missing.second.begin(), missing.second.end(), [&](const std::string& name) {
      return !context_.workspace().ResolveInclude(file, name);
    });
    if (!stillMissing) changed.push_back(file);
  }
  for (const fs::path& file : changed) Publish(file);
}

}  // namespace lsp
