/*
 * Runs the list command inside the test process and compares its exit code, its output, its error
 * text or its parsed JSON with what a small source tree should give. A test writes files into a
 * temporary directory; ListDrive mounts that as drive C: and builds the arguments, and List hands
 * them to ListMain and parses the output of a successful --json run. Displays and Includes then
 * pull one column out of the JSON, to be compared with names padded to the popup's fixed width.
 * Tests on host paths call List directly, as there the choice of drive C: is itself what is
 * checked.
 */
#include "host/list/list_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/dos/fixture.h"

namespace host {
namespace {

using nlohmann::json;

// Fills with blanks up to the width, and cuts a longer text. The width counts bytes, not letters,
// so UTF-8 text needs one more for each two-byte letter: 40 columns starting with "ÄRGER" are 41
// bytes.
std::string Padded(std::string text, size_t width = 40) {
  text.resize(width, ' ');
  return text;
}

// What one run of the command gave. The result stays null unless the run ended with 0 and had
// --json, so tests assert the code before they look into it.
struct Listed {
  int code = 0;
  std::string out, err;
  json result;  // the parsed output of --json
};

Listed List(std::vector<std::string> args) {
  // The views point into args, which is this function's own copy and so outlives the call of
  // ListMain.
  const std::vector<std::string_view> views(args.begin(), args.end());
  Listed listed;
  listed.code = ListMain(views, listed.out, listed.err);
  // Only a successful --json run is parsed: json::parse throws on plain text, and on the empty
  // output of a run that failed.
  if (listed.code == 0 && std::find(args.begin(), args.end(), "--json") != args.end()) {
    listed.result = json::parse(listed.out);
  }
  return listed;
}

// A drive C: on a temporary directory, listed with --json and the options given.
struct ListDrive {
  dos::TempDir c;

