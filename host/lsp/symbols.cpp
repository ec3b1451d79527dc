#include "host/lsp/symbols.h"

#include "analysis/details.h"
#include "host/common/numbers.h"
#include "platform/pc/cp437.h"

namespace lsp {
namespace {

namespace fs = std::filesystem;

// A JSON string of code page 437 text as FromCp437 makes it: its tabs,
// the only control characters left, escaped, as quotes and backslashes are.
void AppendJsonText(std::string& out, std::string_view cp437) {
  out += '"';
  for (size_t at = 0; at < cp437.size();) {
    const size_t escaped = std::min(cp437.find_first_of("\"\\\t", at), cp437.size());
    pc::AppendUtf8(out, cp437.substr(at, escaped - at), pc::Kept::Tab);
    if (escaped == cp437.size()) break;
    out += '\\';
    out += cp437[escaped] == '\t' ? 't' : cp437[escaped];
    at = escaped + 1;
  }
  out += '"';
}

void AppendPosition(std::string& out, int line, int character) {
  out += "{\"line\":";
  host::AppendNumber(out, line);
  out += ",\"character\":";
  host::AppendNumber(out, character);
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
  AppendJsonText(out, analysis::ReadDeclaration(procedure.declaration, procedure.kind).parameters);
  out += ",\"kind\":";
  host::AppendNumber(out, SymbolKind(procedure.kind));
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

}  // namespace

Answer DocumentSymbol(Context& context, const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return Failure{InvalidParams, error};
  // The procedures are read twice, one at a time, and not held: first the
  // answer's size is counted, then it is written into that room, once.
  Workspace& workspace = context.workspace();
  const Document* document = workspace.FindDocument(*file);
  std::string symbol;
  size_t size = 0;
  const bool read = workspace.ReadProcedures(*file, [&](const analysis::OutlineProcedure& procedure) {
    symbol.clear();
    AppendSymbol(symbol, procedure, document);
    size += symbol.size() + 1;
  });
  if (!read) return Failure{RequestFailed, CannotRead(*file)};
  Written symbols;
  symbols.text.reserve(Written::EnvelopeRoom + size + 2);
  symbols.text += '[';
  workspace.ReadProcedures(*file, [&](const analysis::OutlineProcedure& procedure) {
    if (symbols.text.size() > 1) symbols.text += ',';
    AppendSymbol(symbols.text, procedure, document);
  });
  symbols.text += ']';
  return symbols;
}

Answer WorkspaceSymbol(Context& context, const Json& params) {
  const std::string* query = StringMember(params, "query");
  if (!query) return Failure{InvalidParams, "no query"};
  const std::string wanted = pc::UpperCase(ToCp437(*query));
  // Every procedure of the workspace may match: the answer is written as
  // text, in a third of the time a tree takes.
  std::string symbols = "[";
  std::string upper;
  for (const auto& [file, indexed] : context.workspace().Index()) {
    std::string location;  // the symbols' common start: the file's URI and its name
    for (const analysis::OutlineProcedure& procedure : indexed.procedures) {
      upper.assign(procedure.name);
      for (char& ch : upper) ch = pc::UpperChar(ch);
      if (upper.find(wanted) == std::string::npos) continue;
      if (location.empty()) {
        location = ",\"containerName\":" + Text(file.filename().string()) + ",\"location\":{\"uri\":" + Text(context.UriOf(file)) +
                   ",\"range\":{\"start\":";
      }
      if (symbols.size() > 1) symbols += ',';
      symbols += "{\"name\":" + Text(FromCp437(procedure.name)) + ",\"kind\":" + std::to_string(SymbolKind(procedure.kind)) +
                 location + Text(context.PlaceJson(file, procedure.start)) + ",\"end\":" + Text(context.PlaceJson(file, procedure.end)) + "}}}";
    }
  }
  return Written{symbols + "]"};
}

}  // namespace lsp
