#include "host/lsp/references.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <tuple>

#include "analysis/code.h"
#include "analysis/names.h"

namespace lsp {
namespace {

namespace fs = std::filesystem;
using analysis::NameRole;

// documentHighlight's kinds.
constexpr int HighlightRead = 2;
constexpr int HighlightWrite = 3;

// Whether the name a declaring statement gives is the procedure's own.
bool AtDeclaration(const Declared& declared, const fs::path& file, const analysis::NameUse& use) {
  const analysis::OutlineProcedure& procedure = *declared.procedure;
  if (file != *declared.file) return false;
  if (procedure.nameColumn == std::string::npos) return use.line == procedure.start.line + 1;
  return use.line == procedure.start.line && use.column == procedure.nameColumn;
}

bool Before(const Reference& a, const Reference& b) {
  return std::tie(a.file(), a.use.line, a.use.column) < std::tie(b.file(), b.use.line, b.use.column);
}
bool SamePlace(const Reference& a, const Reference& b) {
  return a.file() == b.file() && a.use.line == b.use.line && a.use.column == b.use.column;
}

// The references of every declaration found, each place once.
std::vector<Reference> ReferencesOfAll(Workspace& workspace, const std::vector<Declared>& found,
                                       const fs::path* only = nullptr) {
  std::vector<Reference> references;
  for (const Declared& declared : found) {
    const std::vector<Reference> more = ReferencesOf(workspace, declared, only);
    references.insert(references.end(), more.begin(), more.end());
  }
  std::sort(references.begin(), references.end(), Before);
  references.erase(std::unique(references.begin(), references.end(), SamePlace), references.end());
  return references;
}

Json RangeOf(Context& context, const Reference& reference, size_t length) {
  return context.RangeJson(reference.file(), reference.use.line - 1, reference.use.column, reference.use.column + length);
}

// How a file is named in a message: inside the folder from it.
std::string Shown(const Workspace& workspace, const fs::path& file) {
  const fs::path inFolder = file.lexically_relative(workspace.folder());
  return (inFolder.empty() || *inFolder.begin() == ".." ? file : inFolder).string();
}

std::string Quoted(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }
std::string QuotedCp437(std::string_view cp437) { return Quoted(FromCp437(cp437)); }

// Why a name the index holds no use of is none: what the code reader
// makes of its place, read from the file's start.
std::string NoUse(Workspace& workspace, const Lookup& found) {
  std::optional<analysis::TokenKind> kind;
  workspace.ReadText(found.file, [&](dos::TextReader& text) {
    kind = analysis::KindAt(text, found.line, found.start);
    return true;
  });
  const std::string name = QuotedCp437(found.name);
  if (kind == analysis::TokenKind::Label) return name + " is a label here";
  if (kind == analysis::TokenKind::Field) return name + " is in a TYPE block here";
  if (kind == analysis::TokenKind::TypeName) return name + " is a type name here";
  return name + " is in a string, a comment or DATA here";
}

// Why renaming the target would change what another program calls, by a
// reference from which definition reaches other procedures as well. It is
// the target's alone when its file declares none of the name in its own
// reach, some program of the index that includes the file calls the
// target by it, and no program that includes it calls another.
std::optional<std::string> SharedUse(Workspace& workspace, const Declared& target, const Reference& reference) {
  const std::string where = QuotedCp437(analysis::LeadingName(target.procedure->name)) + " on line " +
                            std::to_string(reference.use.line) + " of " + Shown(workspace, reference.file());
  const bool statement = reference.use.statement;
  const std::vector<Declared> own = workspace.InReach(reference.file(), reference.spelling, statement);
  if (!own.empty()) {
    return where + " names " + std::to_string(own.size()) +
           " procedures its include lines reach: renaming one would change what it calls";
  }
  bool called = false;
  for (const fs::path* program : workspace.Includers(reference.file())) {
    const std::vector<Declared> calls = workspace.InReach(*program, reference.spelling, statement);
    if (calls.empty()) continue;
    if (calls.size() > 1 || calls.front() != target) {
      return where + " is also " + Shown(workspace, *program) +
             "'s call of another procedure: renaming it would change what that program calls";
    }
    called = true;
  }
  if (called) return std::nullopt;
  return where + " names several procedures, and no program that includes it calls this one: " +
         "renaming it could change what another calls";
}

// The one procedure a rename at params' position renames, with its
// references, or why there is none: none there, several, or a reference
// that other programs share.
struct Renamed {
  Lookup lookup;
  std::vector<Reference> references;
};

std::variant<Renamed, Failure> RenameTarget(Context& context, const Json& params) {
  std::variant<Lookup, Failure> lookup = context.LookUp(params);
  if (Failure* failure = std::get_if<Failure>(&lookup)) return std::move(*failure);
  Lookup& found = std::get<Lookup>(lookup);
  Workspace& workspace = context.workspace();
  if (found.length == 0) return Failure{RequestFailed, "no name here to rename"};
  if (!found.inCode) return Failure{RequestFailed, NoUse(workspace, found)};
  if (found.found.empty()) return Failure{RequestFailed, QuotedCp437(found.name) + " names no procedure"};
  if (found.found.size() > 1) {
    return Failure{RequestFailed, QuotedCp437(found.name) + " names " + std::to_string(found.found.size()) +
                                      " procedures here: rename one where it is declared"};
  }
  std::vector<Reference> references = ReferencesOf(workspace, found.found.front());
  // Each file, spelling and way of standing once.
  std::set<std::tuple<const fs::path*, std::string_view, bool>> checked;
  for (const Reference& reference : references) {
    if (!reference.shared || !checked.emplace(&reference.file(), reference.spelling, reference.use.statement).second) continue;
    if (std::optional<std::string> shared = SharedUse(workspace, found.found.front(), reference)) {
      return Failure{RequestFailed, std::move(*shared)};
    }
  }
  return Renamed{std::move(found), std::move(references)};
}

// The first line of the file's code that would call the target by its new
// name: a use of the name the target's kind may call, where the file
// reaches the target's file (users: the files that use the target, which
// reach it), or where the file reaches no declaration of the name that the
// use may call, and so would reach the target as the last resort.
std::optional<int> UseTaken(Workspace& workspace, const Declared& target, std::string_view name, const IndexEntry& entry,
                            const std::set<fs::path>& users) {
  // The first use of each spelling and way of standing.
  std::vector<std::pair<std::string_view, analysis::NameUse>> uses;
  entry.second.uses.Matching(name, [&](std::string_view spelling, const analysis::NameUse& use) {
    if (!analysis::MayCall(target.procedure->kind, spelling, use.statement)) return;
    const auto same = [&](const auto& known) { return known.first == spelling && known.second.statement == use.statement; };
    if (std::none_of(uses.begin(), uses.end(), same)) uses.emplace_back(spelling, use);
  });
  if (uses.empty()) return std::nullopt;
  const auto earliest = [](const auto& a, const auto& b) { return a.second.line < b.second.line; };
  std::sort(uses.begin(), uses.end(), earliest);
  const fs::path& file = entry.first;
  bool reaches = users.contains(file);
  workspace.Reach(file, [&](const fs::path& in, const IndexedFile&) {
    reaches = reaches || in == *target.file;
    return !reaches;
  });
  if (reaches) return uses.front().second.line;
  for (const auto& [spelling, use] : uses) {
    if (workspace.InReach(file, spelling, use.statement).empty()) return use.line;
  }
  return std::nullopt;
}

// Why renaming would change what a name means somewhere: another
// procedure of the new name in reach of a file that uses the renamed one
// (or anywhere, for a file that reaches it only as the definition rule's
// last resort), or the new name used already in code that would then reach
// it by any step of the definition rule. typed: the new name as the user
// wrote it.
std::optional<std::string> Conflict(Workspace& workspace, const Declared& target, std::string_view name, std::string_view typed,
                                    const std::vector<Reference>& references) {
  // Another letter case, or the suffix written out, names the same.
  if (analysis::SameName(name, target.procedure->name)) return std::nullopt;
  std::set<fs::path> users{*target.file};
  for (const Reference& reference : references) users.insert(reference.file());
  const auto other = [&](const analysis::OutlineProcedure& procedure) {
    return &procedure != target.procedure && analysis::SameName(name, procedure.name);
  };
  const auto already = [&](const fs::path& in, const fs::path& user) {
    return Quoted(typed) + " is the name of a procedure in " + Shown(workspace, in) + " already, which " +
           Shown(workspace, user) + " reaches";
  };
  std::optional<fs::path> lastResort;  // a user that reaches the procedure only so
  for (const fs::path& user : users) {
    std::optional<std::string> found;
    bool reached = false;
    workspace.Reach(user, [&](const fs::path& in, const IndexedFile& entry) {
      reached = reached || in == *target.file;
      if (std::any_of(entry.procedures.begin(), entry.procedures.end(), other)) found = already(in, user);
      return !found;
    });
    if (found) return found;
    if (!reached) lastResort = user;
  }
  for (const IndexEntry& entry : workspace.Index()) {
    if (lastResort && std::any_of(entry.second.procedures.begin(), entry.second.procedures.end(), other)) {
      return already(entry.first, *lastResort);
    }
    if (const std::optional<int> line = UseTaken(workspace, target, name, entry, users)) {
      return Quoted(typed) + " is used in " + Shown(workspace, entry.first) + " already, line " + std::to_string(*line);
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<Reference> ReferencesOf(Workspace& workspace, const Declared& declared, const fs::path* only) {
  std::vector<Reference> references;
  const auto look = [&](const IndexEntry& indexed) {
    const fs::path& file = indexed.first;
    std::string_view spelling;
    // Whether the spelling's uses reach the declaration, and others too,
    // once asked: those that stand as a statement, and the others.
    std::array<std::optional<bool>, 2> reaches;
    std::array<bool, 2> shared{};
    indexed.second.uses.Matching(declared.procedure->name, [&](std::string_view used, const analysis::NameUse& use) {
      if (used != spelling) {
        spelling = used;
        reaches = {};
      }
      const size_t standing = use.statement ? 1 : 0;
      if (use.role == NameRole::Declared) {
        if (!AtDeclaration(declared, file, use)) return;
      } else {
        if (!reaches[standing]) {
          const std::vector<Declared> found = workspace.Declarations(file, used, use.statement);
          reaches[standing] = std::find(found.begin(), found.end(), declared) != found.end();
          shared[standing] = found.size() > 1;
        }
        if (!*reaches[standing]) return;
      }
      references.push_back({&indexed, used, use, used.size() + use.gap, analysis::BaseName(used).size() + use.gap,
                            use.role != NameRole::Declared && shared[standing]});
    });
  };
  if (only) {
    if (const IndexEntry* entry = workspace.Indexed(*only)) look(*entry);
  } else {
    const std::map<fs::path, IndexedFile>& index = workspace.Index();
    for (const IndexEntry& entry : index) look(entry);
    if (!index.contains(*declared.file)) {
      if (const IndexEntry* entry = workspace.Indexed(*declared.file)) look(*entry);
    }
  }
  std::sort(references.begin(), references.end(), Before);
  return references;
}

Answer References(Context& context, const Json& params) {
  std::variant<Lookup, Failure> lookup = context.LookUp(params);
  if (Failure* failure = std::get_if<Failure>(&lookup)) return std::move(*failure);
  const Json* given = Member(params, "context");
  const Json* include = given ? Member(*given, "includeDeclaration") : nullptr;
  const bool declarations = include && include->is_boolean() && include->get<bool>();
  Json locations = Json::array();
  for (const Reference& reference : ReferencesOfAll(context.workspace(), std::get<Lookup>(lookup).found)) {
    if (reference.use.role == NameRole::Declared && !declarations) continue;
    locations.push_back({{"uri", context.UriOf(reference.file())}, {"range", RangeOf(context, reference, reference.length)}});
  }
  return locations;
}

Answer DocumentHighlight(Context& context, const Json& params) {
  std::variant<Lookup, Failure> lookup = context.LookUp(params);
  if (Failure* failure = std::get_if<Failure>(&lookup)) return std::move(*failure);
  const Lookup& found = std::get<Lookup>(lookup);
  Json highlights = Json::array();
  for (const Reference& reference : ReferencesOfAll(context.workspace(), found.found, &found.file)) {
    const int kind = reference.use.role == NameRole::Declared ? HighlightWrite : HighlightRead;
    highlights.push_back({{"range", RangeOf(context, reference, reference.length)}, {"kind", kind}});
  }
  return highlights;
}

Answer PrepareRename(Context& context, const Json& params) {
  std::variant<Renamed, Failure> target = RenameTarget(context, params);
  if (Failure* failure = std::get_if<Failure>(&target)) return std::move(*failure);
  const Lookup& found = std::get<Renamed>(target).lookup;
  return Json{{"range", context.RangeJson(found.file, found.line, found.start, found.start + found.length)},
              {"placeholder", FromCp437(found.name)}};
}

Answer Rename(Context& context, const Json& params) {
  std::variant<Renamed, Failure> target = RenameTarget(context, params);
  if (Failure* failure = std::get_if<Failure>(&target)) return std::move(*failure);
  const std::string* typed = StringMember(params, "newName");
  if (!typed) return Failure{InvalidParams, "no newName"};
  const std::string name = ToCp437(*typed);
  const Declared& declared = std::get<Renamed>(target).lookup.found.front();
  const std::vector<Reference>& references = std::get<Renamed>(target).references;
  Workspace& workspace = context.workspace();
  if (std::string problem = analysis::NameProblem(name, declared.procedure->kind, declared.procedure->name, workspace.dialect());
      !problem.empty()) {
    return Failure{RequestFailed, Quoted(*typed) + " " + FromCp437(problem)};
  }
  if (std::optional<std::string> conflict = Conflict(workspace, declared, name, *typed, references)) {
    return Failure{RequestFailed, std::move(*conflict)};
  }
  // Each use keeps the suffix it is written with.
  const std::string base(analysis::BaseName(*typed));
  Json changes = Json::object();
  for (const Reference& reference : references) {
    changes[context.UriOf(reference.file())].push_back(
        {{"range", RangeOf(context, reference, reference.baseLength)}, {"newText", base}});
  }
  return Json{{"changes", std::move(changes)}};
}

}  // namespace lsp
