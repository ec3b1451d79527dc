/*
 * Handlers read a request's JSON parameters here and turn places in the workspace back into JSON
 * for the client. A position passes from its URI and line numbers to a file, a line of text and a
 * byte column, then to the name there, and last to the declarations which that name reaches. Bad
 * input ends this path early as a Failure that the handler can return unchanged. On the way back,
 * lines go from 1-based to 0-based where they come from the outline, and byte columns become
 * UTF-16 columns. The context only refers to the workspace and the URI map, so both must outlive
 * it.
 */
#include "host/lsp/requests.h"

#include "analysis/details.h"
#include "analysis/names.h"
#include "host/lsp/uri.h"

namespace lsp {

namespace fs = std::filesystem;

// Answers null for anything but an object, so calls can be chained on unchecked input. A member
// that is present but holds JSON null still gives a pointer. The pointer leads into the object and
// lasts only while that is unchanged.
const Json* Member(const Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto at = object.find(name);
  return at == object.end() ? nullptr : &*at;
}

const std::string* StringMember(const Json& object, const char* name) {
  const Json* member = Member(object, name);
  return member && member->is_string() ? &member->get_ref<const std::string&>() : nullptr;
}

// Accepts 0 to 2147483647 written as an integer; -1, 2147483648 and 3.0 all give none.
std::optional<int> IntMember(const Json& object, const char* name) {
  const Json* member = Member(object, name);
  if (!member || !member->is_number_integer()) return std::nullopt;
  // An unsigned number too large for int64_t turns negative here, and so fails the range check
  // below as well.
  const auto value = member->get<int64_t>();
  if (value < 0 || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

// Without the replace handler, dump throws on a string that is not valid UTF-8, and the message
// would be lost.
std::string Text(const Json& message) { return message.dump(-1, ' ', false, Json::error_handler_t::replace); }

// The callback gets a view of a temporary string, so it must write or copy the text before it
// returns.
void Outbox::Send(const Json& message) { send_(Text(message)); }

void Outbox::Notify(std::string_view method, Json params) {
  Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

void Outbox::Log(int type, const std::string& message) {
  Notify("window/logMessage", {{"type", type}, {"message", message}});
}

Json PositionJson(int line, int character) { return {{"line", line}, {"character", character}}; }

// The error is set only when no file is answered, with one text for a missing URI and another for
// one that names no local path.
std::optional<fs::path> FileOf(const Json& params, std::string& error) {
  const Json* document = Member(params, "textDocument");
  const std::string* uri = document ? StringMember(*document, "uri") : nullptr;
  if (!uri) {
    error = "no textDocument.uri";
    return std::nullopt;
  }
  std::optional<fs::path> file = PathOfUri(*uri);
  if (!file) error = "not a file of this machine: " + *uri;
  return file;
}

// Takes null, so the result of Member can be passed straight in. Both numbers must be good, or
// there is no position.
std::optional<Position> PositionOf(const Json* position) {
  const std::optional<int> line = position ? IntMember(*position, "line") : std::nullopt;
  const std::optional<int> character = position ? IntMember(*position, "character") : std::nullopt;
  if (!line || !character) return std::nullopt;
  return Position{*line, *character};
}

std::string CannotRead(const fs::path& file) { return "cannot read " + file.string(); }

int SymbolKind(analysis::ItemKind kind) { return analysis::KindOf(kind).symbolKind; }

std::pair<size_t, size_t> NameColumns(const analysis::OutlineProcedure& procedure) {
  if (procedure.nameColumn == std::string::npos) return {procedure.start.column, procedure.start.column};
  return {procedure.nameColumn, procedure.nameEnd};
}

std::string ParametersOf(const analysis::OutlineProcedure& procedure) {
  return FromCp437(analysis::ReadDeclaration(procedure.declaration, procedure.kind).parameters);
}

// An open document keeps the client's own spelling of its URI, since one built from the path may
// be escaped differently and not match it.
std::string Context::UriOf(const fs::path& file) const {
  const auto uri = uris_.find(file);
  return uri == uris_.end() ? UriOfPath(file) : uri->second;
}

std::variant<LinePlace, Failure> Context::PlaceOf(const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return Failure{InvalidParams, error};
  const std::optional<Position> position = PositionOf(Member(params, "position"));
  if (!position) return Failure{InvalidParams, "no position"};
  std::optional<std::string> line = workspace_.LineOf(*file, position->line);
  if (!line) {
    // No line was found, which has two causes. If the file is open or can be outlined, the
    // position is at fault; otherwise the file could not be read.
    if (workspace_.FindDocument(*file) || workspace_.OutlineOf(*file)) {
      return Failure{InvalidParams, "a position outside the document"};
    }
    return Failure{RequestFailed, CannotRead(*file)};
  }
  // The column needs the line's size, so it is worked out before the line is moved into the
  // result.
  const size_t column = workspace_.ByteColumn(*file, *position, line->size());
  return LinePlace{*file, position->line, std::move(*line), column};
}

namespace {

// The index's use of the name where it lies, if it holds one: a name in
// code, as references find them, no label and nothing in a string.
std::optional<analysis::NameUse> UseAt(Workspace& workspace, const fs::path& file, int line, const analysis::NameSpan& span) {
  const IndexEntry* entry = workspace.Indexed(file);
  std::optional<analysis::NameUse> found;
  if (entry) {
    entry->second.uses.Matching(span.name, [&](std::string_view, const analysis::NameUse& use) {
      if (use.line == line + 1 && use.column == span.start) found = use;
    });
  }
  return found;
}

}  // namespace

// Finding no name is not a failure: the lookup then has length 0 and no declarations. A name
// outside code keeps its text and columns but also has none, so callers must check length and
// inCode to tell these cases apart.
std::variant<Lookup, Failure> Context::LookUp(const Json& params) {
  std::variant<LinePlace, Failure> place = PlaceOf(params);
  if (Failure* failure = std::get_if<Failure>(&place)) return std::move(*failure);
  const LinePlace& at = std::get<LinePlace>(place);
  const analysis::NameSpan span = analysis::NameAt(at.text, at.column);
  Lookup lookup{at.file, at.line, span.start, span.name.size(), std::string(span.name), false, {}};
  const std::optional<analysis::NameUse> use = span.name.empty() ? std::nullopt : UseAt(workspace_, at.file, at.line, span);
  lookup.inCode = use.has_value();
  // Whether the name stands as a statement is passed on, because it bears on which declarations
  // the name can reach.
  if (use) lookup.found = workspace_.Declarations(at.file, span.name, use->statement);
  return lookup;
}

Json Context::PlaceJson(const fs::path& file, const analysis::SourcePlace& place) {
  return PositionJson(place.line - 1, workspace_.Utf16Column(file, place.line - 1, place.column));
}

Json Context::RangeJson(const fs::path& file, int line, size_t start, size_t end) {
  return {{"start", PositionJson(line, workspace_.Utf16Column(file, line, start))},
          {"end", PositionJson(line, workspace_.Utf16Column(file, line, end))}};
}

// When the name is not on the declaration's first line, both columns are the same and the range is
// empty.
Json Context::NameRangeJson(const fs::path& file, const analysis::OutlineProcedure& procedure) {
  const auto [start, end] = NameColumns(procedure);
  return RangeJson(file, procedure.start.line - 1, start, end);
}

Json Context::ProcedureRangeJson(const fs::path& file, const analysis::OutlineProcedure& procedure) {
  return {{"start", PlaceJson(file, procedure.start)}, {"end", PlaceJson(file, procedure.end)}};
}

}  // namespace lsp
