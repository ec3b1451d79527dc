#include "analysis/details.h"

#include "analysis/source.h"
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

// Where the string that opens at a quote ends: after its closing quote,
// or at the end of the text.
size_t AfterString(std::string_view text, size_t quote) {
  const size_t close = text.find('"', quote + 1);
  return close == std::string_view::npos ? text.size() : close + 1;
}

// The bracket that opens at open with its balanced contents (strings in it
// hold no brackets); "()" when it does not close.
std::string BalancedBracket(std::string_view text, size_t open) {
  int depth = 0;
  for (size_t at = open; at < text.size();) {
    const char ch = text[at];
    if (ch == '"') {
      at = AfterString(text, at);
      continue;
    }
    if (ch == '(') ++depth;
    if (ch == ')' && --depth == 0) return std::string(text.substr(open, at - open + 1));
    ++at;
  }
  return "()";
}

// The bracket after a name that is a run of name characters; for any other,
// from the first "(" to the last ")". "()" when they do not enclose anything.
std::string ParameterText(std::string_view text) {
  const std::optional<DeclaredName> declared = ReadDeclaredName(text);
  if (declared && declared->run) return declared->bracketed() ? BalancedBracket(text, declared->bracket) : "()";
  const size_t open = text.find('(');
  const size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || open >= close) return "()";
  return std::string(text.substr(open, close - open + 1));
}

// The declaration's own statement: the text up to its first ":" outside a
// string or a bracket. A one-line procedure's further statements
// (SHARED W: IF W = 1 ...) say nothing of it.
std::string_view Statement(std::string_view text) {
  int depth = 0;
  for (size_t at = 0; at < text.size();) {
    const char ch = text[at];
    if (ch == '"') {
      at = AfterString(text, at);
      continue;
    }
    if (ch == '(') ++depth;
    if (ch == ')' && depth > 0) --depth;
    if (ch == ':' && depth == 0) return text.substr(0, at);
    ++at;
  }
  return text;
}

std::string_view VariableClass(std::string_view text) {
  if (text.find("STATIC ") != std::string_view::npos) return "STATIC ";
  if (text.find("SHARED ") != std::string_view::npos) return "SHARED ";
  return "LOCAL ";
}

std::string_view Access(std::string_view text) {
  return text.find("PUBLIC ") != std::string_view::npos ? "PUBLIC " : "PRIVATE ";
}

}  // namespace

ProcedureFacts ReadDeclaration(std::string_view declaration, ItemKind kind) {
  // A comment, then REM, end the part looked at. REM is matched as three
  // capitals anywhere, so a name such as PREMIUM is cut too.
  const std::string_view text = Before(Before(declaration, "'"), "REM");
  ProcedureFacts facts;
  facts.parameters = ParameterText(text);

  // The keywords are looked for in the declaration's statement outside the
  // parameters, in any letter case.
  std::string rest(Statement(text));
  EraseAll(rest, facts.parameters);
  rest = pc::UpperCase(rest) + ' ';
  facts.variables = VariableClass(rest);
  EraseAll(rest, facts.variables);
  facts.access = Access(rest);
  facts.accessWritten = facts.access == "PUBLIC " || rest.find("PRIVATE ") != std::string::npos;
  // What a kind always is (a DEF FN SHARED and PRIVATE) its declaration cannot change.
  const DeclarationKind& declared = KindOf(kind);
  facts.kind = declared.typeText;
  if (!declared.variables.empty()) facts.variables = declared.variables;
  if (!declared.access.empty()) {
    facts.access = declared.access;
    facts.accessWritten = false;
  }
  return facts;
}

DetailLines ProcedureDetails(std::string_view entry, ItemKind kind) {
  const ProcedureFacts facts = ReadDeclaration(DeclarationText(entry), kind);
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

std::vector<std::string> DetailText(std::string_view entry, ItemKind kind) {
  // The window prints the overflow eleven columns right of the parameter line.
  constexpr size_t OverflowIndent = 11;
  const DetailLines lines = ProcedureDetails(entry, kind);
  std::vector<std::string> text{lines.parameters};
  if (!lines.overflow.empty()) text.push_back(std::string(OverflowIndent, ' ') + lines.overflow);
  for (const std::string* line : {&lines.type, &lines.variables, &lines.access}) {
    text.emplace_back(pc::TrimRight(*line));
  }
  return text;
}

}  // namespace analysis
