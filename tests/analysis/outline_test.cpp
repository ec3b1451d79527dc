#include "analysis/outline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analysis {
namespace {

// Each procedure as "NAME start-line:column..end-line:column".
std::vector<std::string> Procedures(std::string_view source) {
  dos::TextReader text(source);
  const Outline outline = ReadOutline(text, Dialect::Pb);
  std::vector<std::string> procedures;
  for (const OutlineProcedure& p : outline.procedures) {
    procedures.push_back(p.name + " " + std::to_string(p.start.line) + ":" + std::to_string(p.start.column) + ".." +
                         std::to_string(p.end.line) + ":" + std::to_string(p.end.column));
  }
  return procedures;
}

TEST(Outline, ProceduresReachTheLinesThatEndThem) {
  struct Case {
    const char* source;
    std::vector<std::string> procedures;
  };
  const Case cases[] = {
      {"SUB Draw (x)\n  PRINT x\nEND SUB\n", {"Draw 1:0..3:7"}},
      {"  FUNCTION Total% (a)\n  Total% = a\n  end function ' done\n", {"Total% 1:2..3:21"}},
      // One-line DEF FNs end on their line (or the line they continue on); others at END DEF.
      {"DEF FNPi = 3.14\nDEF FNMax(a, b) = _\n  -(a > b) * a\nDEF FNLong(x)\n  FNLong = x\nEND DEF\n",
       {"FNPi 1:0..1:15", "FNMax 2:0..3:14", "FNLong 4:0..6:7"}},
      // A comment's "=" does not make a DEF FN one line long.
      {"DEF FNA(x) ' = x\nEND DEF\n", {"FNA 1:0..2:7"}},
      // Left open: up to the next declaration, or the last item of the file.
      {"SUB A\nSUB B\n  x = 1\n$INCLUDE \"LIB.INC\"\n", {"A 1:0..2:0", "B 2:0..4:18"}},
      // An END of another kind closes nothing.
      {"FUNCTION F\nEND SUB\nEND FUNCTION\n", {"F 1:0..3:12"}},
      {"SUB A\nDEF FNB(x)\nEND DEF\nEND SUB\n", {"A 1:0..4:7", "FNB 2:0..3:7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Procedures(c.source), c.procedures);
  }
}

TEST(Outline, DeclarationsAndIncludesKeepWhatTheServicesShow) {
  dos::TextReader text("\tSUB Draw (x, _\n  y) STATIC\nEND SUB\n'$INCLUDE: 'QB.BI'\n$INCLUDE \"util.inc\"\n");
  const Outline outline = ReadOutline(text, Dialect::Qb);
  ASSERT_EQ(outline.procedures.size(), 1u);
  const OutlineProcedure& draw = outline.procedures[0];
  EXPECT_EQ(draw.kind, ItemKind::Sub);
  EXPECT_EQ(draw.declaration, "SUB Draw (x, y) STATIC ");
  EXPECT_TRUE(draw.bracketed);
  EXPECT_EQ(draw.nameColumn, 5u);
  ASSERT_EQ(outline.includes.size(), 2u);
  EXPECT_EQ(outline.includes[0].name, "QB.BI");
  EXPECT_EQ(outline.includes[0].line, 4);
  EXPECT_EQ(outline.includes[1].name, "util.inc");
  EXPECT_EQ(outline.includes[1].nameColumn, 10u);
  EXPECT_EQ(outline.error, dos::DosError::None);
}

}  // namespace
}  // namespace analysis