  // The options go between the mount and the file, so a test can add --cd or the search
  // directories without repeating the drive.
  Listed Json(std::string_view file, std::vector<std::string> options = {}) const {
    std::vector<std::string> args{"--json", "--drive", "C=" + c.path().string()};
    args.insert(args.end(), options.begin(), options.end());
    args.emplace_back(file);
    return List(args);
  }
  // APP.BAS holding the text, listed as a main program in file order.
  Listed Main(std::string_view text, std::vector<std::string> options = {"--includes"}) const {
    // Writes APP.BAS anew at each call, so one ListDrive serves a whole loop of cases.
    c.Write("APP.BAS", text);
    // Without --logic the procedures come in alphabetical order, and a test that looks at index 0
    // or 1 would not get the first or second line of its text.
    options.push_back("--logic");
    return Json("C:\\APP.BAS", options);
  }
};

// The display texts in the order of the result, with their padding, so a comparison checks order
// and width as well as names.
std::vector<std::string> Displays(const json& result) {
  std::vector<std::string> displays;
  for (const json& procedure : result["procedures"]) displays.push_back(procedure["display"]);
  return displays;
}

// The entries of the include list in order. For a main program whose includes are shown, the first
// is the "Mainprogram" line and not an include.
std::vector<std::string> Includes(const json& result) {
  std::vector<std::string> entries;
  for (const json& include : result["includes"]) entries.push_back(include["entry"]);
  return entries;
}

// Sets all the options at once, so one that swallowed its neighbour as a value would show. The
// drive letter is given as "d" and must come out as 'D'.
TEST(ListOptions, EveryOptionIsRead) {
  const std::vector<std::string_view> args{"--drive",     "d=/tmp", "--cd",   "D:\\WORK", "--includes", "--headers",
                                           "--include-dir", "C:\\INC", "--header-dir", "C:\\H", "--logic",
                                           "--details",   "--json", "--dialect", "qb", "C:\\APP.BAS"};
  const ParsedList parsed = ParseListOptions(args);
  ASSERT_EQ(parsed.error, "");
  const ListOptions& options = parsed.options;
  ASSERT_EQ(options.drives.size(), 1u);
  EXPECT_EQ(options.drives[0].letter, 'D');
  EXPECT_EQ(options.cd, "D:\\WORK");
  EXPECT_TRUE(options.scan.includes && options.scan.headers && options.scan.logic && options.details && options.json);
  EXPECT_EQ(options.scan.includeDir, "C:\\INC");
  EXPECT_EQ(options.scan.headerDir, "C:\\H");
  EXPECT_EQ(options.file, "C:\\APP.BAS");
  EXPECT_EQ(options.scan.dialect, analysis::Dialect::Qb);
  // --version stands without a FILE, which any other command line here needs.
  EXPECT_TRUE(ParseListOptions(std::vector<std::string_view>{"--version"}).options.version);
}

TEST(ListOptions, BadCommandLinesGiveClearErrors) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  // The drive letter's case does not count, so c= and C= name the same drive and clash. A value is
  // asked for before the lack of a FILE is noticed: "--cd" alone complains about its value.
  const Case cases[] = {
      {{}, "list needs a FILE"},
      {{"--json"}, "list needs a FILE"},
      {{"A.BAS", "B.BAS"}, "one FILE only"},
      {{"--cd"}, "--cd needs a value"},
      {{"--include-dir"}, "--include-dir needs a value"},
      {{"--drive", "C:/x", "A.BAS"}, "--drive needs LETTER=DIRECTORY"},
      {{"--drive", "c=/a", "--drive", "C=/b", "A.BAS"}, "drive C: is given twice"},
      {{"--rows", "25", "A.BAS"}, "unknown option \"--rows\""},
      {{"--dialect", "vb", "A.BAS"}, "--dialect is pb or qb, not \"vb\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const std::string error = ParseListOptions(c.args).error;
    // rfind from position 0 matches only at the start, so the message may go on after the text
    // given in the case.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  // Through ListMain a bad command line ends with 2, while a file that cannot be opened ends with
  // 1.
  EXPECT_EQ(List({"A.BAS", "B.BAS"}).code, 2);
}

// Source lines and the entry they give; an empty display means no entry.
struct LineCase {
  const char* line;
  // Without the padding. "(...)" stands for a bracket that follows the name, "()" for none.
  const char* display;
  // The line without its outer blanks, its tabs made blanks, and one blank added at the end.
  // Letter case and inner blanks stay: "   sub  Draw (x)" gives "sub  Draw (x) ".
  const char* declaration;
};

// A keyword counts only at the start of the line, after blanks at most, and only when a blank, a
// tab or the line's end follows it: "10 SUB Draw" and "SUBTOTAL = 1" give nothing. FUNCTION
// followed by an equals sign assigns the function's result and declares nothing, with or without
// blanks between.
const LineCase Lines[] = {
    {"SUB Draw (x)", "Draw (...)", "SUB Draw (x) "},
    {"   sub  Draw (x)", "Draw (...)", "sub  Draw (x) "},
    {"SUB\tDraw", "Draw ()", "SUB Draw "},
    {"SUB Tick STATIC", "Tick ()", "SUB Tick STATIC "},
    {"FUNCTION Total (a)", "Total (...)", "FUNCTION Total (a) "},
    {"FUNCTION = x", "", ""},
    {"FUNCTION   = 0", "", ""},
    {"Function = Total", "", ""},
    {"DEF FNMax(a, b)", "FNMax (...)", "DEF FNMax(a, b) "},
    {"DEF FNPi = 3.14", "FNPi ()", "DEF FNPi = 3.14 "},
    {"DECLARE SUB Draw (x)", "", ""},
    {"END SUB", "", ""},
    {"EXIT FUNCTION", "", ""},
    {"' SUB Draw", "", ""},
    {"REM SUB Draw", "", ""},
    {"10 SUB Draw", "", ""},
    {"SUB Draw ' calls Plot(x)", "Draw ()", "SUB Draw ' calls Plot(x) "},
    // The name is the run of name characters after the keyword; a bracket
    // further on, after a comment or in a second statement, is not its.
    {"SUB CursorLeft : c% = DocDat(Doc).CursorColumn", "CursorLeft ()", "SUB CursorLeft : c% = DocDat(Doc).CursorColumn "},
    {"FUNCTION Currency$ (V&) : d$ = MID$(STR$(V&), 2)", "Currency$ (...)", "FUNCTION Currency$ (V&) : d$ = MID$(STR$(V&), 2) "},
    {"SUB Noted ' keeps (x)", "Noted ()", "SUB Noted ' keeps (x) "},
    {"SUB Foo(x)", "Foo (...)", "SUB Foo(x) "},
    {"DEF FNa(x) = x*2", "FNa (...)", "DEF FNa(x) = x*2 "},
    {"DEF FN Spaced (x)", "FN Spaced (...)", "DEF FN Spaced (x) "},
    {"SUB Draw.Box% (x)", "Draw.Box% (...)", "SUB Draw.Box% (x) "},
    // Without a letter to start it, the name is the text up to the bracket.
    {"SUB 1st Try (x)", "1st Try (...)", "SUB 1st Try (x) "},
    // Our own: the blanks after the keyword may be several, or tabs; a bare keyword declares an empty name.
    {"\t\tFUNCTION\t\tTotal\t", "Total ()", "FUNCTION  Total "},
    {"SUB  Tick STATIC", "Tick ()", "SUB  Tick STATIC "},
    {"SUB", " ()", "SUB "},
    {"FUNCTION=x", "", ""},
    {"SUBTOTAL = 1", "", ""},
};

TEST(ListScan, EachSourceLineGivesItsEntry) {
  ListDrive drive;
  for (const LineCase& c : Lines) {
    SCOPED_TRACE(c.line);
    const Listed listed = drive.Main(std::string(c.line) + "\r\n");
    ASSERT_EQ(listed.code, 0) << listed.err;
    // No entry must mean both a count of 0 and an empty list, as the two are separate fields of
    // the JSON.
    if (c.display[0] == '\0') {
      EXPECT_EQ(listed.result["procedureCount"], 0);
      EXPECT_TRUE(listed.result["procedures"].empty());
      continue;
    }
    ASSERT_EQ(listed.result["procedureCount"], 1);
    EXPECT_EQ(listed.result["procedures"][0]["display"], Padded(c.display));
    EXPECT_EQ(listed.result["procedures"][0]["declaration"], c.declaration);
  }
}

TEST(ListScan, AContinuationJoinsExactlyOneLine) {
  ListDrive drive;
  const Listed two = drive.Main("SUB Draw (x, _\r\n    y)\r\n");
  // The mark and the next line's leading blanks go, but the blank before the mark stays: "SUB Draw
  // (x, " and "y)" make "SUB Draw (x, y)", and the closing blank is added to that.
  EXPECT_EQ(two.result["procedures"][0]["declaration"], "SUB Draw (x, y) ");

  // The joined line ends in a mark again; the third line is a line of its own.
  const Listed three = drive.Main("SUB Plot (a, _\r\n  b, _\r\n  c)\r\nSUB Next _\r\n(d)\r\n");
  // Five source lines give two entries: Plot takes two of them, "c)" is no declaration, and Next
  // gets its bracket from the line joined to it, which is why it displays "(...)".
  ASSERT_EQ(three.result["procedureCount"], 2);
  EXPECT_EQ(three.result["procedures"][0]["declaration"], "SUB Plot (a, b, _ ");
  EXPECT_EQ(three.result["procedures"][1]["display"], Padded("Next (...)"));
  EXPECT_EQ(three.result["procedures"][1]["declaration"], "SUB Next (d) ");

  // A mark on the last line joins nothing and keeps what was found.
  const Listed last = drive.Main("SUB First\r\nSUB Last (a, _");
  EXPECT_EQ(Displays(last.result), (std::vector<std::string>{Padded("First ()"), Padded("Last (...)")}));
  // Two blanks at the end: the one that stood before the mark and the one added to each
  // declaration.
  EXPECT_EQ(last.result["procedures"][1]["declaration"], "SUB Last (a,  ");
  // The mark needs no blank before it. A final underscore is taken as a mark even when it touches
  // the name, so "Last_" is listed as "Last".
  const Listed bare = drive.Main("SUB Last_");
  EXPECT_EQ(bare.result["procedures"][0]["declaration"], "SUB Last ");
}

TEST(ListScan, LineEndsOfEveryKind) {
  ListDrive drive;
  const std::vector<std::string> expected{Padded("A ()"), Padded("B ()"), Padded("C ()")};
  // The last text mixes the kinds and leaves empty lines between, as "\r\n\n" and "\r\r" do; those
  // give no entries and do not stop the scan.
  for (const char* text : {"SUB A\r\nSUB B\r\nSUB C\r\n", "SUB A\nSUB B\nSUB C", "SUB A\rSUB B\rSUB C\r",
                           "SUB A\r\n\nSUB B\r\rSUB C"}) {
    // PrintToString writes the line ends as escapes, so the trace tells the four texts apart.
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_EQ(Displays(drive.Main(text).result), expected);
  }
  // A Ctrl-Z ends the text.
  EXPECT_EQ(Displays(drive.Main("SUB A\r\n\x1A" "SUB B\r\n").result), (std::vector<std::string>{Padded("A ()")}));
}

TEST(ListScan, IncludeLinesThatAreListedAndThoseThatAreNot) {
  ListDrive drive;
  const Listed listed = drive.Main(
      "$include \"lib.inc\"\r\n"      // lower case: recognised, the name upper-cased
      "$INCLUDE 'QUOTED.INC'\r\n"     // single quotes: never
      "$INCLUDE BARE.INC\r\n"         // no quotes: never
      "$INCLUDE\"TIGHT.INC\"\r\n"     // no blank after the keyword: never
      "$INCLUDE \"OPEN.INC\r\n"       // no closing quote: never
      "  $INCLUDE \"LIB.INC\"  ' again\r\n"  // twice: listed twice
      "$INCLUDE \"ABCDEFGHIJKLMNOPQRSTUVWXYZ.INC\"\r\n"
      "SUB After\r\n");
  ASSERT_EQ(listed.code, 0) << listed.err;
  EXPECT_EQ(listed.result["mainProgram"], true);
  // The main program's own entry counts too: one for it, two for LIB.INC and one for the long
  // name.
  EXPECT_EQ(listed.result["includeCount"], 4);
  // What follows the name of an include that was not found: the name has 22 columns, a blank comes
  // next, and "(n/a)" starts after 23 characters, all padded to 40.
  const std::string notFound = Padded(std::string(23, ' ') + "(n/a)");
  // Lays the name over the start of that line. It works for names of up to 22 characters, the
  // width of the column.
  auto entry = [&notFound](std::string_view name) { return std::string(name).append(notFound.substr(name.size())); };
  // The includes are sorted by name even though Main passes --logic, which leaves only the
  // procedures in file order: the long name comes last in the text and first here. It is cut to 22
  // letters, A to V.
  EXPECT_EQ(Includes(listed.result), (std::vector<std::string>{"Mainprogram C:APP.BAS", entry("ABCDEFGHIJKLMNOPQRSTUV"),
                                                               entry("LIB.INC"), entry("LIB.INC")}));
  // An include line is never a declaration, and the scan goes on after it.
  EXPECT_EQ(Displays(listed.result), (std::vector<std::string>{Padded("After ()")}));
}

// QuickBASIC's metacommand names include files only with --dialect qb.
TEST(ListScan, QuickBasicIncludeLinesWithTheDialect) {
  ListDrive drive;
  const std::string text = "'$INCLUDE: 'qb.bi'\r\nREM $INCLUDE: 'rem.bi'\r\n$INCLUDE \"PB.INC\"\r\n";
  const std::string notFound = Padded(std::string(23, ' ') + "(n/a)");
  auto entry = [&notFound](std::string_view name) { return std::string(name).append(notFound.substr(name.size())); };
  EXPECT_EQ(Includes(drive.Main(text).result), (std::vector<std::string>{"Mainprogram C:APP.BAS", entry("PB.INC")}));
  // The dialect adds the QuickBASIC forms to the double-quoted one and does not replace it, so all
  // three files are listed, their names in capitals and sorted.
  EXPECT_EQ(Includes(drive.Main(text, {"--includes", "--dialect", "qb"}).result),
            (std::vector<std::string>{"Mainprogram C:APP.BAS", entry("PB.INC"), entry("QB.BI"), entry("REM.BI")}));
}

TEST(ListScan, DisplayFlagsFilterIncludeAndHeaderFiles) {
  ListDrive drive;
  // E.INC has blanks before its closing quote: an .INC file still.
  const std::string text = "$INCLUDE \"A.INC\"\r\n$INCLUDE \"B.H\"\r\n$INCLUDE \"C.UH\"\r\n$INCLUDE \"D.BI\"\r\n"
                           "$INCLUDE \"E.INC  \"\r\n";
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> names;  // after the main program, in order
  };
  // .INC files need --includes, .H and .UH files need --headers, and a .BI file shows with either.
  const Case cases[] = {
      {{"--includes"}, {"A.INC", "D.BI", "E.INC"}},
      {{"--headers"}, {"B.H", "C.UH", "D.BI"}},
      {{"--includes", "--headers"}, {"A.INC", "B.H", "C.UH", "D.BI", "E.INC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.size() == 2 ? "both" : c.options[0]);
    const json result = drive.Main(text, c.options).result;
    std::vector<std::string> names;
    // Cuts the entry at its first blank, which drops the padding and the "(n/a)". The main
    // program's line becomes "Mainprogram" and is erased below.
    for (const std::string& entry : Includes(result)) names.push_back(entry.substr(0, entry.find(' ')));
    names.erase(names.begin());
    EXPECT_EQ(names, c.names);
  }
  // With neither display the main program, a main program by its name
  // all the same, has no include list.
  const json none = drive.Main(text, {}).result;
  EXPECT_EQ(none["mainProgram"], true);
  EXPECT_EQ(none["includeCount"], 0);
  EXPECT_EQ(none["mainFileName"], "");
}

TEST(ListScan, IncludeFilesAreLocatedAsWrittenThenInTheDirectories) {
  ListDrive drive;
  // DOS packs a date as year since 1980, month and day, and a time as hours, minutes and
  // two-second units. Here 18, 7 and 6 make 6 July 1998, which the list shows day first, as
  // 06-07-98.
  const dos::Stamp stamp{static_cast<uint16_t>((1998 - 1980) << 9 | 7 << 5 | 6),  // 06-07-98
                         static_cast<uint16_t>(9 << 11 | 5 << 5)};           // 09:05
  // One stamp for all the files makes the text of each found entry the same, so only the state
  // tells where it was found: 0 as written, 1 in a search directory, -1 nowhere. BOTH.INC lies in
  // two places so that the order of the search shows.
  for (const char* file : {"WORK/HERE.INC", "INC/INDIR.INC", "INC/BOTH.INC", "WORK/BOTH.INC", "HDR/LIB.H", "HDR/X.INC"}) {
    ASSERT_EQ(dos::host_files::SetModified(drive.c.Write(file), stamp), dos::DosError::None);
  }
  drive.c.Write("WORK/APP.BAS",
                "$INCLUDE \"HERE.INC\"\r\n$INCLUDE \"INDIR.INC\"\r\n$INCLUDE \"BOTH.INC\"\r\n"
                "$INCLUDE \"LIB.H\"\r\n$INCLUDE \"X.INC\"\r\n$INCLUDE \"NOWHERE.INC\"\r\n"
                "$INCLUDE \"C:\\INC\\INDIR.INC\"\r\n");
  // --cd makes WORK the place where bare names are looked up first. The header directory is given
  // in small letters and with a closing backslash, and must work all the same.
  const Listed listed = drive.Json("C:\\WORK\\APP.BAS", {"--cd", "C:\\WORK", "--includes", "--headers",
                                                         "--include-dir", "C:\\INC", "--header-dir", "c:\\hdr\\"});
  ASSERT_EQ(listed.code, 0) << listed.err;
  std::map<std::string, std::pair<std::string, int>> found;  // by name: columns 23-40, state
  for (const json& include : listed.result["includes"]) {
    const std::string entry = include["entry"];
    if (entry.starts_with("Mainprogram ")) continue;
    // The key is the 22-column name with its blanks, the value the remaining 18 columns and the
    // state.
    found[entry.substr(0, 22)] = {entry.substr(22), include["state"]};
  }
  const std::string dated = " 06-07-98  09:05h ";
  const std::string missing = Padded(" (n/a)", 18);
  // A name that was not listed makes the map insert an empty text with state 0, which fails the
  // comparison instead of passing unnoticed.
  EXPECT_EQ(found[Padded("HERE.INC", 22)], std::pair(dated, 0));  // in the current directory
  EXPECT_EQ(found[Padded("BOTH.INC", 22)], std::pair(dated, 0));  // as written comes first
  EXPECT_EQ(found[Padded("INDIR.INC", 22)], std::pair(dated, 1));
  EXPECT_EQ(found[Padded("LIB.H", 22)], std::pair(dated, 1));
  EXPECT_EQ(found[Padded("X.INC", 22)], std::pair(dated, 1));  // the header directory is searched for any name
  EXPECT_EQ(found[Padded("NOWHERE.INC", 22)], std::pair(missing, -1));
  EXPECT_EQ(found[Padded("C:\\INC\\INDIR.INC", 22)], std::pair(dated, 0));
  EXPECT_EQ(listed.result["includes"][0]["entry"], "Mainprogram C:APP.BAS");
  EXPECT_EQ(listed.result["mainFileName"], "C:\\WORK\\APP.BAS");

  // With the headers shown and the include files not, a header that only
  // the header directory holds is found there.
  const Listed headers = drive.Json("C:\\WORK\\APP.BAS", {"--cd", "C:\\WORK", "--headers", "--include-dir", "C:\\INC",
                                                          "--header-dir", "C:\\HDR"});
  ASSERT_EQ(headers.code, 0) << headers.err;
  // The main program and LIB.H: without --includes the .INC files are left out, found or not.
  ASSERT_EQ(headers.result["includeCount"], 2);
  EXPECT_EQ(headers.result["includes"][1]["entry"], Padded("LIB.H", 22) + dated);
  EXPECT_EQ(headers.result["includes"][1]["state"], 1);
}

TEST(ListScan, AMainProgramNeedsBasInCapitals) {
  ListDrive drive;
  drive.c.Write("work/app.bas", "$INCLUDE \"A.INC\"\r\nSUB Draw\r\n");
  // Both spellings open the same file, so the path as typed decides, not the name on the disk. In
  // small letters the procedure is still listed, but the include list stays empty despite
  // --includes.
  const Listed lower = drive.Json("C:\\work\\app.bas", {"--includes"});
  EXPECT_EQ(lower.result["mainProgram"], false);
  EXPECT_EQ(lower.result["includeCount"], 0);
  EXPECT_EQ(lower.result["procedureCount"], 1);
  const Listed upper = drive.Json("C:\\WORK\\APP.BAS", {"--includes"});
  EXPECT_EQ(upper.result["mainProgram"], true);
  EXPECT_EQ(upper.result["includes"][0]["entry"], "Mainprogram C:APP.BAS");
}

TEST(ListScan, TablesStopAtAHundredProceduresAndFiftyIncludeEntries) {
  ListDrive drive;
  std::string text;
  // One more than fits in each table. The main program takes one of the 50 include places, so 49
  // are left for the 50 include lines: I49 is kept and I50 dropped, just as P101 is among the
  // procedures.
  for (int i = 1; i <= 101; ++i) text += "SUB P" + std::to_string(i) + "\r\n";
  for (int i = 1; i <= 50; ++i) text += "$INCLUDE \"I" + std::to_string(i) + ".INC\"\r\n";
  const json result = drive.Main(text).result;
  EXPECT_EQ(result["procedureCount"], 100);
  EXPECT_EQ(result["procedures"][99]["display"], Padded("P100 ()"));
  EXPECT_EQ(result["includeCount"], 50);
  const std::vector<std::string> entries = Includes(result);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.starts_with("I50."); }), 0);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.starts_with("I49."); }), 1);
}

