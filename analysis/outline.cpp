#include "analysis/outline.h"

#include <optional>

#include "platform/pc/cp437.h"

namespace analysis {
namespace {

// A DEF FN whose declaration assigns its value, after its name and before
// any comment, is all on its line.
bool OneLineDef(const SourceItem& item) {
  const size_t after = item.name.empty() ? 0 : static_cast<size_t>(item.name.data() - item.text.data()) + item.name.size();
  const std::string_view rest = item.text.substr(after);
  return rest.substr(0, rest.find('\'')).find('=') != std::string_view::npos;
}

// Which open procedure an END line closes.
std::optional<ItemKind> Closes(std::string_view keyword) {
  if (pc::UpperStartsWith(keyword, "SUB")) return ItemKind::Sub;
  if (pc::UpperStartsWith(keyword, "FUNCTION")) return ItemKind::Function;
  if (pc::UpperStartsWith(keyword, "DEF")) return ItemKind::DefFn;
  return std::nullopt;
}

class Builder {
 public:
  explicit Builder(Outline& outline) : outline_(outline) {}

  void Item(const SourceItem& item) {
    const SourcePlace itemEnd{item.lastLine, item.lastLength};
    switch (item.kind) {
      case ItemKind::Include:
        outline_.includes.push_back({std::string(item.name), item.line, item.nameColumn});
        break;
      case ItemKind::End:
        if (const std::optional<ItemKind> kind = Closes(item.name)) Close(*kind == ItemKind::DefFn ? openDef_ : openProcedure_, *kind, itemEnd);
        break;
      default:
        Declaration(item, itemEnd);
    }
    last_ = itemEnd;
  }

  // What is still open ends with the last item.
  void Finish() {
    for (std::optional<size_t>* open : {&openProcedure_, &openDef_}) {
      if (*open) outline_.procedures[**open].end = last_;
    }
  }

 private:
  void Declaration(const SourceItem& item, SourcePlace itemEnd) {
    const size_t indent = item.physical.find_first_not_of(" \t");
    outline_.procedures.push_back({item.kind, std::string(item.name), std::string(item.text), item.bracketed,
                                   {item.line, indent == std::string_view::npos ? 0 : indent}, item.nameColumn,
                                   itemEnd});
    const size_t index = outline_.procedures.size() - 1;
    std::optional<size_t>& open = item.kind == ItemKind::DefFn ? openDef_ : openProcedure_;
    // One left open ends where this one begins.
    if (open) outline_.procedures[*open].end = {item.line, 0};
    open.reset();
    if (item.kind != ItemKind::DefFn || !OneLineDef(item)) open = index;
  }

  void Close(std::optional<size_t>& open, ItemKind kind, SourcePlace end) {
    if (!open || outline_.procedures[*open].kind != kind) return;
    outline_.procedures[*open].end = end;
    open.reset();
  }

  Outline& outline_;
  std::optional<size_t> openProcedure_;  // a SUB or FUNCTION
  std::optional<size_t> openDef_;
  SourcePlace last_;
};

}  // namespace

Outline ReadOutline(dos::TextReader& text, Dialect dialect) {
  Outline outline;
  Builder builder(outline);
  SourceReader reader(text, dialect, SourceReader::Ends::Read);
  for (SourceItem item; reader.Next(item);) builder.Item(item);
  builder.Finish();
  outline.error = reader.error();
  return outline;
}

int LastLine(const OutlineProcedure& procedure) {
  const bool open = procedure.end.column == 0 && procedure.end.line > procedure.start.line;
  return open ? procedure.end.line - 1 : procedure.end.line;
}

}  // namespace analysis
