/*
 * Checks the text entries of the procedure and include lists, and the Tables class that collects,
 * orders and hands them out. The entry tests build fixed-column strings and read the name and
 * declaration back from them, so both directions must agree on the columns. The Tables tests
 * follow the course of a scan: entries are added, CompleteScan puts them in order, and they are
 * then read by numbers that start at 1. Several tests call CompleteScan again or reset a list part
 * way, since one Tables object lives through many scans.
 */
#include "analysis/tables.h"

#include <gtest/gtest.h>

#include <vector>

namespace analysis {
namespace {

// Would also cut a text longer than the width; the fields given here have at most 40 characters,
// so blanks are only added.
std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// Lengths around the 40-column field: 38 characters leave room for exactly " (", so "(...)" is cut
// after its bracket; with 39 that bracket would fall in column 41. The 45-character name loses
// just its "Tail5".
const std::string Name38(38, 'L');
const std::string Name39(39, 'M');
const std::string Name45 = std::string(40, 'N') + "Tail5";

struct EntryCase {
  std::string name;
  // Chooses what follows the name in the field: " (...)" when true, " ()" when false.
  bool bracketed;
  const char* declaration;
  std::string field;       // columns 1-40, trailing blanks not shown
  std::string parsedName;  // what ProcedureName reads back
};

const EntryCase Entries[] = {
    {"Draw", true, "SUB Draw (x) ", "Draw (...)", "Draw"},
    {"Tick", false, "SUB Tick STATIC ", "Tick ()", "Tick"},
    {"FNMax", true, "DEF FNMax(a, b) ", "FNMax (...)", "FNMax"},
    {"Draw ' calls Plot", true, "SUB Draw ' calls Plot(x) ", "Draw ' calls Plot (...)", "Draw ' calls Plot"},
    {Name38, true, "SUB L (x) ", Name38 + " (", Name38},
    // Too long for the bracket to fit: the field alone gives the name, never the declaration's "(".
    {Name39, true, "SUB M (x) ", Name39, Name39},
    {Name45, true, "SUB N (x) ", Name45.substr(0, 40), Name45.substr(0, 40)},
};

TEST(ProcedureEntry, DisplayFieldThenDeclarationFromColumn41) {
  for (const EntryCase& c : Entries) {
    SCOPED_TRACE(c.name);
    const std::string entry = ProcedureEntry(c.name, c.bracketed, c.declaration);
    EXPECT_EQ(entry, Padded(c.field, DisplayWidth) + c.declaration);
    EXPECT_EQ(ProcedureName(entry), c.parsedName);
    EXPECT_EQ(DeclarationText(entry), c.declaration);
  }
}

TEST(ProcedureEntry, TheNoneEntryHasNoNameOrDeclaration) {
  EXPECT_EQ(ProcedureName(NoProcedures), "");
  EXPECT_EQ(DeclarationText(NoProcedures), "");
}

// The stamp packs the years since 1980 from bit 9, the month from bit 5 and the day below: 18, 7
// and 6 show as 06-07-98, day first. The hour starts at bit 11 and the minute at bit 5, so 9 and 5
// show as 09:05h.
TEST(IncludeEntry, FixedColumnsOfNameDateAndTime) {
  const FoundStamp stamp{static_cast<uint16_t>((1998 - 1980) << 9 | 7 << 5 | 6),  // 06-07-98
                         static_cast<uint16_t>(9 << 11 | 5 << 5)};           // 09:05
  struct Case {
    const char* name;
    std::optional<FoundStamp> found;
    const char* entry;
  };
  const Case cases[] = {
      {"LIB.INC", stamp, "LIB.INC                06-07-98  09:05h "},
      // 22 characters fill columns 1-22; column 23 stays blank before the date.
      {"C:\\PB3\\INC\\GRAPHIC.INC", stamp, "C:\\PB3\\INC\\GRAPHIC.INC 06-07-98  09:05h "},
      {"C:\\PB3\\INCLUDE\\SCREEN30.INC", stamp, "C:\\PB3\\INCLUDE\\SCREEN3 06-07-98  09:05h "},
      {"MISSING.H", std::nullopt, "MISSING.H              (n/a)            "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string entry = IncludeEntry(c.name, c.found);
    EXPECT_EQ(entry, c.entry);
    // The date part and "(n/a)" with its blanks both take 17 columns after the first 23, so an
    // entry has the same width whether the file was found or not.
    EXPECT_EQ(entry.size(), IncludeEntryWidth);
  }
}

// The test is on the exact ending with its dot and in upper case: "H" has no dot, "LIB.HH" ends in
// "HH", and "qlib.h" is lower case.
TEST(IncludeEntry, HeaderNamesEndInDotHOrDotUh) {
  struct Case {
    const char* name;
    bool header;
  };
  for (const Case& c : {Case{"QLIB.H", true}, Case{"C:\\LIB\\QLIB.UH", true}, Case{"LIB.INC", false},
                        Case{"LIB.HH", false}, Case{"H", false}, Case{"qlib.h", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsHeaderName(c.name), c.header);
  }
}

TEST(Collation, LettersWithoutCaseThenEveryOtherByteByCode) {
  struct Case {
    const char* first;
    const char* second;
  };
  // Letters have to compare by their upper-case codes: "z" then counts as 90 and comes before "["
  // at 91. Folded to lower case, "Z" would count as 122 and come after it.
  const Case ordered[] = {
      {"alpha", "Beta"}, {"Beta", "gamma"}, {"Zed", "_Init"},
      {"z", "["},        {"Z", "`"},        {"[", "_"},            // codes 91-96 after all letters
      {"`", "{"},        {"~", "\x80"},     {"z", "\xE1"},         // above 122, unsigned
      {"A (...)", "AB ()"}, {"1", "A"},                            // blank and digits before letters
      {"Draw", "draw (...)"}, {"", "a"},                           // a prefix first
  };
  for (const Case& c : ordered) {
    SCOPED_TRACE(std::string(c.first) + " | " + c.second);
    EXPECT_TRUE(CollatesBefore(c.first, c.second));
    EXPECT_FALSE(CollatesBefore(c.second, c.first));
  }
  // Names that differ only in case are equal, so neither comes before the other. A sort needs
  // this: an order that said yes both ways would contradict itself.
  EXPECT_FALSE(CollatesBefore("ALPHA", "alpha"));
  EXPECT_FALSE(CollatesBefore("alpha", "ALPHA"));
}

// Goes by procedureCount, so an empty list gives no names even while entry 1 holds the
// NoProcedures text.
std::vector<std::string> Names(const Tables& tables) {
  std::vector<std::string> names;
  for (int n = 1; n <= tables.procedureCount(); ++n) names.push_back(ProcedureName(tables.procedure(n)));
  return names;
}

// Returns void because ASSERT_TRUE leaves the function it stands in with a plain return.
void AddSubs(Tables& tables, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    ASSERT_TRUE(tables.AddProcedure(ProcedureEntry(name, false, "SUB " + name + " "), ItemKind::Sub));
  }
}

TEST(Tables, ProcedureOrders) {
  struct Case {
    int16_t sortOrder;
    std::vector<std::string> fileOrder;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {Alphabetical, {"gamma", "alpha", "Beta"}, {"alpha", "Beta", "gamma"}},
      {Alphabetical, {"_Init", "Zed"}, {"Zed", "_Init"}},
      {Alphabetical, {"Drawing", "Draw", "DRAWER"}, {"Draw", "DRAWER", "Drawing"}},
      {Logic, {"Zed", "Alpha", "Mid"}, {"Zed", "Alpha", "Mid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileOrder.front());
    Tables tables;
    AddSubs(tables, c.fileOrder);
    tables.CompleteScan(c.sortOrder);
    EXPECT_EQ(Names(tables), c.listed);
  }
}

// No reset between the two calls: CompleteScan orders the entries already held, so a changed sort
// order takes effect without reading the file again.
TEST(Tables, AListKeptFromAnEarlierScanIsSortedAgain) {
  Tables tables;
  AddSubs(tables, {"Zed", "Alpha"});
  tables.CompleteScan(Logic);
  tables.CompleteScan(Alphabetical);
  EXPECT_EQ(Names(tables), (std::vector<std::string>{"Alpha", "Zed"}));
}

// Sorting turns the file order Zed, Mid, FNa around, so kinds left in their old places would give
// Function for FNa and DefFn for Zed.
TEST(Tables, KindsTravelWithTheirEntries) {
  Tables tables;
  ASSERT_TRUE(tables.AddProcedure(ProcedureEntry("Zed", false, "FUNCTION Zed "), ItemKind::Function));
  ASSERT_TRUE(tables.AddProcedure(ProcedureEntry("Mid", false, "SUB Mid "), ItemKind::Sub));
  ASSERT_TRUE(tables.AddProcedure(ProcedureEntry("FNa", false, "DEF FNa = 1 "), ItemKind::DefFn));
  tables.CompleteScan(Alphabetical);
  EXPECT_EQ(Names(tables), (std::vector<std::string>{"FNa", "Mid", "Zed"}));
  EXPECT_EQ(tables.procedureKind(1), ItemKind::DefFn);
  EXPECT_EQ(tables.procedureKind(2), ItemKind::Sub);
  EXPECT_EQ(tables.procedureKind(3), ItemKind::Function);
}

// Both entries have the same "Draw (...)" field, so only the text from column 41 on can decide,
// and "(x)" comes before "(y)" although it was added second.
TEST(Tables, SameNamesOrderByTheirDeclarations) {
  Tables tables;
  ASSERT_TRUE(tables.AddProcedure(ProcedureEntry("Draw", true, "SUB Draw (y) "), ItemKind::Sub));
  ASSERT_TRUE(tables.AddProcedure(ProcedureEntry("Draw", true, "SUB Draw (x) "), ItemKind::Sub));
  tables.CompleteScan(Alphabetical);
  EXPECT_EQ(DeclarationText(tables.procedure(1)), "SUB Draw (x) ");
}

TEST(Tables, EmptyProcedureListShowsNone) {
  Tables tables;
  tables.CompleteScan(Alphabetical);
  EXPECT_EQ(tables.procedureCount(), 0);
  EXPECT_EQ(tables.procedure(1), NoProcedures);
  // The placeholder from the first call must not be taken for a procedure or added to by the
  // second.
  tables.CompleteScan(Alphabetical);  // a kept empty list
  EXPECT_EQ(tables.procedure(1), NoProcedures);

  // A reset removes the placeholder too; it comes back only when CompleteScan finds the list
  // empty. The procedure added next therefore stands alone in the list.
  tables.ResetProcedures();
  EXPECT_EQ(tables.procedure(1), "");
  ASSERT_TRUE(tables.AddProcedure(ProcedureEntry("Draw", false, "SUB Draw "), ItemKind::Sub));
  tables.CompleteScan(Alphabetical);
  EXPECT_EQ(Names(tables), (std::vector<std::string>{"Draw"}));
}

TEST(Tables, ProcedureListStopsAtOneHundredAndEndsEmpty) {
  Tables tables;
  for (int i = 0; i < MaxProcedures; ++i) {
    ASSERT_TRUE(tables.AddProcedure(ProcedureEntry("P" + std::to_string(i), false, "SUB P "), ItemKind::Sub));
  }
  EXPECT_FALSE(tables.AddProcedure(ProcedureEntry("Extra", false, "SUB Extra "), ItemKind::Sub));
  tables.CompleteScan(Alphabetical);
  EXPECT_EQ(tables.procedureCount(), MaxProcedures);
  // The list handed out has one element more than the 100 procedures, and this last one is empty
  // even when the table is full.
  ASSERT_EQ(tables.procedureList().size(), 101u);
  EXPECT_EQ(tables.procedureList().back(), "");
  EXPECT_NE(ProcedureName(tables.procedure(100)), "Extra");
}

TEST(Tables, IncludeListKeepsTheMainProgramFirstAndStatesWithEntries) {
  Tables tables;
  EXPECT_EQ(tables.includeCount(), 0);
  EXPECT_EQ(tables.mainFileName(), "");
  // The full path is kept for mainFileName and includeName(1), while the entry shows only the
  // drive and file name joined.
  tables.ResetIncludes("D:\\WORK\\APP.BAS", "D:", "APP.BAS");
  const auto add = [&](const char* name, std::optional<FoundStamp> found, int16_t state) {
    return tables.AddInclude(IncludeEntry(name, found), state, name);
  };
  ASSERT_TRUE(add("UTIL.INC", FoundStamp{}, IncludeInDirectory));
  ASSERT_TRUE(add("A.INC", std::nullopt, IncludeNotFound));
  // Ä sorts after Z by its code.
  ASSERT_TRUE(add("\x8EQUATOR.INC", FoundStamp{}, IncludeAsWritten));
  ASSERT_TRUE(add("ZED.INC", FoundStamp{}, IncludeAsWritten));
  ASSERT_TRUE(add("lower.inc", FoundStamp{}, IncludeAsWritten));  // no case folding
  // The name has 26 characters and its entry shows the first 22, so includeName must return the
  // name passed to AddInclude rather than read it from the entry.
  ASSERT_TRUE(add("C:\\PB\\BTRIEVE\\TURBBTRV.BAS", FoundStamp{}, IncludeAsWritten));  // cut in its entry
  tables.CompleteScan(Alphabetical);

  EXPECT_EQ(tables.mainFileName(), "D:\\WORK\\APP.BAS");
  EXPECT_EQ(tables.include(1), "Mainprogram D:APP.BAS");
  EXPECT_EQ(tables.includeState(1), IncludeAsWritten);
  EXPECT_EQ(tables.includeName(1), "D:\\WORK\\APP.BAS");
  struct Row {
    const char* name;
    int16_t state;
  };
  // Plain byte order, unlike the procedures: upper case, then "l" at 108, then the byte 8E at 142.
  // The main program is outside the sort, as "Mainprogram" would otherwise land between "C:" and
  // "UTIL.INC".
  const Row expected[] = {{"A.INC", IncludeNotFound},          {"C:\\PB\\BTRIEVE\\TURBBTRV.BAS", IncludeAsWritten},
                          {"UTIL.INC", IncludeInDirectory},    {"ZED.INC", IncludeAsWritten},
                          {"lower.inc", IncludeAsWritten},     {"\x8EQUATOR.INC", IncludeAsWritten}};
  ASSERT_EQ(tables.includeCount(), 7);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // Number 1 is the main program, so the sorted include files start at 2.
    EXPECT_EQ(tables.includeName(i + 2), expected[i].name);
    EXPECT_EQ(tables.include(i + 2), IncludeEntry(expected[i].name, tables.includeState(i + 2) == IncludeNotFound
                                                                        ? std::nullopt
                                                                        : std::optional(FoundStamp{})));
    EXPECT_EQ(tables.includeState(i + 2), expected[i].state);
  }
}

TEST(Tables, IncludeListIsRebuiltForEachMainProgram) {
  Tables tables;
  tables.ResetIncludes("C:\\BIG.BAS", "C:", "BIG.BAS");
  // Starts at 1 because the main program already takes one of the MaxIncludes places; 49 files
  // fill the rest and the next is refused.
  for (int i = 1; i < MaxIncludes; ++i) {
    ASSERT_TRUE(tables.AddInclude(IncludeEntry("F.INC", std::nullopt), IncludeNotFound, "F.INC"));
  }
  EXPECT_FALSE(tables.AddInclude(IncludeEntry("LAST.INC", std::nullopt), IncludeNotFound, "LAST.INC"));
  EXPECT_EQ(tables.includeCount(), MaxIncludes);
  ASSERT_EQ(tables.includeList().size(), 51u);
  EXPECT_EQ(tables.includeList().back(), "");

  tables.ResetIncludes("C:\\SMALL.BAS", "C:", "SMALL.BAS");
  tables.CompleteScan(Alphabetical);
  EXPECT_EQ(tables.includeCount(), 1);
  EXPECT_EQ(tables.include(1), "Mainprogram C:SMALL.BAS");
  // Entry 2 held F.INC before the reset, so its text and state must both be gone, not just left
  // out of the count.
  EXPECT_EQ(tables.include(2), "");
  EXPECT_EQ(tables.includeState(2), 0);
}

TEST(Tables, NumbersOutsideTheArraysGiveEmptyEntries) {
  Tables tables;
  tables.ResetIncludes("C:\\APP.BAS", "C:", "APP.BAS");
  ASSERT_TRUE(tables.AddInclude(IncludeEntry("X.INC", std::nullopt), IncludeNotFound, "X.INC"));
  // 0 and -1 lie before the first entry, and 52 is just past the 51 elements of the include list.
  // In the longer procedure list 52 is an unused place, so 102 is tried separately below.
  for (int n : {0, -1, 52}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(tables.procedure(n), "");
    EXPECT_EQ(tables.include(n), "");
    EXPECT_EQ(tables.includeState(n), 0);
    EXPECT_EQ(tables.includeName(n), "");
  }
  EXPECT_EQ(tables.procedure(102), "");
}

}  // namespace
}  // namespace analysis