TEST(ListScan, AlphabeticalUnlessLogic) {
  ListDrive drive;
  drive.c.Write("APP.BAS", "SUB Zed\r\nsub alpha\r\nSUB _Init\r\nSUB Beta\r\n");
  // Letter case does not count, and names compare as capitals: "_" (5Fh) comes after "Z" (5Ah), so
  // _Init is last. Compared as small letters it would come before "alpha", as "a" is 61h.
  EXPECT_EQ(Displays(drive.Json("C:\\APP.BAS").result),
            (std::vector<std::string>{Padded("alpha ()"), Padded("Beta ()"), Padded("Zed ()"), Padded("_Init ()")}));
  EXPECT_EQ(Displays(drive.Json("C:\\APP.BAS", {"--logic"}).result),
            (std::vector<std::string>{Padded("Zed ()"), Padded("alpha ()"), Padded("_Init ()"), Padded("Beta ()")}));
}

TEST(ListScan, DetailsOnlyWhenAskedFor) {
  ListDrive drive;
  drive.c.Write("APP.BAS", "SUB Draw (x, y) STATIC\r\n");
  // Without --details the key is absent altogether, not present and empty.
  EXPECT_FALSE(drive.Json("C:\\APP.BAS").result["procedures"][0].contains("details"));
  const json details = drive.Json("C:\\APP.BAS", {"--details"}).result["procedures"][0]["details"];
  // The texts keep their labels and closing blanks. The overflow is empty, as the parameters fit
  // on one line, and PRIVATE is what a declaration that says nothing of access gets.
  EXPECT_EQ(details, json({{"parameters", "Parameters: (x, y)"},
                           {"overflow", ""},
                           {"type", "Type      : SUB "},
                           {"variables", "Variables : STATIC "},
                           {"access", "Accessible: PRIVATE "}}));
}

