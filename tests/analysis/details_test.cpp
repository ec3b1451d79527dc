#include "analysis/details.h"

#include <gtest/gtest.h>

#include "analysis/source.h"
#include "analysis/tables.h"

namespace analysis {
namespace {

// The details of a declaration of the kind it declares, as the scan adds it.
DetailLines DetailsOf(std::string_view declaration) {
  const std::optional<DeclaredName> declared = ReadDeclaredName(declaration);
  EXPECT_TRUE(declared.has_value()) << declaration;
  return ProcedureDetails(ProcedureEntry("Name", true, declaration), declared ? declared->kind : ItemKind::Sub);
}

// The expected texts leave out the labels, which the test puts in front, but keep the blank that
// ends each keyword.
struct DetailsCase {
  const char* declaration;
  const char* parameters;
  const char* kind;
  const char* variables;
  const char* access;
};

const DetailsCase Cases[] = {
    {"SUB Draw (x, y) STATIC ", "(x, y)", "SUB ", "STATIC ", "PRIVATE "},
    {"SUB Init ", "()", "SUB ", "LOCAL ", "PRIVATE "},
    {"FUNCTION Total (a() AS INTEGER) PUBLIC ", "(a() AS INTEGER)", "FUNCTION ", "LOCAL ", "PUBLIC "},
    {"FUNCTION Total (a) ' (first) ", "(a)", "FUNCTION ", "LOCAL ", "PRIVATE "},
    // The bracket after the name, balanced, is the parameter text: not what
    // the value's expression brackets.
    {"DEF FNMax(a, b) = -(a > b) * a ", "(a, b)", "DEF FN ", "SHARED ", "PRIVATE "},
    {"SUB PREMIUM (x) ", "()", "SUB ", "LOCAL ", "PRIVATE "},  // REM cut inside the name
    {"sub Draw (x) shared ", "(x)", "SUB ", "SHARED ", "PRIVATE "},
    {"SUB Fremont (x) ", "(x)", "SUB ", "LOCAL ", "PRIVATE "},  // a lower-case rem does not cut
    {"SUB Draw (x) REM (y) STATIC ", "(x)", "SUB ", "LOCAL ", "PRIVATE "},
    {"SUB Draw (x) ' REMOVE (y) STATIC ", "(x)", "SUB ", "LOCAL ", "PRIVATE "},
    {"Function Total (a, b(1)) Static Public ", "(a, b(1))", "FUNCTION ", "STATIC ", "PUBLIC "},
    {"SUB Draw (x) STATIC SHARED ", "(x)", "SUB ", "STATIC ", "PRIVATE "},
    {"SUB Draw STATIC", "()", "SUB ", "STATIC ", "PRIVATE "},  // the appended blank ends the keyword
    // Keywords between the brackets are not the procedure's.
    {"SUB Draw (Static AS INTEGER, Public AS LONG) ", "(Static AS INTEGER, Public AS LONG)", "SUB ", "LOCAL ",
     "PRIVATE "},
    // No ")", or one before the "(": no parameter text.
    {"FUNCTION Max (a, b ", "()", "FUNCTION ", "LOCAL ", "PRIVATE "},
    {"SUB Draw ) x ( ", "()", "SUB ", "LOCAL ", "PRIVATE "},
    // Statements after the declaration's own, and a bracket that does not
    // follow the name, are not the procedure's.
    {"SUB CursorLeft : c% = DocDat(Doc).CursorColumn ", "()", "SUB ", "LOCAL ", "PRIVATE "},
    {"FUNCTION Currency$ (V&) : d$ = MID$(STR$(V& \\ 100), 2) ", "(V&)", "FUNCTION ", "LOCAL ", "PRIVATE "},
    {"SUB Noted ' keeps (x) ", "()", "SUB ", "LOCAL ", "PRIVATE "},
    {"SUB MoveWumpus : SHARED W: IF W = 1 THEN M ", "()", "SUB ", "LOCAL ", "PRIVATE "},
    {"SUB Kept (x) STATIC : PUBLIC y ", "(x)", "SUB ", "STATIC ", "PRIVATE "},
    // A colon in a string or a bracket ends no statement; brackets in a string do not count.
    {"sub Show (t AS STRING * 1) : PRINT \"a:b\" : Static x ", "(t AS STRING * 1)", "SUB ", "LOCAL ", "PRIVATE "},
    {"DEF FNq$ (s$) = s$ + \")\" ", "(s$)", "DEF FN ", "SHARED ", "PRIVATE "},
    {"FUNCTION F (a(1 : 2)) SHARED ", "(a(1 : 2))", "FUNCTION ", "SHARED ", "PRIVATE "},
    // An unbalanced bracket after the name is no parameter text.
    {"SUB Draw ((x) ", "()", "SUB ", "LOCAL ", "PRIVATE "},
    // Where no letter starts the name, the first "(" to the last ")".
    {"SUB 1st (x) : y = (2) SHARED ", "(x) : y = (2)", "SUB ", "LOCAL ", "PRIVATE "},
    // A DEF FN is always SHARED and PRIVATE.
    {"DEF FNPi = 3.14 ", "()", "DEF FN ", "SHARED ", "PRIVATE "},
    {"DEF FNArea (r) STATIC PUBLIC ", "(r)", "DEF FN ", "SHARED ", "PRIVATE "},
    {"def fnLow (r) local ", "(r)", "DEF FN ", "SHARED ", "PRIVATE "},
};

TEST(ProcedureDetails, Table) {
  for (const DetailsCase& c : Cases) {
    SCOPED_TRACE(c.declaration);
    const DetailLines lines = DetailsOf(c.declaration);
    EXPECT_EQ(lines.parameters, std::string("Parameters: ") + c.parameters);
    EXPECT_EQ(lines.overflow, "");
    EXPECT_EQ(lines.type, std::string("Type      : ") + c.kind);
    EXPECT_EQ(lines.variables, std::string("Variables : ") + c.variables);
    EXPECT_EQ(lines.access, std::string("Accessible: ") + c.access);
  }
}

TEST(ProcedureDetails, LongParameterLinesSplitAfter74Characters) {
  struct Case {
    size_t lineLength;  // of the whole parameter line, "Parameters: " included
    size_t overflowLength;
  };
  // 74 is the last length that fits. At 160 the other 86 characters stay in one piece: the
  // overflow is not split again.
  for (const Case& c : {Case{74, 0}, Case{75, 1}, Case{80, 6}, Case{160, 86}}) {
    SCOPED_TRACE(c.lineLength);
    // The label's 12 characters and the two brackets make 14, so a line of 75 needs 61 letters.
    const std::string parameters = "(" + std::string(c.lineLength - 14, 'p') + ")";
    const std::string full = "Parameters: " + parameters;
    ASSERT_EQ(full.size(), c.lineLength);
    const DetailLines lines = DetailsOf("SUB Wide " + parameters + " STATIC ");
    EXPECT_EQ(lines.parameters, full.substr(0, 74));
    EXPECT_EQ(lines.overflow, full.substr(74));
    EXPECT_EQ(lines.overflow.size(), c.overflowLength);
    // STATIC stands after the long brackets, so this shows that the split affects only the shown
    // text, not the search for keywords.
    EXPECT_EQ(lines.variables, "Variables : STATIC ");
  }
}

TEST(DetailText, LinesAsTheWindowLaysThemOut) {
  const std::string wide = "(" + std::string(70, 'p') + ")";
  struct Case {
    std::string declaration;
    std::vector<std::string> text;
  };
  const Case cases[] = {
      {"SUB Draw (x, y) STATIC ",
       {"Parameters: (x, y)", "Type      : SUB", "Variables : STATIC", "Accessible: PRIVATE"}},
      {"FUNCTION Wide " + wide + " PUBLIC ",
       {"Parameters: " + wide.substr(0, 62), std::string(11, ' ') + wide.substr(62), "Type      : FUNCTION",
        "Variables : LOCAL", "Accessible: PUBLIC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    const std::optional<DeclaredName> declared = ReadDeclaredName(c.declaration);
    ASSERT_TRUE(declared.has_value());
    EXPECT_EQ(DetailText(ProcedureEntry("Name", true, c.declaration), declared->kind), c.text);
  }
}

TEST(ProcedureDetails, ReadsOnlyTheDeclarationPartOfTheEntry) {
  // The display field holds a bracket and keywords of its own; they do not count.
  const std::string entry = ProcedureEntry("Odd (STATIC) PUBLIC", true, "SUB Odd ");
  const DetailLines lines = ProcedureDetails(entry, ItemKind::Sub);
  EXPECT_EQ(lines.parameters, "Parameters: ()");
  EXPECT_EQ(lines.variables, "Variables : LOCAL ");
  EXPECT_EQ(lines.access, "Accessible: PRIVATE ");
}

TEST(ReadDeclaration, AccessWrittenOnlyWhereTheDeclarationSaysIt) {
  struct Case {
    const char* declaration;
    bool written;
  };
  for (const Case& c : {Case{"SUB Draw (x) PUBLIC ", true}, Case{"sub Draw (x) private static ", true},
                        Case{"SUB Draw (x) ", false}, Case{"SUB Draw (Private AS INTEGER) ", false},
                        Case{"SUB Draw ' PRIVATE ", false}, Case{"DEF FNArea (r) PUBLIC ", false}}) {
    SCOPED_TRACE(c.declaration);
    EXPECT_EQ(ReadDeclaration(c.declaration, ReadDeclaredName(c.declaration)->kind).accessWritten, c.written);
  }
}

}  // namespace
}  // namespace analysis
