/*
 * Answers the three call hierarchy requests from the workspace's index. PrepareCallHierarchy turns
 * a position into items; the client sends one back, and CallerOf finds its procedure in the index
 * again for IncomingCalls or OutgoingCalls. Nothing is kept between requests: each item carries in
 * its data what is needed to find it, a declaration line or a mark for module-level code. Both
 * directions gather their ranges in Calls, which groups them by the procedure at the other end.
 * Within a request, procedures and files are pointers into the index, and a null procedure stands
 * for module-level code.
 */
#include "host/lsp/call_hierarchy.h"

#include <algorithm>
#include <map>

#include "host/lsp/references.h"
#include "host/lsp/uri.h"

namespace lsp {
namespace {

namespace fs = std::filesystem;

// The procedure whose lines hold a line, the innermost; none for
// module-level code.
const analysis::OutlineProcedure* Around(const IndexedFile& entry, int line) {
  const analysis::OutlineProcedure* around = nullptr;
  for (const analysis::OutlineProcedure& procedure : entry.procedures) {
    if (procedure.start.line > line) break;
    if (line <= analysis::LastLine(procedure)) around = &procedure;
  }
  return around;
}

Json ItemOf(Context& context, const fs::path& file, const analysis::OutlineProcedure* procedure) {
  // Module-level code has no declaration to point at, so its item is named after the file and has
  // an empty range at the file's start.
  if (!procedure) {
    const Json start = context.RangeJson(file, 0, 0, 0);
    return {{"name", file.filename().string()}, {"kind", SymbolFile}, {"detail", "module-level code"},
            {"uri", context.UriOf(file)}, {"range", start}, {"selectionRange", start}, {"data", {{"module", true}}}};
  }
  // The line in data counts from 1, unlike the protocol's ranges; CallerOf compares it with
  // start.line unchanged.
  return {{"name", FromCp437(procedure->name)},
          {"kind", SymbolKind(procedure->kind)},
          {"detail", ParametersOf(*procedure)},
          {"uri", context.UriOf(file)},
          {"range", context.ProcedureRangeJson(file, *procedure)},
          {"selectionRange", context.NameRangeJson(file, *procedure)},
          {"data", {{"line", procedure->start.line}}}};
}

// What an item the client gives back stands for: a file's procedure, or
// its module-level code.
struct Caller {
  // Set in every Caller that CallerOf answers.
  const IndexEntry* entry = nullptr;
  // Null for module-level code.
  const analysis::OutlineProcedure* procedure = nullptr;
};

// The item comes from the client and may be older than the index, so each part is checked and the
// procedure is looked up afresh. An item without a file's URI is a wrong parameter; a file or
// procedure that cannot be found is a failed request.
std::variant<Caller, Failure> CallerOf(Context& context, const Json& params) {
  const Json* item = Member(params, "item");
  const std::string* uri = item ? StringMember(*item, "uri") : nullptr;
  const std::optional<fs::path> file = uri ? PathOfUri(*uri) : std::nullopt;
  if (!file) return Failure{InvalidParams, "no item with the URI of a file"};
  const IndexEntry* entry = context.workspace().Indexed(*file);
  if (!entry) return Failure{RequestFailed, CannotRead(*file)};
  const Json* data = Member(*item, "data");
  const Json* module = data ? Member(*data, "module") : nullptr;
  // The type is tested before the value is read, so a "module" of another type just counts as not
  // set.
  if (module && module->is_boolean() && module->get<bool>()) return Caller{entry, nullptr};
  // The line of its declaration, from 1: from the data the item was made
  // with, else from where its name lies.
  int line = data ? IntMember(*data, "line").value_or(0) : 0;
  if (const Json* range = Member(*item, "selectionRange"); line == 0 && range) {
    if (const std::optional<Position> start = PositionOf(Member(*range, "start"))) line = start->line + 1;
  }
  const auto& procedures = entry->second.procedures;
  // Only a declaration starting on exactly this line matches. With no line from either source, the
  // 0 matches none, as lines count from 1.
  const auto found = std::find_if(procedures.begin(), procedures.end(),
                                  [&](const analysis::OutlineProcedure& procedure) { return procedure.start.line == line; });
  if (found == procedures.end()) return Failure{RequestFailed, "no procedure is declared there any more"};
  return Caller{entry, &*found};
}

// Calls grouped by the item at their other end, in the order first met;
// file is an index's name of the file, the same for every call from it.
class Calls {
 public:
  // Groups are matched by the address of file, not its text, so callers must pass the index's own
  // key, never a copy. The addresses must also stay valid until Answer.
  void Add(const fs::path& file, const analysis::OutlineProcedure* procedure, Json range) {
    const auto known = std::find_if(groups_.begin(), groups_.end(),
                                    [&](const Group& group) { return group.file == &file && group.procedure == procedure; });
    // The reference is used at once, as a later emplace_back may move the groups.
    Group& group = known != groups_.end() ? *known : groups_.emplace_back(Group{&file, procedure, Json::array()});
    group.ranges.push_back(std::move(range));
  }
  // Moves the ranges out of the groups, so it can be called only once. The end is the key for the
  // other side, "from" or "to".
  Json Answer(Context& context, const char* end) {
    Json calls = Json::array();
    for (Group& group : groups_) {
      calls.push_back({{end, ItemOf(context, *group.file, group.procedure)}, {"fromRanges", std::move(group.ranges)}});
    }
    return calls;
  }