TEST(ListScan, TextIsDecodedFromCodePage437) {
  // In the source below, the literal is split after \xE1 because a hex escape takes all the hex
  // digits that follow, and the "e" would be one.
  ListDrive drive;
  // "Größe" and "ÄRGER" in code page 437, with a quote and a backslash to escape.
  drive.c.Write("APP.BAS", "SUB Gr\x94\xE1" "e (s$) ' \"a\\b\"\r\nSUB \x8ERGER\r\nSUB Odd\x01\x1B\x7F\r\n");
  const json result = drive.Json("C:\\APP.BAS", {"--logic"}).result;
  // Control bytes show as the PC's glyphs.
  EXPECT_EQ(result["procedures"][2]["declaration"], "SUB Odd☺←⌂ ");
  EXPECT_EQ(result["procedures"][0]["display"], Padded("Größe (...)", 40 + 2));  // two letters of two bytes
  EXPECT_EQ(result["procedures"][0]["declaration"], "SUB Größe (s$) ' \"a\\b\" ");
  EXPECT_EQ(result["procedures"][1]["display"], Padded("ÄRGER ()", 40 + 1));
}

TEST(ListScan, BadInputEndsNormally) {
  ListDrive drive;
  std::string binary;
  // 7919 is odd, so its multiples run through all 256 byte values before they repeat, and the 4096
  // bytes hold each value 16 times.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) % 256);
  std::string high;
  for (int code = 0x80; code <= 0xFF; ++code) high += static_cast<char>(code);
  std::string marks = std::string(10000, '_') + "\r\n";
  // After one long line of marks come 5000 lines with nothing but a mark, so joining finds only
  // more marks and must still come to an end.
  for (int i = 0; i < 5000; ++i) marks += "_\r\n";
  struct Case {
    const char* name;
    std::string text;
    int procedures;
  };
  // The 1 MB line must be listed and must not hide the SUB after it. The NUL case passes its
  // length, 9, since a string built from the bare literal would stop at the NUL.
  const Case cases[] = {
      {"empty", "", 0},
      {"binary", binary, 0},
      {"a 1 MB line", "SUB Long (" + std::string(1 << 20, 'x') + ")\r\n" + "SUB After\r\n", 2},
      {"only continuation marks", marks, 0},
      {"bytes 80h-FFh", high + "\r\nSUB " + high + "\r\n", 1},
      {"NUL bytes", std::string("SUB A\0B\r\n", 9), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Listed listed = drive.Main(c.text);
    ASSERT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.result["procedureCount"], c.procedures);
  }
}

