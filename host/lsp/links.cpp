/*
 * Turns the include lines of a file's outline into links from the name to the file it resolves to.
 * A file without an outline is a Failure, but an include that does not resolve is just left out.
 */
#include "host/lsp/links.h"

namespace lsp {

namespace fs = std::filesystem;

Answer DocumentLink(Context& context, const Json& params) {
  std::string error;
  const std::optional<fs::path> file = FileOf(params, error);
  if (!file) return Failure{InvalidParams, error};
  Workspace& workspace = context.workspace();
  const std::optional<analysis::Outline> outline = workspace.OutlineOf(*file);
  if (!outline) return Failure{RequestFailed, CannotRead(*file)};
  Json links = Json::array();
  for (const analysis::OutlineInclude& include : outline->includes) {
    // Without the name's column there is no range to attach a link to.
    if (include.nameColumn == std::string::npos) continue;
    const std::optional<fs::path> target = workspace.ResolveInclude(*file, include.name);
    if (!target) continue;
    links.push_back({{"range", context.RangeJson(*file, include.line - 1, include.nameColumn, include.nameColumn + include.name.size())},
                     {"target", context.UriOf(*target)}});
  }
  return links;
}

}  // namespace lsp
