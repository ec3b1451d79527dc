/*
 * Checks the BASIC code reader and what is built on it, from single tokens up to name uses,
 * blocks, argument lists and typed prefixes. Small helpers flatten each result into short texts,
 * so that a table can hold a piece of BASIC beside the text expected for it. A line's meaning can
 * depend on the lines before it, through a TYPE block or a line that goes on, so the helpers pass
 * sources whole and in order. Two countings meet here: name uses and blocks number lines from 1,
 * the lookup of a token's kind numbers them from 0, and columns start at 0 throughout.
 */
#include "analysis/code.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/blocks.h"
#include "analysis/calls.h"
#include "analysis/keywords.h"
#include "analysis/names.h"
#include "analysis/uses.h"

namespace analysis {
namespace {

// Each line's tokens: "|" before one that begins a statement, a name or a
// symbol as it is, "#" before a number, s, c and d before a string, a
// comment and DATA items, l before a label, f before a name of a TYPE
// block and t before a type AS gives; "_" at the end of a line that goes on.
std::vector<std::string> Tokens(const std::vector<std::string>& lines) {
  // One reader serves all lines of a case, because it carries an open TYPE block and a continued
  // line over to the next. With a fresh reader for each line, "  Count AS INTEGER" after "TYPE
  // Rec" would no longer come out as fields.
  CodeReader reader;
  std::vector<Token> tokens;
  std::vector<std::string> shown;
  for (const std::string& line : lines) {
    // The vector is used again for each line, and the expected texts hold only that line's tokens,
    // so Read has to replace what it held before.
    reader.Read(line, tokens);
    std::string text;
    for (const Token& token : tokens) {
      if (!text.empty()) text += ' ';
      if (token.starts) text += '|';
      // Indexed by the number of the token's kind, so the order here must follow the enumeration.
      // Two entries are empty: names and symbols both show bare and cannot be told apart in the
      // expected texts.
      const char* kinds[] = {"", "#", "s", "c", "d", "", "l", "f", "t"};
      // A token holds only a place in its line, so the text is cut from the line itself and keeps
      // the case and inner blanks of the source.
      text += kinds[static_cast<int>(token.kind)] + line.substr(token.column, token.length);
    }
    // Asked after Read, so it speaks of the line just read. The mark itself gives no token: a line
    // holding only "_" inside DATA shows as " _", which is empty text and this ending.
    shown.push_back(text + (reader.continued() ? " _" : ""));
  }
  return shown;
}

// Each case is read as one small program, and many set a construct beside its near miss. "DIM z
// AS" without a mark leaves "Rec" on the next line an ordinary statement, while "COMMON SHARED c
// AS _" makes it a type. "Next$" after RUN is a name although NEXT is a keyword, and "2D" splits
// into the number 2 and the name D.
TEST(Code, TokensOfTheLinesOfRealPrograms) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {{"CALL DrawLine(x, \"Draw\") ' Draw it"}, {"|CALL DrawLine ( x , s\"Draw\" ) c' Draw it"}},
      {{"  REM Draw", "x = 1: rem Draw", "REMARK = 1"}, {"|cREM Draw", "|x = #1 : |crem Draw", "|REMARK = #1"}},
      {{"PRINT a$; \"unclosed Draw", "a$ = \"it's\""}, {"|PRINT a$ ; s\"unclosed Draw", "|a$ = s\"it's\""}},
      {{"DATA Draw, \"a:b\", 3: CALL Draw", "data 1,2"}, {"|DATA dDraw, \"a:b\", 3 : |CALL Draw", "|data d1,2"}},
      {{"IF a THEN Draw ELSE Plot"}, {"|IF a THEN |Draw ELSE |Plot"}},
      {{"10 PRINT &HFF; 1.5E+3; .5#; x.y; 2D"}, {"|#10 |PRINT #&HFF ; #1.5E+3 ; #.5# ; x.y ; #2 D"}},
      // Labels: a line's own, and where jumps go.
      {{"Start: PRINT x:y=1", "  Draw :", "CLS: LOOP: x = 1: Draw:"},
       {"|lStart : |PRINT x : |y = #1", "|lDraw :", "|CLS : |LOOP : |x = #1 : |Draw :"}},
      {{"GOSUB Draw: ON x GOSUB Draw, Plot, 100", "IF a THEN GOTO Out ELSE Draw", "ON ERROR GOTO Handler"},
       {"|GOSUB lDraw : |ON x GOSUB lDraw , lPlot , #100", "|IF a THEN |GOTO lOut ELSE |Draw", "|ON ERROR GOTO lHandler"}},
      {{"RESUME Retry: RESUME NEXT: RETURN Done: RESTORE Table", "RUN Next$: x = Done"},
       {"|RESUME lRetry : |RESUME NEXT : |RETURN lDone : |RESTORE lTable", "|RUN Next$ : |x = Done"}},
      {{"ON x GOTO a, _", "  b: b"}, {"|ON x GOTO la , _", "lb : |b"}},
      // What a TYPE block declares, up to its END (or a declaration, where it has none).
      {{"TYPE Rec", "  Count AS INTEGER", "  Name AS STRING * 20 ' its name", "END TYPE", "r.Count = 5"},
       {"|TYPE fRec", "|fCount fAS fINTEGER", "|fName fAS fSTRING * #20 c' its name", "|END TYPE", "|r.Count = #5"}},
      {{"TYPE Rec", "  x AS INTEGER", "SUB Draw"}, {"|TYPE fRec", "|fx fAS fINTEGER", "|SUB Draw"}},
      // The type AS gives in a declaration; elsewhere AS is followed by what it names.
      {{"DIM SHARED r AS Rec, s(3) AS STRING * 8", "REDIM t(5) AS Rec: STATIC q AS Rec", "COMMON SHARED c AS _", "  Rec"},
       {"|DIM SHARED r AS tRec , s ( #3 ) AS tSTRING * #8", "|REDIM t ( #5 ) AS tRec : |STATIC q AS tRec",
        "|COMMON SHARED c AS _", "tRec"}},
      {{"DECLARE SUB Show (r AS Rec)", "SUB Show (r AS Rec) STATIC", "DEF FNArea (p AS Rec) = Rec + 1"},
       {"|DECLARE SUB Show ( r AS tRec )", "|SUB Show ( r AS tRec ) STATIC", "|DEF FNArea ( p AS tRec ) = Rec + #1"}},
      {{"OPEN f$ FOR INPUT AS Rec: NAME a$ AS b$", "IF x THEN DIM y AS Rec", "DIM z AS", "Rec"},
       {"|OPEN f$ FOR INPUT AS Rec : |NAME a$ AS b$", "|IF x THEN |DIM y AS tRec", "|DIM z AS", "|Rec"}},
      // A DEF FN's name with blanks after its FN.
      {{"DEF FN Spaced (x) = FN  Spaced(x - 1) + FNmax(2) + fn"},
       {"|DEF FN Spaced ( x ) = FN  Spaced ( x - #1 ) + FNmax ( #2 ) + fn"}},
      {{"CALL Gr\x94\xE1" "e(1)"}, {"|CALL Gr\x94\xE1" "e ( #1 )"}},
      // A line that goes on: the mark is no token, the next line no new statement.
      {{"CALL Draw(a, _", "  b)", "x = Total_", "  + 1"}, {"|CALL Draw ( a , _", "b )", "|x = Total _", "+ #1"}},
      {{"DATA 1, Draw, _", "  Plot: CALL Plot", "  _"}, {"|DATA d1, Draw, _", "dPlot : |CALL Plot", " _"}},
      // In a comment or a string a last "_" is text.
      {{"' note _", "Draw \"a _", "Plot"}, {"|c' note _", "|Draw s\"a _", "|Plot"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    EXPECT_EQ(Tokens(c.lines), c.tokens);
  }
}

// Each use of the names matching one: "line:column role SPELLING", and
// "+gap" after a DEF FN's with blanks after its FN.
std::vector<std::string> Uses(std::string_view source, std::string_view declared) {
  dos::TextReader text(source);
  const NameUses uses = ReadNameUses(text, Dialect::Pb);
  std::vector<std::string> found;
  // In the order of the role enumeration, whose number is the index; a role added in the middle
  // there would shift the words here.
  const char* roles[] = {"use", "declared", "declare", "assigned"};
  uses.Matching(declared, [&](std::string_view spelling, const NameUse& use) {
    found.push_back(std::to_string(use.line) + ":" + std::to_string(use.column) + " " +
                    roles[static_cast<int>(use.role)] + " " + std::string(spelling) +
                    (use.gap != 0 ? "+" + std::to_string(use.gap) : ""));
  });
  return found;
}

// The tenth line carries most of the suffix cases: "Total%" at column 2, "total" at 18, "Total" at
// 26 and "Total&" at 41. Asking for "Total%" finds the first three and leaves out the last, whose
// suffix differs; asking for "total&" drops column 2 instead.
TEST(Code, UsesOfANameInCodeOnlyWithTheirRoles) {
  const std::string source =
      "DECLARE SUB Draw (x%)\r\n"
      "CALL Draw(1) : draw 2\r\n"
      "PRINT \"Draw\"; DrawLine ' Draw\r\n"
      "DATA Draw, 3\r\n"
      "REM Draw\r\n"
      "SUB Draw (x%)\r\n"
      "  IF x% THEN Draw x% - 1\r\n"
      "END SUB\r\n"
      "FUNCTION Total% (a)\r\n"
      "  Total% = a: LET total = Total(a - 1) + Total&\r\n"
      "END FUNCTION\r\n";
  EXPECT_EQ(Uses(source, "Draw"), (std::vector<std::string>{"1:12 declare DRAW", "2:5 use DRAW", "2:15 use DRAW",
                                                             "6:4 declared DRAW", "7:13 use DRAW"}));
  // Name after name in byte order, each in the order of its lines.
  EXPECT_EQ(Uses(source, "Total%"), (std::vector<std::string>{"10:18 assigned TOTAL", "10:26 use TOTAL",
                                                               "9:9 declared TOTAL%", "10:2 assigned TOTAL%"}));
  // A suffix counts where both names have one.
  EXPECT_EQ(Uses(source, "total&"), (std::vector<std::string>{"10:18 assigned TOTAL", "10:26 use TOTAL", "10:41 use TOTAL&"}));
  // Names match whole: the beginning of a name finds nothing.
  EXPECT_EQ(Uses(source, "Dra"), std::vector<std::string>());
  // Without a suffix the question matches X% everywhere. Parameters in the DECLARE and SUB lines
  // count as plain uses, not as declarations.
  EXPECT_EQ(Uses(source, "x"), (std::vector<std::string>{"1:18 declare X%", "6:10 use X%", "7:5 use X%", "7:18 use X%"}));
}

// Every name of a source in the order of its places, "*" before one that
// stands as a statement, "=" after one given a value; "|" between lines.
std::string Standing(const std::vector<std::string>& lines, Dialect dialect) {
  std::string source;
  for (const std::string& line : lines) source += line + "\r\n";
  dos::TextReader text(source);
  // The uses come name by name, so they are gathered with their places and sorted back into source
  // order. Line and column stand first in the tuple to decide that order before the text does.
  std::vector<std::tuple<int, size_t, std::string>> places;
  ReadNameUses(text, dialect).All([&](std::string_view spelling, const NameUse& use) {
    places.emplace_back(use.line, use.column,
                        (use.statement ? "*" : "") + std::string(spelling) + (use.role == NameRole::Assigned ? "=" : ""));
  });
  std::sort(places.begin(), places.end());
  std::string shown;
  // Starts at 1 because the lines of the uses are counted from 1.
  int line = 1;
  for (const auto& [at, column, name] : places) {
    for (; line < at; ++line) shown += " |";
    shown += (shown.empty() ? "" : " ") + name;
  }
  return shown;
}

// Keywords are reported like other names, so PRINT and THEN appear too. Whether a name stands as a
// statement can depend on what follows its bracket: "count(1) = 4" sets an element and gets no
// star, while "Count (3), 4" and "Count (5) + 1" are calls. An element given a value has no "="
// either; only a plain name has. After a line number "Count:" is a statement and no label, or it
// would be missing from the list.
TEST(Code, ANameStandsAsAStatementFirstAfterCallAndInASubsDeclarations) {
  struct Case {
    std::vector<std::string> lines;
    std::string names;
    Dialect dialect = Dialect::Pb;
  };
  const Case cases[] = {
      {{"CALL Count(1): Count 2, (3)"}, "*CALL *COUNT *COUNT"},
      // CALLS calls as CALL does where it is a keyword, and is a name elsewhere.
      {{"CALLS Count(1): calls Draw"}, "*CALLS *COUNT *CALLS *DRAW", Dialect::Qb},
      {{"CALLS Count(1)"}, "*CALLS COUNT", Dialect::Pb},
      {{"count = 5: PRINT count: LET count = 1"}, "COUNT= *PRINT COUNT *LET COUNT="},
      {{"count(1) = 4: count (2).x = 1: Count (3), 4: Count (5) + 1"}, "COUNT COUNT X *COUNT *COUNT"},
      {{"IF x THEN Count ELSE count = 1"}, "*IF X THEN *COUNT ELSE COUNT="},
      {{"10 Count: Start: Count"}, "*COUNT *START *COUNT"},
      {{"Count _", "  (4) _", "  = 5: Count _", "  (6), 7"}, "COUNT | | *COUNT"},
      {{"Count _", "  = 5: Count", "= 6"}, "COUNT= | *COUNT"},
      {{"DECLARE SUB Count (count): DECLARE FUNCTION Total (n)"}, "*DECLARE SUB *COUNT COUNT *DECLARE FUNCTION TOTAL N"},
      {{"SUB Draw (count) STATIC: END SUB"}, "*SUB *DRAW COUNT STATIC *END SUB"},
      {{"FUNCTION Total (n): DEF FNx(a) = a: DEF SEG"}, "*FUNCTION TOTAL N *DEF FNX A A *DEF SEG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    EXPECT_EQ(Standing(c.lines, c.dialect), c.names);
  }
}

// Of all the places only the SUB line and the CALL remain. "r.Count" is one name with a dot in it,
// so it does not match "Count" either.
TEST(Code, LabelsAndWhatATypeBlockDeclaresAreNoUses) {
  const std::string source =
      "TYPE Rec\r\n"
      "  Count AS INTEGER\r\n"
      "END TYPE\r\n"
      "SUB Count\r\n"
      "END SUB\r\n"
      "Count: GOSUB Count: ON x GOTO Count, Count\r\n"
      "CALL Count: r.Count = 1\r\n"
      "RESUME Count\r\n";
  EXPECT_EQ(Uses(source, "Count"), (std::vector<std::string>{"4:4 declared COUNT", "7:5 use COUNT"}));
}

// The spelling is stored without the blanks and their number is kept apart as the gap, so whoever
// replaces the text in the source must add it to the length. "FN  Spaced" at column 4 is FNSPACED
// with a gap of 2; a tab counts as one. "Spaced(4)" without FN is another name.
TEST(Code, ADefFnsNameIsOneWithTheBlanksAfterItsFn) {
  const std::string source =
      "DEF FN Spaced (x) = x + 1\r\n"
      "y = FN  Spaced(1) + fnspaced(2) + FN\tSpaced%(3) + Spaced(4)\r\n";
  EXPECT_EQ(Uses(source, "FN Spaced"), (std::vector<std::string>{"1:4 declared FNSPACED+1", "2:4 use FNSPACED+2",
                                                                  "2:20 use FNSPACED", "2:34 use FNSPACED%+1"}));
  // Neither case nor blanks in the name asked for change the answer.
  EXPECT_EQ(Uses(source, "FNSpaced"), Uses(source, "fn spaced"));
}

TEST(Code, EveryByteIsReadAndOnlyALetterBeginsAName) {
  // The same reader takes all 256 lines, so a byte that left it in a string or a continued line
  // would spoil the lines after it.
  CodeReader reader;
  std::vector<Token> tokens;
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    // Built from a count and a character, so that the zero byte gets into the line as well. The
    // byte under test stands at column 4.
    const std::string line = "x = " + std::string(1, static_cast<char>(code)) + "1 + y";
    reader.Read(line, tokens);
    size_t end = 0;
    bool named = false;
    for (const Token& token : tokens) {
      // Tokens must have a length, stand in order and not overlap. Gaps between them are allowed,
      // since blanks belong to no token.
      EXPECT_TRUE(token.length > 0 && token.column >= end);
      end = token.column + token.length;
      named = named || (token.column == 4 && token.kind == TokenKind::Name);
    }
    // The cast keeps codes from 128 up positive, so the extended letters are asked about by their
    // real codes.
    EXPECT_EQ(named, IsNameLetter(static_cast<uint8_t>(code)));
  }
}

TEST(Code, TheKindOfTheTokenAtAPlaceReadFromTheStart) {
  const std::string source =
      "TYPE Rec\r\n"              // 0
      "  Count AS INTEGER\r\n"    // 1
      "END TYPE\r\n"              // 2
      "DATA 1, _\r\n"             // 3
      "  Count\r\n"               // 4
      "Count: CALL Count\r\n";    // 5
  struct Case {
    int line;
    size_t column;
    std::optional<TokenKind> kind;
  };
  const Case cases[] = {
      {1, 3, TokenKind::Field}, {2, 0, TokenKind::Name}, {4, 2, TokenKind::Data}, {5, 0, TokenKind::Label},
      {5, 12, TokenKind::Name}, {5, 6, std::nullopt},    {9, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + ":" + std::to_string(c.column));
    dos::TextReader text(source);
    EXPECT_EQ(KindAt(text, c.line, c.column), c.kind);
  }
}

// Line by line the indent grows by 50, so columns reach 14950, far beyond what one byte holds. The
// 97 different names repeat over 300 lines, which gives each three or four uses.
TEST(Code, UsesOfManyNamesAndLongLinesSurviveThePacking) {
  std::string source;
  for (int line = 0; line < 300; ++line) source += std::string(line * 50, ' ') + "N" + std::to_string(line % 97) + "\n";
  dos::TextReader text(source);
  const NameUses uses = ReadNameUses(text, Dialect::Pb);
  int count = 0;
  uses.All([&](std::string_view spelling, const NameUse& use) {
    ++count;
    EXPECT_EQ(use.column, static_cast<size_t>((use.line - 1) * 50));
    EXPECT_EQ(spelling, "N" + std::to_string((use.line - 1) % 97));
  });
  // Without this count the test would pass if no use were reported at all.
  EXPECT_EQ(count, 300);
}

// The blocks as "first-last", a comment run as "first-last c".
std::vector<std::string> Blocks(std::string_view source) {
  dos::TextReader text(source);
  std::vector<std::string> shown;
  for (const Block& block : ReadBlocks(text)) {
    shown.push_back(std::to_string(block.first) + "-" + std::to_string(block.last) + (block.comment ? " c" : ""));
  }
  return shown;
}

TEST(Code, BlocksNestedAndClosedAsBasicClosesThem) {
  const char* source =
      "' Draws the frame\n"        // 1
      "REM of the window\n"        // 2
      "SUB Frame (n)\n"            // 3
      "  FOR i = 1 TO n\n"         // 4
      "    IF i > 1 THEN\n"        // 5
      "      DO WHILE x\n"         // 6
      "        x = x - 1\n"        // 7
      "      LOOP\n"               // 8
      "    ELSE\n"                 // 9
      "      IF a THEN b = 1\n"    // 10
      "    END IF\n"               // 11
      "    select case i\n"        // 12
      "      CASE 1: PRINT \"END SELECT\"\n"  // 13
      "    END SELECT\n"           // 14
      "  NEXT i\n"                 // 15
      "  FOR j = 1 TO 2: NEXT j\n" // 16
      "  WHILE y\n"                // 17
      "  WEND\n"                   // 18
      "  IF q THEN\n"              // 19: never closed
      "END SUB\n"                  // 20
      "TYPE Point\n"               // 21
      "  x AS INTEGER\n"           // 22
      "END TYPE\n"                 // 23
      "FOR a = 1 TO 2\n"           // 24
      "  FOR b = 1 TO 2\n"         // 25
      "NEXT b, a\n"                // 26
      "IF z THEN ' a block\n"      // 27
      "  ' one comment line\n"     // 28
      "END IF\n"                   // 29
      "IF y THEN _\n"              // 30
      "  PRINT\n"                  // 31
      "' last\n"                   // 32
      "' lines\n";                 // 33
  EXPECT_EQ(Blocks(source), (std::vector<std::string>{"1-2 c", "4-15", "5-11", "6-8", "12-14", "17-18", "21-23", "24-26",
                                                      "25-26", "27-29", "32-33 c"}));
}

// The column is where "|" stands in the line, which holds it no more.
std::pair<std::string, size_t> Marked(std::string line) {
  // Every line given must hold a "|"; without one the erase below would throw. Only the first is
  // taken as the mark.
  const size_t column = line.find('|');
  // With the mark gone, the column points at the character that followed it. "CALL Dra|w" becomes
  // "CALL Draw" with column 8, and a mark at the end gives the length of the line.
  line.erase(column, 1);
  return {line, column};
}

// Arguments count from 0, and only commas of the list's own level count. In "x = Total(a, (b + c),
// |" the nameless bracket opens no list of its own, so the place is argument 2 of Total. In "PRINT
// Mid$(a$, |" the comma belongs to Mid$, which leaves PRINT at 0. Text after the column matters
// too: "count(1|) = 4" has no star because a value is assigned.
TEST(Code, ArgumentListsAroundAColumn) {
  struct Case {
    const char* line;
    const char* lists;  // "Name:argument", innermost first, "*" before a name that stands as a statement
    Dialect dialect = Dialect::Pb;
  };
  const Case cases[] = {
      {"CALL Hello(1, |", "*Hello:1"},
      {"x = Total (a, Max(b, |c))", "Max:1,Total:1"},
      {"x = Total(a, \"b, c|\")", "Total:1"},
      {"x = Total(a, (b + c), |", "Total:2"},
      {"  DrawBox 1, 2|", "*DrawBox:1"},
      {"IF a THEN DrawBox 1, |", "*DrawBox:1"},
      {"x = 1|", ""},
      {"Hello|", ""},
      {"CALL Hello(1) ' note (a, |", ""},
      {"PRINT Mid$(a$, |", "Mid$:1,*PRINT:0"},
      {"CALL Hello(1): y = |", ""},
      {"Count (1, |", "*Count:1"},
      {"count(1|) = 4", "count:0"},
      {"CALL Count(a, Max(|", "Max:0,*Count:1"},
      {"Count 1, Max(|", "Max:0,*Count:1"},
      {"IF x THEN Count (|", "*Count:0"},
      {"CALLS Count(1, |", "*Count:1", Dialect::Qb},
      {"CALLS Count(1, |", "Count:1,*CALLS:0", Dialect::Pb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto [line, column] = Marked(c.line);
    std::string lists;
    for (const ArgumentPlace& place : ArgumentsAt(line, column, c.dialect)) {
      // Joined with commas from the innermost list outwards; an empty text means that the column
      // is in no list.
      lists += (lists.empty() ? "" : ",") + std::string(place.statement ? "*" : "") + std::string(place.name) + ":" +
               std::to_string(place.argument);
    }
    EXPECT_EQ(lists, c.lists);
  }
}

// An empty prefix and none at all differ. Empty means code where a name could begin, as after
// "PRINT "; none means a place for no such name: a string, a comment, DATA, the target of a jump
// or the name of a TYPE. The star is decided even before a letter is typed, as "CALL |" shows.
TEST(Code, ThePrefixBeforeAColumnOnlyInCode) {
  struct Case {
    const char* line;
    const char* prefix;  // nullptr for none; "*" first where a name there stands as a statement
    Dialect dialect = Dialect::Pb;
  };
  const Case cases[] = {
      {"CALL Dra|", "*Dra"},      {"CALL Dra|w", "*Dra"},      {"CALL |", "*"},             {"x = \"a\"|", ""},
      {"CALL Draw(|", ""},        {"PRINT \"Dra|", nullptr},   {"x = 1 ' Dra|", nullptr},   {"DATA Dra|", nullptr},
      {"PRINT \"a|b\"", nullptr}, {"DATA 1: CALL Dr|", "*Dr"}, {"GOSUB Dra|", nullptr},     {"TYPE Re|", nullptr},
      {"Dra|", "*Dra"},           {"x = Dra|", "Dra"},         {"IF a THEN Dra|", "*Dra"},  {"x = 1: |", "*"},
      {"PRINT |", ""},            {"Dra| = 5", "Dra"},         {"DECLARE SUB Dra|", "*Dra"}, {"DECLARE FUNCTION To|", "To"},
      {"CALLS Dra|", "*Dra", Dialect::Qb}, {"CALLS Dra|", "Dra", Dialect::Pb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto [line, column] = Marked(c.line);
    const std::optional<NameBegun> begun = PrefixAt(line, column, c.dialect);
    // Has to be an assertion that stops the test: going on with a prefix found where none is
    // expected would compare a string with a null pointer below.
    ASSERT_EQ(begun.has_value(), c.prefix != nullptr);
    if (begun) {
      EXPECT_EQ((begun->statement ? "*" : "") + std::string(begun->prefix), c.prefix);
    }
  }
}

// Only the outer brackets are taken off and only commas outside inner brackets divide, so
// "values() AS DOUBLE" stays whole. Empty brackets give no part, not one empty part.
TEST(Code, PartsOfAParameterText) {
  struct Case {
    const char* parameters;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"(a, b)", {"a", "b"}},
      {"(values() AS DOUBLE, n AS INTEGER)", {"values() AS DOUBLE", "n AS INTEGER"}},
      {"( x% )", {"x%"}},
      {"()", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    std::vector<std::string> parts;
    const std::string_view text = c.parameters;
    // Parts are offsets into the text given, the end not included: "( x% )" gives 2 and 4, with
    // the blanks around the name left out.
    for (const auto& [start, end] : ParameterParts(text)) parts.emplace_back(text.substr(start, end - start));
    EXPECT_EQ(parts, c.parts);
  }
}

// The suffix is part of a keyword: "Left$" is one and "Left" is not, so a program may use the
// latter as a name. INCR belongs to one dialect only.
TEST(Code, KeywordsOfEachDialect) {
  EXPECT_TRUE(IsKeyword("print", Dialect::Pb));
  EXPECT_TRUE(IsKeyword("Left$", Dialect::Qb));
  EXPECT_FALSE(IsKeyword("Left", Dialect::Qb));
  EXPECT_TRUE(IsKeyword("incr", Dialect::Pb));
  EXPECT_FALSE(IsKeyword("incr", Dialect::Qb));
  EXPECT_TRUE(IsKeyword("SADD", Dialect::Qb));
  EXPECT_FALSE(IsKeyword("Draw2", Dialect::Pb));
  const std::vector<std::string_view> qb = Keywords(Dialect::Qb);
  // The list is in plain byte order, and the entries are in upper case as the next lines look them
  // up.
  EXPECT_TRUE(std::is_sorted(qb.begin(), qb.end()));
  EXPECT_NE(std::find(qb.begin(), qb.end(), "CALLS"), qb.end());
  EXPECT_EQ(std::find(qb.begin(), qb.end(), "LOCAL"), qb.end());
}

}  // namespace
}  // namespace analysis