// The command line is UTF-8; the DOS paths on it name code page 437 names.
TEST(ListHostPath, DosPathsAreTypedInUtf8) {
  ListDrive drive;
  drive.c.Write("Größe/Main.bas", "$INCLUDE \"\x8ERGER.INC\"\r\nSUB Draw\r\n");  // the source in code page 437
  drive.c.Write("Größe/inc/ärger.inc");
  // All capitals, all small letters, and a path without a drive, which starts at the root of the
  // current drive. The accented letters must fold like the others for these to reach one file.
  for (const char* file : {"C:\\GRÖßE\\MAIN.BAS", "c:\\größe\\main.bas", "\\Größe\\Main.bas"}) {
    SCOPED_TRACE(file);
    const Listed listed = drive.Json(file, {"--includes", "--include-dir", "C:\\größe\\INC", "--cd", "C:\\GRÖßE"});
    ASSERT_EQ(listed.code, 0) << listed.err;
    // A DOS path is reported just as it was typed; a host path is reported by its DOS name
    // instead.
    EXPECT_EQ(listed.result["file"], file);
    EXPECT_EQ(listed.result["procedureCount"], 1);
  }
  // Index 1 is the include after the main program's entry. State 1 shows that "ÄRGER.INC", written
  // in code page 437, was matched in the include directory with a host name in UTF-8 and small
  // letters.
  EXPECT_EQ(drive.Json("C:\\GRÖßE\\MAIN.BAS", {"--includes", "--include-dir", "C:\\größe\\INC"})
                .result["includes"][1]["state"],
            1);
  const Listed missing = drive.Json("C:\\ÜBER.BAS");
  EXPECT_EQ(missing.err, "korvex list: C:\\ÜBER.BAS: Impossible to open file.\n");
}

