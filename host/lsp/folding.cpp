/*
 * Answers with the folds of one file, gathered into one list from the blocks that ReadBlocks finds
 * in its text and the procedures of its index entry. The list is sorted by first line, and folds
 * that do not reach past their first line are dropped.
 */
#include "host/lsp/folding.h"

#include <algorithm>

#include "analysis/blocks.h"

namespace lsp {
namespace {

namespace fs = std::filesystem;

struct Fold {
  int first, last;  // 0-based
  bool comment;
};

}  // namespace

Answer FoldingRange(Context& context, const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return Failure{InvalidParams, error};
  std::vector<Fold> folds;
  Workspace& workspace = context.workspace();
  const bool read = workspace.ReadText(*file, [&](dos::TextReader& text) {
    for (const analysis::Block& block : analysis::ReadBlocks(text)) folds.push_back({block.first - 1, block.last - 1, block.comment});
    return text.error() == dos::DosError::None;
  });
  const IndexEntry* entry = read ? workspace.Indexed(*file) : nullptr;
  if (!entry) return Failure{RequestFailed, CannotRead(*file)};
  for (const analysis::OutlineProcedure& procedure : entry->second.procedures) {
    folds.push_back({procedure.start.line - 1, analysis::LastLine(procedure) - 1, false});
  }
  // The sort is stable, so blocks stay ahead of procedures that start on the same line.
  std::stable_sort(folds.begin(), folds.end(), [](const Fold& a, const Fold& b) { return a.first < b.first; });
  Json ranges = Json::array();
  for (const Fold& fold : folds) {
    if (fold.last <= fold.first) continue;
    Json range = {{"startLine", fold.first}, {"endLine", fold.last}};
    if (fold.comment) range["kind"] = "comment";
    ranges.push_back(std::move(range));
  }
  return ranges;
}

}  // namespace lsp
