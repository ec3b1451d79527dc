#include "analysis/calls.h"

#include <algorithm>
#include <string>

#include "analysis/code.h"
#include "analysis/keywords.h"
#include "analysis/uses.h"

namespace analysis {
namespace {

std::vector<Token> TokensOf(std::string_view line) {
  std::vector<Token> tokens;
  CodeReader().Read(line, tokens);
  return tokens;
}

// The columns of the names that stand as statements in the line, by the
// rule of the uses (uses.h).
std::vector<size_t> StandingColumns(std::string_view line, Dialect dialect) {
  dos::TextReader text(line);
  std::vector<size_t> columns;
  ReadNameUses(text, dialect).All([&](std::string_view, const NameUse& use) {
    if (use.line == 1 && use.statement) columns.push_back(use.column);
  });
  return columns;
}

bool Contains(const std::vector<size_t>& columns, size_t column) {
  return std::find(columns.begin(), columns.end(), column) != columns.end();
}

bool IsSymbol(std::string_view line, const Token& token, char symbol) {
  return token.kind == TokenKind::Symbol && line[token.column] == symbol;
}

// Whether the column lies in a string, a comment or DATA items, or in or
// just after a label or a name of a TYPE block; next is the token after
// this one, if any.
bool InText(std::string_view line, const Token& token, const Token* next, size_t column) {
  if (column <= token.column) return false;
  switch (token.kind) {
    case TokenKind::Label:
    case TokenKind::Field:
      return column <= token.column + token.length;
    case TokenKind::String:
      return token.length < 2 || line[token.column + token.length - 1] != '"' || column < token.column + token.length;
    case TokenKind::Comment:
      return true;
    case TokenKind::Data:
      return !next || column <= next->column;
    default:
      return false;
  }
}

}  // namespace

std::optional<NameBegun> PrefixAt(std::string_view line, size_t column, Dialect dialect) {
  const std::vector<Token> tokens = TokensOf(line);
  std::string_view prefix;
  for (size_t at = 0; at < tokens.size() && tokens[at].column < column; ++at) {
    const Token& token = tokens[at];
    if (InText(line, token, at + 1 < tokens.size() ? &tokens[at + 1] : nullptr, column)) return std::nullopt;
    // A type after AS is completed as any name is: INTEGER, STRING and the rest are keywords.
    const bool named = token.kind == TokenKind::Name || token.kind == TokenKind::TypeName;
    if (named && column <= token.column + token.length) {
      prefix = line.substr(token.column, column - token.column);
      break;
    }
  }
  // Read with a letter put in at the column, one that no keyword holds, the
  // line has a name there even where none is begun yet.
  const size_t cut = std::min(column, line.size());
  const std::string probe = std::string(line.substr(0, cut)) + '\x81' + std::string(line.substr(cut));
  return NameBegun{prefix, Contains(StandingColumns(probe, dialect), column - prefix.size())};
}

std::vector<ArgumentPlace> ArgumentsAt(std::string_view line, size_t column, Dialect dialect) {
  const std::vector<Token> tokens = TokensOf(line);
  std::vector<ArgumentPlace> lists;  // the brackets open before the column, outermost first
  std::optional<ArgumentPlace> statement;
  bool statementOpen = false;  // a token after the statement's name has shown it is a call
  for (size_t at = 0; at < tokens.size() && tokens[at].column < column; ++at) {
    const Token& token = tokens[at];
    if (token.kind == TokenKind::Comment) return {};
    if (token.starts) {
      lists.clear();
      statement.reset();
      statementOpen = false;
      if (token.kind == TokenKind::Name && !IsCall(line.substr(token.column, token.length), dialect)) {
        statement = ArgumentPlace{token.column, line.substr(token.column, token.length), 0};
        statementOpen = column > token.column + token.length;
      }
      continue;
    }
    if (statement && at > 0 && tokens[at - 1].starts &&
        (IsSymbol(line, token, '=') || IsSymbol(line, token, '(') || IsSymbol(line, token, ':'))) {
      statement.reset();
    }
    if (IsSymbol(line, token, '(')) {
      const Token* before = at > 0 ? &tokens[at - 1] : nullptr;
      ArgumentPlace list;
      if (before && before->kind == TokenKind::Name) list = {before->column, line.substr(before->column, before->length), 0};
      lists.push_back(list);
    } else if (IsSymbol(line, token, ')')) {
      if (!lists.empty()) lists.pop_back();
    } else if (IsSymbol(line, token, ',')) {
      if (!lists.empty()) {
        ++lists.back().argument;
      } else if (statement) {
        ++statement->argument;
      }
    }
  }
  std::vector<ArgumentPlace> places;
  for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
    if (!list->name.empty()) places.push_back(*list);
  }
  if (statement && statementOpen) places.push_back(*statement);
  if (places.empty()) return places;
  const std::vector<size_t> standing = StandingColumns(line, dialect);
  for (ArgumentPlace& place : places) place.statement = Contains(standing, place.nameColumn);
  return places;
}

std::vector<std::pair<size_t, size_t>> ParameterParts(std::string_view parameters) {
  std::vector<std::pair<size_t, size_t>> parts;
  if (parameters.size() < 2 || parameters.front() != '(') return parts;
  const auto add = [&](size_t start, size_t end) {
    while (start < end && parameters[start] == ' ') ++start;
    while (end > start && parameters[end - 1] == ' ') --end;
    if (end > start) parts.emplace_back(start, end);
  };
  int depth = 0;
  size_t start = 1;
  for (size_t at = 1; at + 1 < parameters.size(); ++at) {
    if (parameters[at] == '(') ++depth;
    if (parameters[at] == ')') --depth;
    if (parameters[at] == ',' && depth == 0) {
      add(start, at);
      start = at + 1;
    }
  }
  add(start, parameters.size() - 1);
  return parts;
}

}  // namespace analysis