TEST(ListFailure, AFileThatCannotBeOpenedExitsOne) {
  ListDrive drive;
  drive.c.Directory("SRC");
  // No such file, a directory, and a drive that is not mounted: all three give the same message
  // and code 1, and nothing on the output.
  for (const char* file : {"C:\\NOSUCH.BAS", "C:\\SRC", "Q:\\APP.BAS"}) {
    SCOPED_TRACE(file);
    const Listed listed = drive.Json(file);
    EXPECT_EQ(listed.code, 1);
    EXPECT_EQ(listed.out, "");
    EXPECT_EQ(listed.err, "korvex list: " + std::string(file) + ": Impossible to open file.\n");
  }
}

TEST(ListFailure, DrivesAndDirectoriesMustExist) {
  ListDrive drive;
  // The file exists, so only the bad drive or directory can make these runs fail. They end with 2,
  // like a bad command line, and not with 1.
  drive.c.Write("APP.BAS");
  const Listed badDrive = List({"--drive", "D=/no/such/directory", "--drive", "C=" + drive.c.path().string(), "C:\\APP.BAS"});
  EXPECT_EQ(badDrive.code, 2);
  EXPECT_NE(badDrive.err.find("drive D: \"/no/such/directory\" is not a directory"), std::string::npos);
  const Listed badCd = drive.Json("C:\\APP.BAS", {"--cd", "C:\\NOWHERE"});
  EXPECT_EQ(badCd.code, 2);
  EXPECT_NE(badCd.err.find("--cd: \"C:\\NOWHERE\" is not a directory"), std::string::npos);
}