 private:
  struct Group {
    const fs::path* file;
    const analysis::OutlineProcedure* procedure;
    Json ranges;
  };
  std::vector<Group> groups_;
};

}  // namespace

Answer PrepareCallHierarchy(Context& context, const Json& params) {
  std::variant<Lookup, Failure> lookup = context.LookUp(params);
  if (Failure* failure = std::get_if<Failure>(&lookup)) return std::move(*failure);
  const Lookup& found = std::get<Lookup>(lookup);
  // No declaration found gives a null answer, not an empty list.
  if (found.found.empty()) return Json();
  Json items = Json::array();
  // A name with several declarations gives one item for each.
  for (const Declared& declared : found.found) items.push_back(ItemOf(context, *declared.file, declared.procedure));
  return items;
}

Answer IncomingCalls(Context& context, const Json& params) {
  std::variant<Caller, Failure> called = CallerOf(context, params);
  if (Failure* failure = std::get_if<Failure>(&called)) return std::move(*failure);
  const Caller& callee = std::get<Caller>(called);
  // Nothing can call module-level code by name, so the list is empty rather than an error.
  if (!callee.procedure) return Json::array();
  Calls calls;
  for (const Reference& reference : ReferencesOf(context.workspace(), {&callee.entry->first, callee.procedure})) {
    if (reference.use.role != analysis::NameRole::Use) continue;
    // Bound by reference, so that file is the index's own key, whose address Calls compares.
    const auto& [file, entry] = *reference.entry;
    // Uses count lines from 1 and ranges from 0, while columns pass unchanged.
    const int line = reference.use.line - 1;
    calls.Add(file, Around(entry, reference.use.line),
              context.RangeJson(file, line, reference.use.column, reference.use.column + reference.length));
  }
  return calls.Answer(context, "from");
}

Answer OutgoingCalls(Context& context, const Json& params) {
  std::variant<Caller, Failure> calling = CallerOf(context, params);
  if (Failure* failure = std::get_if<Failure>(&calling)) return std::move(*failure);
  const Caller& caller = std::get<Caller>(calling);
  const fs::path& file = caller.entry->first;
  const IndexedFile& entry = caller.entry->second;
  // The calls in the order of their places, each name resolved once.
  std::vector<std::pair<std::string_view, analysis::NameUse>> uses;
  entry.uses.All([&](std::string_view spelling, const analysis::NameUse& use) {
    // Comparing with Around gives a call in a nested procedure to that one alone. For module-level
    // code both sides are null, so the same test picks the lines outside every procedure.
    if (use.role == analysis::NameRole::Use && Around(entry, use.line) == caller.procedure) uses.emplace_back(spelling, use);
  });
  // Calls keeps the order in which it meets its targets, so this sort decides the answer's order:
  // line and column (3,10), (3,2), (2,40) become (2,40), (3,2), (3,10).
  std::sort(uses.begin(), uses.end(), [](const auto& a, const auto& b) {
    return std::pair(a.second.line, a.second.column) < std::pair(b.second.line, b.second.column);
  });
  // Holds empty results too, so a name that is no procedure is looked up once and then adds
  // nothing.
  std::map<std::string_view, std::vector<Declared>> reached;
  Calls calls;
  for (const auto& [spelling, use] : uses) {
    auto targets = reached.find(spelling);
    if (targets == reached.end()) targets = reached.emplace(spelling, context.workspace().Declarations(file, spelling)).first;
    for (const Declared& target : targets->second) {
      // The group is the target, but the range lies in the caller's file. A name of 5 bytes at
      // column 4 with a gap of 1 runs from 4 to 10. With several targets, each gets the same
      // range.
      calls.Add(*target.file, target.procedure,
                context.RangeJson(file, use.line - 1, use.column, use.column + spelling.size() + use.gap));
    }
  }
  return calls.Answer(context, "to");
}

}  // namespace lsp
