#include "host/lsp/completion.h"

#include <algorithm>
#include <set>

#include "analysis/calls.h"
#include "analysis/code.h"
#include "analysis/details.h"
#include "analysis/keywords.h"
#include "analysis/names.h"
#include "analysis/uses.h"
#include "platform/pc/cp437.h"

namespace lsp {
namespace {

namespace fs = std::filesystem;

// CompletionItemKind's number of a keyword; a procedure's is its kind's.
constexpr int CompletionKeyword = 14;

// At most this many items; the client asks again as the user types on.
constexpr size_t MaxItems = 1000;
// A statement continued over more bytes than this is read from there on.
constexpr size_t MaxStatement = 64 * 1024;

// The items of one answer, nearest first, at most MaxItems, written as
// JSON text: a thousand are written in a fifth of the time a tree takes.
class Items {
 public:
  Items(Context& context, const LinePlace& place, const analysis::NameBegun& begun)
      : place_(place),
        prefix_(begun.prefix),
        statement_(begun.statement),
        small_(std::any_of(prefix_.begin(), prefix_.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }) &&
               std::none_of(prefix_.begin(), prefix_.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; })),
        keepsTyped_(context.client().keepsTypedCase),
        range_(Text(context.RangeJson(place.file, place.line, place.column - prefix_.size(), place.column))) {}

  // rank orders the items: the file's procedures, those in reach, the
  // keywords, then the others.
  void Procedure(const fs::path& file, const analysis::OutlineProcedure& procedure, char rank) {
    if (!analysis::MayCall(procedure.kind, prefix_, statement_)) return;
    const std::optional<size_t> typed = Wanted(procedure.name);
    if (!typed) return;
    const analysis::DeclarationKind& kind = analysis::KindOf(procedure.kind);
    std::string detail = std::string(kind.word) + " " + ParametersOf(procedure);
    if (file != place_.file) detail += " in " + file.filename().string();
    Add(procedure.name, *typed, kind.completionKind, detail, rank, procedure.name);
  }
  // A keyword goes in as the user writes them: in small letters after a
  // prefix of small letters, else in capitals.
  void Keyword(std::string_view word) {
    const std::optional<size_t> typed = Wanted(word);
    if (!typed) return;
    std::string written(word);
    if (small_) {
      for (char& ch : written) ch = pc::AsciiLowerChar(ch);
    }
    Add(word, *typed, CompletionKeyword, "", '2', written);
  }

  Written Answer() const {
    return Written{std::string("{\"isIncomplete\":") + (incomplete_ ? "true" : "false") + ",\"items\":[" + items_ + "]}"};
  }

 private:
  // How much of a name the prefix stands for (analysis::TypedLength);
  // none when the name does not begin with it or there is no room for it.
  std::optional<size_t> Wanted(std::string_view name) {
    const std::optional<size_t> typed = analysis::TypedLength(name, prefix_);
    if (!typed) return std::nullopt;
    incomplete_ = incomplete_ || count_ == MaxItems;
    if (incomplete_) return std::nullopt;
    return typed;
  }

  // The text as the user typed its first typed bytes, then the rest of it.
  std::string AsTyped(std::string_view text, size_t typed) const {
    return std::string(prefix_) + std::string(text.substr(typed));
  }

  // typed: how many bytes of name (and of written) the prefix stands for.
  void Add(std::string_view name, size_t typed, int kind, const std::string& detail, char rank, std::string_view written) {
    const std::string label = Text(FromCp437(name));
    // As the user began it, so that a client that matches letter cases keeps it.
    const std::string filter = FromCp437(AsTyped(name, typed));
    // What goes in over the part typed: as written, or for a client that
    // keeps only what begins with the typed letters, those and the rest.
    const std::string text = FromCp437(keepsTyped_ ? AsTyped(written, typed) : std::string(written));
    if (count_++ > 0) items_ += ',';
    items_ += "{\"label\":" + label + ",\"kind\":" + std::to_string(kind) + ",\"sortText\":" + Text(rank + FromCp437(name)) +
              ",\"filterText\":" + Text(filter) + ",\"textEdit\":{\"range\":" + range_ + ",\"newText\":" + Text(text) + "}";
    if (!detail.empty()) items_ += ",\"detail\":" + Text(detail);
    items_ += '}';
  }

  const LinePlace& place_;
  std::string_view prefix_;
  bool statement_;  // a name at the place stands as a statement: a SUB may be it
  bool small_;  // the prefix has small letters and no capitals
  bool keepsTyped_;
  std::string range_;
  std::string items_;
  size_t count_ = 0;
  bool incomplete_ = false;
};