TEST(ListHostPath, TheFilesDirectoryBecomesDriveC) {
  ListDrive drive;
  drive.c.Write("src/Main.bas", "$INCLUDE \"lib.inc\"\r\nSUB Draw\r\n");
  drive.c.Write("src/LIB.INC");
  // No --drive here: the directory of the host file is mounted. The DOS name is in capitals, so
  // "Main.bas" counts as a main program although its host name has a small "bas".
  const Listed listed = List({"--json", "--includes", (drive.c.path() / "src/Main.bas").string()});
  ASSERT_EQ(listed.code, 0) << listed.err;
  EXPECT_EQ(listed.result["file"], "C:\\MAIN.BAS");
  EXPECT_EQ(listed.result["mainProgram"], true);
  EXPECT_EQ(listed.result["includes"][1]["state"], 0);  // beside it, in C:\, the current directory
  EXPECT_EQ(listed.result["mainFileName"], "C:\\MAIN.BAS");
}

// DOS cannot hold two names that differ only in letter case: a file of
// this machine is read as given, and the one whose name DOS gives its twin
// is reported.
TEST(ListHostPath, TwinsInLetterCaseAreEachReadAsGiven) {
  ListDrive drive;
  drive.c.Write("Prog.bas", "SUB One\r\n");
  drive.c.Write("prog.bas", "SUB Two\r\nSUB Three\r\n");
  int notices = 0;
  // Without --logic the list is alphabetical, so the second file shows "Three" before "Two". The
  // different procedures prove which twin was read.
  for (const auto& [file, first] : {std::pair{"Prog.bas", "One ()"}, std::pair{"prog.bas", "Three ()"}}) {
    SCOPED_TRACE(file);
    const std::string path = (drive.c.path() / file).string();
    const Listed listed = List({"--json", path});
    ASSERT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.result["file"], "C:\\PROG.BAS");
    EXPECT_EQ(listed.result["procedures"][0]["display"], Padded(first));
    // Which twin DOS finds first is left open: the loop accepts the notice for either, and the
    // count after it requires exactly one. The notice does not make the run fail.
    if (listed.err.empty()) continue;
    ++notices;
    // file is a plain char pointer, so the std::string makes this compare the letters and not the
    // addresses.
    const std::string twin = file == std::string("Prog.bas") ? "prog.bas" : "Prog.bas";
    EXPECT_EQ(listed.err, "korvex list: \"" + path + "\" is read as given: DOS cannot reach it, as its name C:\\PROG.BAS "
                          "is also \"" + twin + "\"'s, which DOS finds first\n");
  }
  EXPECT_EQ(notices, 1);
  // By its DOS name the file is the one DOS finds first, without a notice.
  const Listed dosName = drive.Json("C:\\PROG.BAS");
  EXPECT_EQ(dosName.err, "");
  // A name the host spells as DOS does comes first.
  drive.c.Write("TWO.BAS", "SUB Upper\r\n");
  drive.c.Write("two.bas", "SUB Lower\r\n");
  EXPECT_EQ(List({(drive.c.path() / "TWO.BAS").string()}).err, "");
  // The other direction: the twin in small letters is the one DOS cannot reach, whatever the order
  // in which the two were written.
  EXPECT_NE(List({(drive.c.path() / "two.bas").string()}).err.find("is also \"TWO.BAS\"'s"), std::string::npos);
}

