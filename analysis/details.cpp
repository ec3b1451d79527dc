#include "analysis/details.h"

#include "analysis/tables.h"
#include "platform/pc/cp437.h"

namespace analysis {
namespace {

std::string_view Before(std::string_view text, std::string_view mark) {
  return text.substr(0, text.find(mark));
}

void EraseAll(std::string& text, std::string_view part) {
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// From the first "(" to the last ")", brackets and all; "()" when they do not enclose anything.
std::string ParameterText(std::string_view text) {
  const size_t open = text.find('(');
  const size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || open >= close) return "()";
  return std::string(text.substr(open, close - open + 1));
}

std::string_view VariableClass(std::string_view text) {
  if (text.find("STATIC ") != std::string_view::npos) return "STATIC ";
  if (text.find("SHARED ") != std::string_view::npos) return "SHARED ";
  return "LOCAL ";
}

std::string_view Access(std::string_view text) {
  return text.find("PUBLIC ") != std::string_view::npos ? "PUBLIC " : "PRIVATE ";
}

std::string_view Kind(std::string_view text) {
  if (text.starts_with("SUB ")) return "SUB ";
  if (text.starts_with("FUNCTION ")) return "FUNCTION ";
  return "DEF FN ";
}

}  // namespace

ProcedureFacts ReadDeclaration(std::string_view declaration) {
  // A comment, then REM, end the part looked at. REM is matched as three
  // capitals anywhere, so a name such as PREMIUM is cut too.
  const std::string_view text = Before(Before(declaration, "'"), "REM");
  ProcedureFacts facts;
  facts.parameters = ParameterText(text);

  // The keywords are looked for outside the parameters, in any letter case.
  std::string rest(text);
  EraseAll(rest, facts.parameters);
  rest = pc::UpperCase(rest) + ' ';
  facts.variables = VariableClass(rest);
  EraseAll(rest, facts.variables);
  facts.access = Access(rest);
  facts.accessWritten = facts.access == "PUBLIC " || rest.find("PRIVATE ") != std::string::npos;
  EraseAll(rest, facts.access);
  facts.kind = Kind(rest);
  if (facts.kind == "DEF FN ") {
    facts.variables = "SHARED ";
    facts.access = "PRIVATE ";
    facts.accessWritten = false;
  }
  return facts;
}

DetailLines ProcedureDetails(std::string_view entry) {
  const ProcedureFacts facts = ReadDeclaration(DeclarationText(entry));
  DetailLines lines;
  lines.parameters = "Parameters: " + facts.parameters;
  if (lines.parameters.size() > ParameterLineWidth) {
    lines.overflow = lines.parameters.substr(ParameterLineWidth);
    lines.parameters.resize(ParameterLineWidth);
  }
  lines.type = "Type      : " + std::string(facts.kind);
  lines.variables = "Variables : " + std::string(facts.variables);
  lines.access = "Accessible: " + std::string(facts.access);
  return lines;
}

}  // namespace analysis
