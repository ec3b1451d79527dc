// The reader of BASIC code and what stands on it, over a source's bytes.
// Each line's tokens lie in it, in order and apart, a name token is a name
// as names.h has them in code; the packed uses give back every name token
// at its place, gap and all, and one that stands as a statement is among
// its statement's first three tokens and given no value; blocks lie in the
// file, each first before last; and the prefix
// and the argument lists at every column of a line are parts of it.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "analysis/blocks.h"
#include "analysis/calls.h"
#include "analysis/code.h"
#include "analysis/names.h"
#include "analysis/uses.h"
#include "fuzz/check.h"

namespace {

using fuzz::Check;

// Lines this long or shorter are looked at in every column.
constexpr size_t ColumnsLookedAt = 160;

bool Inside(std::string_view part, std::string_view line) {
  return part.empty() || (part.data() >= line.data() && part.data() + part.size() <= line.data() + line.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  // Either dialect, by the input's length: they differ in the words that call.
  const analysis::Dialect dialect = size % 2 == 0 ? analysis::Dialect::Pb : analysis::Dialect::Qb;
  std::set<std::tuple<int, size_t, std::string, size_t>> names;
  std::set<std::pair<int, size_t>> early;  // the places of each statement's first three tokens
  size_t position = 0;
  analysis::CodeReader reader;
  std::vector<analysis::Token> tokens;
  dos::TextReader text(source);
  int lines = 0;
  for (std::string_view line; text.ReadLine(line);) {
    ++lines;
    reader.Read(line, tokens);
    size_t end = 0;
    for (const analysis::Token& token : tokens) {
      Check(token.column >= end && token.length > 0 && token.column + token.length <= line.size());
      end = token.column + token.length;
      position = token.starts ? 0 : position + 1;
      if (position < 3) early.emplace(lines, token.column);
      if (token.kind != analysis::TokenKind::Name) continue;
      const std::string_view name = line.substr(token.column, token.length);
      // A last "_" that continues the line is no part of the name.
      const size_t whole = analysis::CodeNameLength(line.substr(token.column));
      Check(whole == token.length || (whole == token.length + 1 && line[end] == '_' && reader.continued()));
      names.emplace(lines, token.column, analysis::JoinedUpper(name), analysis::PrefixGap(name));
    }
    if (line.size() > ColumnsLookedAt) continue;
    for (size_t column = 0; column <= line.size(); ++column) {
      if (const auto begun = analysis::PrefixAt(line, column, dialect)) Check(Inside(begun->prefix, line));
      for (const analysis::ArgumentPlace& place : analysis::ArgumentsAt(line, column, dialect)) {
        Check(Inside(place.name, line) && !place.name.empty() && place.argument >= 0 && place.nameColumn < column);
      }
    }
  }

  dos::TextReader usesText(source);
  const analysis::NameUses uses = analysis::ReadNameUses(usesText, dialect);
  std::set<std::tuple<int, size_t, std::string, size_t>> used;
  uses.All([&](std::string_view spelling, const analysis::NameUse& use) {
    used.emplace(use.line, use.column, spelling, use.gap);
    if (use.statement) Check(early.contains({use.line, use.column}) && use.role != analysis::NameRole::Assigned);
  });
  Check(used == names);

  dos::TextReader blocksText(source);
  for (const analysis::Block& block : analysis::ReadBlocks(blocksText)) {
    Check(block.first >= 1 && block.first < block.last && block.last <= lines);
  }
  return 0;
}