TEST(ListHostPath, OnAGivenDriveCItKeepsItsPathThere) {
  ListDrive drive;
  drive.c.Write("src/Main.bas", "SUB Draw\r\n");
  dos::TempDir elsewhere;
  elsewhere.Write("Other.bas");
  const std::string mount = "C=" + drive.c.path().string();
  // The host path lies under the mounted directory, so it turns into its path on that drive,
  // subdirectory included. The file elsewhere has no name on C:, and the mount is not changed to
  // suit it.
  const Listed inside = List({"--json", "--drive", mount, (drive.c.path() / "src/Main.bas").string()});
  ASSERT_EQ(inside.code, 0) << inside.err;
  EXPECT_EQ(inside.result["file"], "C:\\SRC\\MAIN.BAS");
  const Listed outside = List({"--json", "--drive", mount, (elsewhere.path() / "Other.bas").string()});
  EXPECT_EQ(outside.code, 1);
  EXPECT_NE(outside.err.find("is not a file DOS can name on drive C:"), std::string::npos);
}

TEST(ListHostPath, ARelativePathAndTheCurrentDirectory) {
  ListDrive drive;
  drive.c.Write("app.bas", "SUB Draw\r\n");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(drive.c.path());
  const Listed relative = List({"--json", "app.bas"});
  const Listed dosPath = List({"--json", "C:APP.BAS"});  // C: is the current directory without --drive
  // The current directory belongs to the whole process, so it is put back before the first ASSERT,
  // which returns from the test when it fails and would leave later tests in the wrong place.
  std::filesystem::current_path(before);
  ASSERT_EQ(relative.code, 0) << relative.err;
  EXPECT_EQ(relative.result["file"], "C:\\APP.BAS");
  ASSERT_EQ(dosPath.code, 0) << dosPath.err;
  EXPECT_EQ(dosPath.result["file"], "C:APP.BAS");
  EXPECT_EQ(dosPath.result["procedureCount"], 1);
}

TEST(ListPlain, TheListsAsThePopupShowsThem) {
  ListDrive drive;
  drive.c.Write("APP.BAS", "SUB Draw (x)\r\n$INCLUDE \"LIB.INC\"\r\n");
  const Listed plain = List({"--drive", "C=" + drive.c.path().string(), "--includes", "--details", "C:\\APP.BAS"});
  ASSERT_EQ(plain.code, 0) << plain.err;
  // The same texts as in the JSON, but without their closing blanks. A procedure that does not say
  // STATIC has LOCAL variables.
  EXPECT_EQ(plain.out,
            "C:\\APP.BAS\n"
            "Functions:\n"
            "  Draw (...)\n"
            "    Parameters: (x)\n"
            "    Type      : SUB\n"
            "    Variables : LOCAL\n"
            "    Accessible: PRIVATE\n"
            "Include-files:\n"
            "  Mainprogram C:APP.BAS\n"
            "  LIB.INC                (n/a)\n");
  drive.c.Write("EMPTY.BAS");
  // An empty file still gets its heading, with "(none)" below it. There is no list of include
  // files, as --includes was not given.
  EXPECT_EQ(List({"--drive", "C=" + drive.c.path().string(), "C:\\EMPTY.BAS"}).out, "C:\\EMPTY.BAS\nFunctions:\n  (none)\n");
}

TEST(ListPlain, ALongParameterLineOverflows) {
  ListDrive drive;
  const std::string parameters = "(" + std::string(66, 'p') + ")";  // 80 characters with "Parameters: "
  drive.c.Write("APP.BAS", "SUB Wide " + parameters + "\r\n");
  const Listed plain = List({"--drive", "C=" + drive.c.path().string(), "--details", "C:\\APP.BAS"});
  // The first line keeps 62 characters after the label, 74 with it, and the remaining 6 of the 68
  // go on an indented line of their own.
  EXPECT_NE(plain.out.find("    Parameters: " + parameters.substr(0, 62) + "\n               " + parameters.substr(62) + "\n"),
            std::string::npos)
      << plain.out;
}

}  // namespace
}  // namespace host
