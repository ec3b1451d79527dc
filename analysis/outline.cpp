#include "analysis/outline.h"

#include <array>
#include <deque>
#include <optional>

#include "analysis/tables.h"
#include "platform/pc/cp437.h"

namespace analysis {
namespace {

// Whether a declaration assigns its value, after its name and before any
// comment.
bool Assigns(const SourceItem& item) {
  const size_t after = item.name.empty() ? 0 : static_cast<size_t>(item.name.data() - item.text.data()) + item.name.size();
  const std::string_view rest = item.text.substr(after);
  return rest.substr(0, rest.find('\'')).find('=') != std::string_view::npos;
}

// Which kind of procedure an END line closes, by the word after its END.
std::optional<ItemKind> Closes(std::string_view word) {
  for (const DeclarationKind& kind : DeclarationKinds) {
    if (pc::UpperStartsWith(word, kind.word)) return kind.kind;
  }
  return std::nullopt;
}

// The name as the first line writes it, where it lies whole on that line.
std::string WrittenName(const SourceItem& item) {
  if (item.nameColumn == std::string_view::npos || item.nameEnd - item.nameColumn != item.name.size()) {
    return std::string(item.name);
  }
  return std::string(item.physical.substr(item.nameColumn, item.name.size()));
}

// Procedures are numbered in the order of their declarations; those not
// handed on yet wait in pending_, the first of them numbered first_.
class Builder {
 public:
  Builder(std::function<void(OutlineProcedure&&)> take, std::vector<OutlineInclude>* includes)
      : take_(std::move(take)), includes_(includes) {}

  void Item(const SourceItem& item) {
    const SourcePlace itemEnd{item.lastLine, item.lastLength};
    switch (item.kind) {
      case ItemKind::Include:
        if (includes_) includes_->push_back({std::string(item.name), item.line, item.nameColumn});
        break;
      case ItemKind::End:
        Close(item.name, itemEnd);
        break;
      default:
        Declaration(item, itemEnd);
    }
    last_ = itemEnd;
    HandOn();
  }

  // What is still open ends with the last item.
  void Finish() {
    for (std::optional<size_t>& open : open_) {
      if (open) At(*open).end = last_;
      open.reset();
    }
    HandOn();
  }

 private:
  OutlineProcedure& At(size_t number) { return pending_[number - first_]; }
  // The procedure left open of a kind's nesting: one of those that stand
  // inside others, or one of the others.
  std::optional<size_t>& Open(ItemKind kind) { return open_[KindOf(kind).nested ? 1 : 0]; }

  void Declaration(const SourceItem& item, SourcePlace itemEnd) {
    const size_t indent = item.physical.find_first_not_of(" \t");
    pending_.push_back({item.kind, WrittenName(item), std::string(item.text),
                        {item.line, indent == std::string_view::npos ? 0 : indent}, item.nameColumn, item.nameEnd,
                        itemEnd});
    const size_t number = first_ + pending_.size() - 1;
    std::optional<size_t>& open = Open(item.kind);
    // One left open ends where this one begins.
    if (open) At(*open).end = {item.line, 0};
    open.reset();
    if (!KindOf(item.kind).oneLineWhenAssigned || !Assigns(item)) open = number;
    if (!item.closing.empty()) Close(item.closing, itemEnd);
  }

  void Close(std::string_view word, SourcePlace end) {
    const std::optional<ItemKind> kind = Closes(word);
    if (!kind) return;
    std::optional<size_t>& open = Open(*kind);
    if (!open || At(*open).kind != *kind) return;
    At(*open).end = end;
    open.reset();
  }

  // Hands on the procedures whose ends are known, up to the first still open.
  void HandOn() {
    while (!pending_.empty() && open_[0] != first_ && open_[1] != first_) {
      take_(std::move(pending_.front()));
      pending_.pop_front();
      ++first_;
    }
  }

  std::function<void(OutlineProcedure&&)> take_;
  std::vector<OutlineInclude>* includes_;
  std::deque<OutlineProcedure> pending_;
  size_t first_ = 0;
  std::array<std::optional<size_t>, 2> open_;  // by nesting, as Open finds them
  SourcePlace last_;
};

dos::DosError Read(dos::TextReader& text, Dialect dialect, Builder& builder) {
  SourceReader reader(text, dialect, SourceReader::Ends::Read);
  for (SourceItem item; reader.Next(item);) builder.Item(item);
  builder.Finish();
  return reader.error();
}

}  // namespace

Outline ReadOutline(dos::TextReader& text, Dialect dialect) {
  Outline outline;
  Builder builder([&](OutlineProcedure&& procedure) { outline.procedures.push_back(std::move(procedure)); },
                  &outline.includes);
  outline.error = Read(text, dialect, builder);
  return outline;
}

dos::DosError ReadProcedures(dos::TextReader& text, Dialect dialect,
                             const std::function<void(const OutlineProcedure&)>& take) {
  Builder builder([&take](OutlineProcedure&& procedure) { take(procedure); }, nullptr);
  return Read(text, dialect, builder);
}

std::string EntryOf(const OutlineProcedure& procedure) {
  const DeclaredName declared = ReadDeclaredName(procedure.declaration).value_or(DeclaredName{});
  return ProcedureEntry(std::string_view(procedure.declaration).substr(declared.start, declared.length),
                        declared.bracketed(), procedure.declaration);
}

int LastLine(const OutlineProcedure& procedure) {
  const bool open = procedure.end.column == 0 && procedure.end.line > procedure.start.line;
  return open ? procedure.end.line - 1 : procedure.end.line;
}

}  // namespace analysis