// The statement the line of a place belongs to, its continuation lines
// joined without their marks, and where the line begins in it.
bool StatementOf(Workspace& workspace, const LinePlace& place, std::string& statement, size_t& lineStart) {
  analysis::CodeReader reader;
  std::vector<analysis::Token> tokens;
  bool found = false;
  const bool read = workspace.ReadLines(place.file, [&](int number, std::string_view line) {
    if (!reader.continued() || statement.size() > MaxStatement) statement.clear();
    reader.Read(line, tokens);
    if (number == place.line) {
      lineStart = statement.size();
      statement += line;
      found = true;
      return false;
    }
    if (!reader.continued()) {
      statement += line;
      return true;
    }
    // A continued line goes on without its mark, its line's last character.
    const std::string_view marked = pc::TrimRight(line, pc::WhiteSpace);
    statement += marked.substr(0, marked.size() - 1);
    return true;
  });
  return read && found;
}

struct StatementAt {
  LinePlace place;
  std::string text;  // the statement, its continuation lines joined
  size_t column = 0;  // the place's column in text
};

// The statement at a request's position, or why it cannot be read.
std::variant<StatementAt, Failure> ReadStatementAt(Context& context, const Json& params) {
  std::variant<LinePlace, Failure> at = context.PlaceOf(params);
  if (Failure* failure = std::get_if<Failure>(&at)) return std::move(*failure);
  StatementAt statement{std::move(std::get<LinePlace>(at)), {}, 0};
  size_t lineStart = 0;
  if (!StatementOf(context.workspace(), statement.place, statement.text, lineStart)) {
    return Failure{RequestFailed, CannotRead(statement.place.file)};
  }
  statement.column = lineStart + statement.place.column;
  return statement;
}

}  // namespace

Answer Completion(Context& context, const Json& params) {
  std::variant<StatementAt, Failure> at = ReadStatementAt(context, params);
  if (Failure* failure = std::get_if<Failure>(&at)) return std::move(*failure);
  const StatementAt& statement = std::get<StatementAt>(at);
  const LinePlace& place = statement.place;
  Workspace& workspace = context.workspace();
  const std::optional<analysis::NameBegun> begun = analysis::PrefixAt(statement.text, statement.column, workspace.dialect());
  if (!begun) return Json{{"isIncomplete", false}, {"items", Json::array()}};
  Items items(context, place, *begun);
  std::set<fs::path> reached;
  workspace.Reach(place.file, [&](const fs::path& file, const IndexedFile& entry) {
    reached.insert(file);
    for (const analysis::OutlineProcedure& procedure : entry.procedures) {
      items.Procedure(file, procedure, file == place.file ? '0' : '1');
    }
    return true;
  });
  for (const std::string_view word : analysis::Keywords(workspace.dialect())) items.Keyword(word);
  for (const auto& [file, entry] : workspace.Index()) {
    if (reached.contains(file)) continue;
    for (const analysis::OutlineProcedure& procedure : entry.procedures) items.Procedure(file, procedure, '3');
  }
  return items.Answer();
}

Answer SignatureHelp(Context& context, const Json& params) {
  std::variant<StatementAt, Failure> at = ReadStatementAt(context, params);
  if (Failure* failure = std::get_if<Failure>(&at)) return std::move(*failure);
  const StatementAt& statement = std::get<StatementAt>(at);
  Workspace& workspace = context.workspace();
  for (const analysis::ArgumentPlace& list : analysis::ArgumentsAt(statement.text, statement.column, workspace.dialect())) {
    // A SUB's list only where its name stands as a statement, as definition has it.
    const std::vector<Declared> found = workspace.Declarations(statement.place.file, list.name, list.statement);
    if (found.empty()) continue;
    Json signatures = Json::array();
    for (const Declared& declared : found) {
      const analysis::OutlineProcedure& procedure = *declared.procedure;
      const std::string parameters = analysis::ReadDeclaration(procedure.declaration, procedure.kind).parameters;
      const std::string head = std::string(analysis::KindOf(procedure.kind).word) + " " + procedure.name + " ";
      // Each code page 437 byte is one UTF-16 unit of the label.
      Json parts = Json::array();
      for (const auto& [start, end] : analysis::ParameterParts(parameters)) {
        parts.push_back({{"label", {head.size() + start, head.size() + end}}});
      }
      signatures.push_back({{"label", FromCp437(head + parameters)}, {"parameters", std::move(parts)}});
    }
    return Json{{"signatures", std::move(signatures)}, {"activeSignature", 0}, {"activeParameter", list.argument}};
  }
  return Json();
}

}  // namespace lsp
