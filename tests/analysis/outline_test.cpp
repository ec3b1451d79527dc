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
      // A DEF FN of many lines left open too, not ended on its own line.
      {"DEF FNLong(x)\n  FNLong = x\n$INCLUDE \"LIB.INC\"\n", {"FNLong 1:0..3:18"}},
      {"SUB A\nDEF FNB(x)\n  FNB = x\nEND SUB\n", {"A 1:0..4:7", "FNB 2:0..4:7"}},
      // An END of another kind closes nothing.
      {"FUNCTION F\nEND SUB\nEND FUNCTION\n", {"F 1:0..3:12"}},
      {"SUB A\nDEF FNB(x)\nEND DEF\nEND SUB\n", {"A 1:0..4:7", "FNB 2:0..3:7"}},
      // An END after a colon, outside strings and comments, closes too; on
      // the declaration's own line it closes a one-line procedure.
      {"SUB A\n  CLOSE #1: END SUB\nFUNCTION F\nSELECT CASE 1: END SELECT: END FUNCTION\nx = 1\n",
       {"A 1:0..2:19", "F 3:0..4:39"}},
      {"SUB Pause: SLEEP 1: END SUB\nSUB Next\n  PRINT \"x: END SUB\" ' : END SUB\nSUB Last\n",
       {"Pause 1:0..1:27", "Next 2:0..4:0", "Last 4:0..4:8"}},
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
  EXPECT_EQ(draw.nameEnd, 9u);
  EXPECT_EQ(draw.nameColumn, 5u);
  ASSERT_EQ(outline.includes.size(), 2u);
  EXPECT_EQ(outline.includes[0].name, "QB.BI");
  EXPECT_EQ(outline.includes[0].line, 4);
  EXPECT_EQ(outline.includes[1].name, "util.inc");
  EXPECT_EQ(outline.includes[1].nameColumn, 10u);
  EXPECT_EQ(outline.error, dos::DosError::None);
}

// Ranges lie inside the lines they name; the name is as the line writes it.
TEST(Outline, NamesAsTheirLinesWriteThem) {
  dos::TextReader text("FUNCTION Total_\r\n  Sum% (a)\r\nEND FUNCTION\r\nDEF FN\tSpaced (x) = x\r\n");
  const Outline outline = ReadOutline(text, Dialect::Pb);
  ASSERT_EQ(outline.procedures.size(), 2u);
  const OutlineProcedure& total = outline.procedures[0];
  EXPECT_EQ(total.name, "TotalSum%");
  EXPECT_EQ(total.nameColumn, 9u);
  EXPECT_EQ(total.nameEnd, 14u);
  const OutlineProcedure& spaced = outline.procedures[1];
  EXPECT_EQ(spaced.name, "FN\tSpaced");
  EXPECT_EQ(spaced.nameEnd, 13u);
  // The pop-up's entry has the tab as a blank, as the scan's has.
  EXPECT_EQ(EntryOf(spaced).substr(0, 16), "FN Spaced (...) ");
}

// Procedures read one at a time come in the order of their declarations,
// whenever their ends are known.
TEST(Outline, ProceduresOneAtATimeAsTheOutlineHoldsThem) {
  const std::string_view source =
      "SUB A\nDEF FNB(x)\nDEF FNC = 1\nEND DEF\nEND SUB\nSUB D\nFUNCTION E\nEND FUNCTION\nDEF FNF(x)\n";
  dos::TextReader whole(source);
  std::vector<std::string> held;
  for (const OutlineProcedure& p : ReadOutline(whole, Dialect::Pb).procedures) held.push_back(p.name);
  dos::TextReader text(source);
  std::vector<std::string> taken;
  const dos::DosError error = ReadProcedures(text, Dialect::Pb, [&](const OutlineProcedure& p) {
    taken.push_back(p.name + " " + std::to_string(p.end.line));
  });
  EXPECT_EQ(error, dos::DosError::None);
  EXPECT_EQ(held, (std::vector<std::string>{"A", "FNB", "FNC", "D", "E", "FNF"}));
  EXPECT_EQ(taken, (std::vector<std::string>{"A 5", "FNB 3", "FNC 3", "D 7", "E 8", "FNF 9"}));
}

}  // namespace
}  // namespace analysis
