/*
 * Checks the rules for BASIC names: finding the name at a column, comparing two names, measuring a
 * part typed against a full name, and judging a proposed new name. Each test walks a table of
 * cases. Letter case, the optional type suffix, extended letters of the DOS character set and the
 * blanks allowed after a DEF FN's FN run through all of them.
 */
#include "analysis/names.h"

#include <gtest/gtest.h>

#include <string>

namespace analysis {
namespace {

// A column just behind a name still finds it: 9 in "CALL Draw(x)" is the bracket, yet gives Draw.
// A column past the end of the line finds a name that ends the line. Between the two blanks of
// "CALL  Draw" column 5 touches neither name, so there is none.
TEST(Names, TheNameUnderAColumn) {
  struct Case {
    const char* line;
    size_t column;
    const char* name;  // empty for none
  };
  const Case cases[] = {
      {"CALL Draw(x)", 5, "Draw"},        {"CALL Draw(x)", 8, "Draw"},
      {"CALL Draw(x)", 9, "Draw"},        {"t = Total%(a) + 1", 9, "Total%"},
      {"t = Total%(a) + 1", 10, "Total%"}, {"y = FNMax(a, b)", 6, "FNMax"},
      {"CALL Main.Ini.Config", 12, "Main.Ini.Config"}, {"PRINT Name$", 11, "Name$"},
      {"x&& = Big&&", 8, "Big&&"},         {"10 CALL Draw", 1, ""},
      {"a = b + c", 2, ""},               {"CALL Gr\x94\xE1" "e", 8, "Gr\x94\xE1" "e"},
      {"", 0, ""},                         {"Draw", 40, "Draw"},
      // A DEF FN's FN and the blanks after it are part of its name.
      {"y = FN Spaced(1)", 4, "FN Spaced"}, {"y = FN  Spaced(1)", 7, "FN  Spaced"},
      {"y = fn\tSpaced(1)", 12, "fn\tSpaced"}, {"y = FNSpaced + FN", 16, "FN"},
      {"CALL  Draw", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " @" + std::to_string(c.column));
    EXPECT_EQ(NameAt(c.line, c.column).name, c.name);
  }
  // The start is that of the name, 5, not the column asked about.
  EXPECT_EQ(NameAt("CALL Draw(x)", 7).start, 5u);
}

// This likeness does not carry over: "Total" matches both "Total%" and "Total&", which do not
// match each other, so names cannot be grouped by it. A declared text counts only up to the end of
// its name, and two empty names are not the same.
TEST(Names, CaseBlindAndTheSuffixOnlyWhereBothHaveOne) {
  struct Case {
    const char* used;
    const char* declared;
    bool same;
  };
  const Case cases[] = {
      {"Total", "Total%", true},  {"total%", "TOTAL%", true}, {"Total%", "Total", true},
      {"Total&", "Total%", false}, {"Tota", "Total", false},   {"Draw", "Draw ' calls Plot", true},
      {"fnmax", "FNMax", true},    {"GR\x99\xE1" "E", "Gr\x94\xE1" "e", true}, {"", "", false},
      // The blanks after a DEF FN's FN are no part of the name.
      {"FNSPACED", "FN Spaced", true}, {"FN  spaced", "FN\tSpaced", true}, {"FN Spaced", "FNSpaced", true},
      {"FN", "FN Spaced", false},      {"Spaced", "FN Spaced", false},    {"FNSpaced%", "FN Spaced%", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.used) + " / " + c.declared);
    EXPECT_EQ(SameName(c.used, c.declared), c.same);
  }
}

// The length is measured in the full name, not in what was typed: "FNSp" covers 5 characters of
// "FN Spaced", its blank included, while "FN Sp" covers 4 of "FNSpaced". Zero means nothing typed
// yet; no value means that the part does not fit.
TEST(Names, HowMuchOfANameThePartTypedStandsFor) {
  struct Case {
    const char* name;
    const char* typed;
    std::optional<size_t> length;
  };
  const Case cases[] = {
      {"DrawFrame", "", 0},           {"DrawFrame", "draw", 4},       {"DrawFrame", "DrawX", std::nullopt},
      {"Draw", "DrawFrame", std::nullopt},
      // A DEF FN's gap, typed or not, stands in neither.
      {"FN Spaced", "FNSp", 5},       {"FN Spaced", "fn  sp", 5},     {"FNSpaced", "FN Sp", 4},
      {"FN Spaced", "FN", 2},         {"FN Spaced", "FNX", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.typed);
    EXPECT_EQ(TypedLength(c.name, c.typed), c.length);
  }
}

// A new name may drop the type suffix of the declared one, as "Total" for "Total%", but may not
// change it or add one where there was none.
TEST(Names, WhatANewNameOfAProcedureCannotBe) {
  struct Case {
    const char* name;
    ItemKind kind;
    const char* declared;
    const char* problem;  // what follows the name; empty when the name can be
  };
  const Case cases[] = {
      {"DrawFrame", ItemKind::Sub, "Draw", ""},
      {"Total", ItemKind::Function, "Total%", ""},
      {"Sum%", ItemKind::Function, "Total%", ""},
      {"FNThrice", ItemKind::DefFn, "FNTwice", ""},
      {"FN Thrice", ItemKind::DefFn, "FN Twice", ""},
      {"Gr\x94\xE1" "e", ItemKind::Sub, "Draw", ""},
      {"  ", ItemKind::Sub, "Draw", "is blank: a procedure needs a name"},
      {"2Draw", ItemKind::Sub, "Draw", "does not begin with a letter, as a BASIC name does"},
      {"Draw It", ItemKind::Sub, "Draw",
       "is no BASIC name: after its letter come letters, digits, \".\" and \"_\", then a type suffix"},
      {"FN ", ItemKind::DefFn, "FNTwice",
       "is no BASIC name: after its letter come letters, digits, \".\" and \"_\", then a type suffix"},
      {"print", ItemKind::Sub, "Draw", "is a BASIC keyword"},
      {"Left$", ItemKind::Function, "Name$", "is a BASIC keyword"},
      {"Sum$", ItemKind::Function, "Total%", "has another type suffix than \"Total%\""},
      {"Plot%", ItemKind::Sub, "Plot", "has another type suffix than \"Plot\""},
      {"Thrice", ItemKind::DefFn, "FNTwice", "does not begin with FN, as the name of a DEF FN does"},
      {"FNDraw", ItemKind::Sub, "Draw", "begins with FN, as only a DEF FN's name does"},
      {"FN Draw", ItemKind::Sub, "Draw", "begins with FN, as only a DEF FN's name does"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NameProblem(c.name, c.kind, c.declared, Dialect::Pb), c.problem);
  }
  // The same name is judged by the keywords of the dialect, so it can be free in one and taken in
  // the other.
  EXPECT_EQ(NameProblem("Incr", ItemKind::Sub, "Draw", Dialect::Qb), "");
  EXPECT_EQ(NameProblem("Incr", ItemKind::Sub, "Draw", Dialect::Pb), "is a BASIC keyword");
}

}  // namespace
}  // namespace analysis
