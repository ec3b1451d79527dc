/*
 * Answers two requests from the same lookup: both call Context::LookUp, hand its Failure back
 * unchanged, and answer with a null JSON value when it found nothing. Definition lists the places
 * of the declarations found, while Hover renders the first one alone as a markdown code block.
 */
#include "host/lsp/definition.h"

#include "analysis/details.h"
#include "analysis/tables.h"
#include "platform/pc/cp437.h"

namespace lsp {
namespace {

// The information window's lines, in the window's layout, as a code block.
std::string HoverText(const analysis::OutlineProcedure& procedure) {
  const std::string entry = analysis::EntryOf(procedure);
  // The cut to DisplayWidth comes before the conversion, while a character is one byte; in UTF-8
  // it could split a character.
  std::string text = "```text\n" + FromCp437(pc::TrimRight(entry.substr(0, analysis::DisplayWidth))) + "\n\n";
  for (const std::string& line : analysis::DetailText(entry, procedure.kind)) text += FromCp437(line) + "\n";
  return text + "```";
}

}  // namespace

Answer Definition(Context& context, const Json& params) {
  std::variant<Lookup, Failure> lookup = context.LookUp(params);
  if (Failure* failure = std::get_if<Failure>(&lookup)) return std::move(*failure);
  Json locations = Json::array();
  for (const Declared& found : std::get<Lookup>(lookup).found) {
    locations.push_back({{"uri", context.UriOf(*found.file)}, {"range", context.NameRangeJson(*found.file, *found.procedure)}});
  }
  if (locations.empty()) return Json();
  return locations;
}

Answer Hover(Context& context, const Json& params) {
  std::variant<Lookup, Failure> lookup = context.LookUp(params);
  if (Failure* failure = std::get_if<Failure>(&lookup)) return std::move(*failure);
  const Lookup& found = std::get<Lookup>(lookup);
  if (found.found.empty()) return Json();
  // The range comes from the lookup's own file, line and name span, not from the declaration whose
  // text is shown.
  return Json{{"contents", {{"kind", "markdown"}, {"value", HoverText(*found.found.front().procedure)}}},
              {"range", context.RangeJson(found.file, found.line, found.start, found.start + found.length)}};
}

}  // namespace lsp
