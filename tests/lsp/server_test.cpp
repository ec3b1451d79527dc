/*
 * Feeds a language server BASIC projects and protocol messages and checks the JSON it sends back.
 * The usual path is: write files into a temporary folder, initialize a client on it, send
 * requests, notifications or raw frames, then compare answers with literal positions counted from
 * the project's text. Initialization has to come first, since requests before it are refused. Two
 * sources of text meet here: files on disk, and documents the client has opened, which hide the
 * disk's version until they are closed. Each test has its own folder and client, so nothing
 * carries over between tests.
 */
#include "host/lsp/server.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/dos/fixture.h"
#include "tests/lsp/client.h"

namespace lsp {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// A project: the main program includes one file from its own folder, one
// from the include directory, a header from the header directory and one
// that is nowhere; another program lies elsewhere in the workspace.
const std::vector<std::string> MainLines = {
    "$INCLUDE \"UTIL.INC\"",
    "$INCLUDE \"local.inc\"",
    "$INCLUDE \"MATH.H\"",
    "$INCLUDE \"GONE.INC\"",
    "DECLARE SUB Hello (n%)",
    "CALL hello(3)",
    "t = Total(1) + Total%(2) + Total&(3)",
    "x = FNTwice(2) : CALL Faraway",
    "PRINT Sqr2#(2) : CALL Nearby",
    "FUNCTION Total% (a) STATIC PUBLIC",
    "  Total% = a",
    "END FUNCTION",
};

// Ends every line with CR LF, the last one too, so an index into the vector is also the zero-based
// line number the protocol uses.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The project on disk that most tests start from. The expected lines and columns below are counted
// from these texts, so an edit to one of them, or to MainLines, shifts results in many tests.
struct Project {
  Project() {
    dir.Write("MAIN.BAS", Joined(MainLines));
    dir.Write("LOCAL.INC", "SUB Nearby\r\nEND SUB\r\nDEF FNTwice(x) = 2 * x\r\n");
    dir.Write("INC/UTIL.INC", "SUB Hello (n%)\r\n  PRINT n%\r\nEND SUB\r\n");
    dir.Write("HDR/MATH.H", "FUNCTION Sqr2# (x#)\r\nEND FUNCTION\r\n");
    // No include line names this file, so Faraway can be found only by searching the workspace.
    dir.Write("LIB/OTHER.BAS", "SUB Faraway\r\nEND SUB\r\n");
  }
  fs::path operator/(const std::string& relative) const { return dir.path() / relative; }
  // Initialized, with the include and header directories as DOS paths.
  void Start(Client& client) const {
    // Drive C: stands for the project folder, so C:\INC is its INC directory. The header directory
    // is given without a drive and with a closing backslash, which must lead to HDR just as well.
    client.Initialize(dir.path(), {{"includeDirectory", "C:\\INC"}, {"headerDirectory", "\\HDR\\"}});
  }
  // As a member it is constructed before the constructor's body runs, so the folder is there when
  // the files are written.
  dos::TempDir dir;
};

// The column of the occurrence of a word in a line of the main program.
int ColumnOf(int line, const std::string& word) { return static_cast<int>(MainLines[line].find(word)); }

// Lines and characters both count from zero, as the protocol has them.
json PositionJson(int line, int character) { return {{"line", line}, {"character", character}}; }
// A range within one line whose end is exclusive: RangeJson(6, 4, 9) covers "Total" in "t =
// Total(1)", the columns 4 to 8.
json RangeJson(int line, int start, int end) { return {{"start", PositionJson(line, start)}, {"end", PositionJson(line, end)}}; }

// Walks one server through its states in order: not initialized, running, shut down, exited. The
// steps depend on each other, as the same request gets a different error code before initialize
// and after shutdown.
TEST(Server, LifecycleOfInitializeShutdownAndExit) {
  Project project;
  Client client;
  EXPECT_EQ(client.Request("textDocument/documentSymbol", Client::Document(project / "MAIN.BAS"))["error"]["code"],
            codes::ServerNotInitialized);
  client.Open(project / "MAIN.BAS", "SUB A");  // dropped before initialize
  // A notification has no answer to carry an error, so the early one must leave no trace at all,
  // neither diagnostics nor a log message.
  EXPECT_TRUE(client.notifications.empty());
  const json capabilities = client.Initialize(project.dir.path())["capabilities"];
  for (const char* provider : {"documentSymbolProvider", "definitionProvider", "declarationProvider", "hoverProvider",
                               "workspaceSymbolProvider", "referencesProvider", "documentHighlightProvider",
                               "callHierarchyProvider", "foldingRangeProvider"}) {
    // The provider's name is added to the failure text, since the loop would otherwise not tell
    // which one is lacking.
    EXPECT_EQ(capabilities[provider], true) << provider;
  }
  // In the protocol 2 means incremental: the client sends changed ranges, not the whole text each
  // time. The changes with ranges in a later test rest on this.
  EXPECT_EQ(capabilities["textDocumentSync"]["change"], 2);
  EXPECT_TRUE(capabilities.contains("documentLinkProvider"));
  EXPECT_EQ(capabilities["renameProvider"]["prepareProvider"], true);
  EXPECT_EQ(capabilities["signatureHelpProvider"]["triggerCharacters"], json({"(", ","}));
  EXPECT_TRUE(capabilities.contains("completionProvider"));
  // Initialize is accepted once; a second one is refused and the running session goes on to the
  // shutdown below.
  EXPECT_EQ(client.Request("initialize", json::object())["error"]["code"], codes::InvalidRequest);
  EXPECT_EQ(client.Result("shutdown", nullptr), json());  // null parameters stand for none, as eglot sends them
  EXPECT_EQ(client.Request("textDocument/documentSymbol", Client::Document(project / "MAIN.BAS"))["error"]["code"],
            codes::InvalidRequest);
  // Shutdown alone only makes the server refuse further requests; it is the exit notification that
  // ends it.
  EXPECT_FALSE(client.server().exited());
  client.Notify("exit", json::object());
  EXPECT_TRUE(client.server().exited());
  EXPECT_EQ(client.server().exitCode(), 0);

  // The same ending without a shutdown request: the exit code is then 1, so that whoever started
  // the server can tell an orderly end from a broken one.
  Client unkind;
  unkind.Initialize(project.dir.path());
  unkind.Notify("exit", nullptr);
  EXPECT_EQ(unkind.server().exitCode(), 1);
}

// All cases go to one server in turn, so each also shows that the one before it left the server
// able to answer.
TEST(Server, BadInputGetsAnErrorAnswerOrALogMessageAndTheServerGoesOn) {
  Project project;
  Client client;
  project.Start(client);
  struct Case {
    std::string bytes;
    int code;  // of the error answer; 0 for a log message
  };
  const std::string main = UriOfPath(project / "MAIN.BAS");
  // Each level adds two characters, so the path grows by 6000, more than the 4096 bytes Linux
  // allows for one. The system's refusal must come back as a failed request and not end the
  // server.
  std::string deep = UriOfPath(project.dir.path());
  for (int level = 0; level < 3000; ++level) deep += "/d";
  deep += "/A.BAS";
  const Case cases[] = {
      {Frame("{\"jsonrpc\": \"2.0\", \"id\": 1, \"method\""), codes::ParseError},
      {Frame("[1, 2]"), codes::InvalidRequest},
      {Frame(R"({"jsonrpc":"2.0","id":2})"), codes::InvalidRequest},
      {Frame(R"({"jsonrpc":"2.0","id":{"n":2},"method":"textDocument/hover","params":{}})"), codes::InvalidRequest},
      {Frame(R"({"jsonrpc":"2.0","id":3,"method":"textDocument/formatting","params":{}})"), codes::MethodNotFound},
      {Frame(R"({"jsonrpc":"2.0","id":3,"method":"textDocument/rename","params":{}})"), codes::InvalidParams},
      {Frame(R"({"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":{}})"), codes::InvalidParams},
      {Frame(R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":{"uri":"http://x/a.bas"},"position":{"line":0,"character":0}}})"), codes::InvalidParams},
      {Frame(R"({"jsonrpc":"2.0","id":6,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":")" + UriOfPath(project / "NONE.BAS") + R"("}}})"), codes::RequestFailed},
      // Outside the workspace, in a folder that does not exist; the root; a path too deep to be.
      {Frame(R"({"jsonrpc":"2.0","id":61,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":"file:///no/such/folder/A.BAS"}}})"), codes::RequestFailed},
      {Frame(R"({"jsonrpc":"2.0","id":62,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":"file:///"}}})"), codes::RequestFailed},
      {Frame(R"({"jsonrpc":"2.0","id":63,"method":"textDocument/hover","params":{"textDocument":{"uri":")" + deep + R"("},"position":{"line":0,"character":0}}})"), codes::RequestFailed},
      {Frame(R"({"jsonrpc":"2.0","id":7,"method":"textDocument/definition","params":{"textDocument":{"uri":")" + main + R"("},"position":{"line":99,"character":0}}})"), codes::InvalidParams},
      {Frame(R"({"jsonrpc":"2.0","id":8,"method":"textDocument/definition","params":{"textDocument":{"uri":")" + main + R"("},"position":{"line":-1,"character":0}}})"), codes::InvalidParams},
      {Frame(R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" + main + R"("},"contentChanges":[]}})"), 0},
      {Frame(R"({"jsonrpc":"2.0","method":"custom/thing","params":{}})"), 0},
      {"Content-Length: many\r\n\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::vector<json> answers = client.Feed(c.bytes);
    // Exactly one message per case: silence would leave a client waiting, and the checks below
    // index the first element.
    ASSERT_EQ(answers.size(), 1u);
    if (c.code == 0) {
      EXPECT_EQ(answers[0]["method"], "window/logMessage");
    } else {
      EXPECT_EQ(answers[0]["error"]["code"], c.code);
    }
  }
  // After all the bad input an ordinary request still works. The one symbol is Total%; the DECLARE
  // line for Hello counts as none.
  EXPECT_EQ(client.Result("textDocument/documentSymbol", Client::Document(project / "MAIN.BAS")).size(), 1u);
  EXPECT_FALSE(client.server().exited());
}

// A frame whose length is wrong loses that one message: the server finds
// the next header, says what it passed over, and answers what follows.
TEST(Server, AFrameOfAWrongLengthLosesOnlyItself) {
  Project project;
  Client client;
  project.Start(client);
  const std::string symbols = R"({"jsonrpc":"2.0","id":1,"method":"textDocument/documentSymbol","params":{"textDocument":{"uri":")" +
                              UriOfPath(project / "MAIN.BAS") + R"("}}})";
  const std::string shutdown = R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})";
  // With -1 and -2 the body stops short and one or two closing braces are left before the next
  // header. With +1 the body also takes in the "C" of the next Content-Length, and the second
  // message must be answered all the same.
  for (const int wrong : {-1, -2, +1}) {
    SCOPED_TRACE(wrong);
    // The first header carries the wrong length, the second the right one. The second also ends in
    // bare line feeds instead of CR LF, so that form has to be accepted too.
    const std::string bytes = "Content-Length: " + std::to_string(static_cast<int>(symbols.size()) + wrong) + "\r\n\r\n" +
                              symbols + "Content-Length: " + std::to_string(symbols.size()) + "\n\n" + symbols;
    const std::vector<json> answers = client.Feed(bytes);
    // Three messages in a fixed order: the error for the broken body, the log of what was skipped,
    // and the answer to the good request.
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["error"]["code"], codes::ParseError);
    EXPECT_EQ(answers[1]["method"], "window/logMessage");
    EXPECT_NE(answers[1]["params"]["message"].get<std::string>().find("passed over to the next header"), std::string::npos);
    EXPECT_EQ(answers[2]["result"].size(), 1u);
  }
  // A length beyond any body is refused, and the frame after it read.
  const std::vector<json> answers = client.Feed("Content-Length: 1000000000000000\r\n\r\n" + Frame(shutdown));
  // The refused header gets a log message and no error answer, for no body was read and so no
  // request is known. The shutdown that follows is answered under its own id, 2.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0]["method"], "window/logMessage");
  EXPECT_EQ(answers[1]["id"], 2);
}

// A root of the file system is no project to walk: workspace/symbol
// searches the open documents only, and the server says so.
TEST(Server, TheRootOfTheFileSystemIsNotWalked) {
  Project project;
  Client client;
  // Sent by hand with the root as the workspace, and without any of the initialization options.
  client.Result("initialize", {{"rootUri", "file:///"}, {"capabilities", json::object()}});
  ASSERT_FALSE(client.notifications.empty());
  EXPECT_NE(client.notifications[0]["params"]["message"].get<std::string>().find("the root of the file system"),
            std::string::npos);
  // The path is that of a real file, but the text is the client's. On disk MAIN.BAS declares
  // Total%, which must not turn up.
  client.Open(project / "MAIN.BAS", "SUB OpenOne\r\n");
  const json found = client.Result("workspace/symbol", {{"query", ""}});
  // An empty query matches every name, so a single result proves that nothing but the open
  // document was searched: a walk would have reached the project's other files as well.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["name"], "OpenOne");
}

// Compares whole symbol objects, so a changed detail, kind or column fails as much as a missing
// symbol.
TEST(Server, DocumentSymbolsWithTheirRangesAndDetails) {
  Project project;
  Client client;
  project.Start(client);
  std::string many;
  // A file with many procedures must give them all, with no cap on the length of the list.
  for (int n = 0; n < 150; ++n) many += "SUB P" + std::to_string(n) + "\r\nEND SUB\r\n";
  project.dir.Write("MANY.BAS", many);
  EXPECT_EQ(client.Result("textDocument/documentSymbol", Client::Document(project / "MANY.BAS")).size(), 150u);

  // A symbol's range runs from its first line to its last; its name lies on the first.
  struct Symbol {
    const char* name;
    const char* detail;
    // The protocol's symbol kinds: 6, a method, is used for a SUB, and 12, a function, for both
    // FUNCTION and DEF FN.
    int kind;
    int line, character, endLine, endCharacter;
    // Columns on the first line only, as the selection range must lie inside the symbol's range. A
    // name continued on the next line is therefore marked just as far as its first line goes.
    int nameStart, nameEnd;
  };
  const auto symbolJson = [](const Symbol& s) {
    return json{{"name", s.name},
                {"detail", s.detail},
                {"kind", s.kind},
                {"range", {{"start", PositionJson(s.line, s.character)}, {"end", PositionJson(s.endLine, s.endCharacter)}}},
                {"selectionRange", RangeJson(s.line, s.nameStart, s.nameEnd)}};
  };
  struct Case {
    const char* file;
    std::string text;
    std::vector<Symbol> symbols;
  };
  // F% is never closed, so its range runs to the end of the text at 6:7, and FNLong inside it is
  // still listed beside it, not below it. The unclosed CursorLeft ends at 1:0, where the next
  // FUNCTION starts. "Total_" continued by "Sum%" is the one name TotalSum%, marked from 9 to 14.
  // The literal is split after \xE1 because a hex escape would take the following "e" as another
  // digit.
  const Case cases[] = {
      // Read from the disk: code page 437 bytes, one UTF-16 unit each.
      {"GR.BAS",
       "' \x84\r\n  SUB Gr\x94\xE1" "e (x, y) STATIC\r\n  END SUB\r\nDEF FNTwice(x) = 2 * x\r\nFUNCTION F%\r\n"
       "DEF FNLong(a)\r\nEND DEF\r\n",
       {{"Größe", "(x, y)", 6, 1, 2, 2, 9, 6, 11},
        {"FNTwice", "(x)", 12, 3, 0, 3, 22, 4, 11},
        {"F%", "()", 12, 4, 0, 6, 7, 9, 11},
        {"FNLong", "(a)", 12, 5, 0, 6, 7, 4, 10}}},
      // Names end where BASIC ends them, as their line writes them; their
      // ranges lie inside that line; an END after a colon closes.
      {"ONE.BAS",
       "SUB CursorLeft : c% = DocDat(Doc).CursorColumn\r\nFUNCTION Total_\r\n  Sum% (a)\r\nCLOSE #1: END FUNCTION\r\n"
       "DEF FN\tSpaced (x) = x\r\nCALL CursorLeft\r\n",
       {{"CursorLeft", "()", 6, 0, 0, 1, 0, 4, 14},
        {"TotalSum%", "(a)", 12, 1, 0, 3, 22, 9, 14},
        {"FN\tSpaced", "(x)", 12, 4, 0, 4, 21, 4, 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    project.dir.Write(c.file, c.text);
    json symbols = json::array();
    for (const Symbol& symbol : c.symbols) symbols.push_back(symbolJson(symbol));
    // Compared as one array, so the order counts too: symbols come in the order of their lines.
    EXPECT_EQ(client.Result("textDocument/documentSymbol", Client::Document(project / c.file)), symbols);
  }
}

// Definition and hover find a procedure by the name BASIC gives it.
TEST(Server, NamesEndWhereBasicEndsThem) {
  Project project;
  Client client;
  project.Start(client);
  project.dir.Write("ONE.BAS", "SUB CursorLeft : c% = DocDat(Doc).CursorColumn\r\nFUNCTION Total_\r\n  Sum% (a)\r\n"
                               "CLOSE #1: END FUNCTION\r\nDEF FN\tSpaced (x) = x\r\nCALL CursorLeft\r\n");
  const json found = client.Result("textDocument/definition", Client::At(project / "ONE.BAS", 5, 7));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["range"], RangeJson(0, 4, 14));
  // The parentheses are empty although the same line holds DocDat(Doc): what follows the colon is
  // another statement and no parameter list.
  EXPECT_NE(client.Result("textDocument/hover", Client::At(project / "ONE.BAS", 5, 7))["contents"]["value"]
                .get<std::string>()
                .find("CursorLeft ()\n\nParameters: ()\n"),
            std::string::npos);
}

// Follows one document through opening, edits by range, replacement and closing. Each step builds
// on the text the last one left, so the steps cannot be reordered.
TEST(Server, AnOpenDocumentCountsAndItsChangesAddAndRemoveProcedures) {
  Project project;
  Client client;
  project.Start(client);
  const fs::path file = project / "MAIN.BAS";
  // Asks the server anew at each call, so the names show its text at that moment.
  const auto names = [&] {
    std::vector<std::string> found;
    for (const json& symbol : client.Result("textDocument/documentSymbol", Client::Document(file))) {
      found.push_back(symbol["name"]);
    }
    return found;
  };
  client.Open(file, "SUB One\r\nEND SUB\r\nSUB Two\r\nEND SUB\r\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"One", "Two"}));
  // What the server sent back.
  const auto change = [&](int version, json changes) {
    return client.Send({{"jsonrpc", "2.0"},
                        {"method", "textDocument/didChange"},
                        {"params", {{"textDocument", {{"uri", UriOfPath(file)}, {"version", version}}},
                                    {"contentChanges", changes}}}});
  };
  // Two changes in one notification: Two goes, Three and Four come.
  change(2, {{{"range", RangeJson(2, 0, 4)}, {"text", ""}}, {{"range", RangeJson(2, 0, 0)}, {"text", "SUB Three\nSUB Four\n"}}});
  EXPECT_EQ(names(), (std::vector<std::string>{"One", "Three", "Four"}));
  // A change without a range replaces the whole text.
  change(3, {{{"text", "FUNCTION Whole\n"}}});
  EXPECT_EQ(names(), (std::vector<std::string>{"Whole"}));
  // A range outside the text is logged; the changes after it, which count
  // from it, go with it, and those before it stay.
  const std::vector<json> sent = change(4, {{{"range", RangeJson(0, 0, 0)}, {"text", "SUB First\n"}},
                                            {{"range", RangeJson(9, 0, 0)}, {"text", "SUB Lost\n"}},
                                            {{"range", RangeJson(0, 0, 0)}, {"text", "SUB Never\n"}}});
  ASSERT_FALSE(sent.empty());
  // Only the first message is checked for its kind, as others may follow it.
  EXPECT_EQ(sent[0]["method"], "window/logMessage");
  EXPECT_EQ(names(), (std::vector<std::string>{"First", "Whole"}));
  client.Notify("textDocument/didClose", Client::Document(file));
  EXPECT_EQ(names(), (std::vector<std::string>{"Total%"}));  // the disk's again
}

TEST(Server, DefinitionsInTheFileItsIncludesAndTheWorkspace) {
  Project project;
  Client client;
  project.Start(client);
  struct Case {
    int line;
    const char* word;
    const char* file;  // nothing for no declaration
    int targetLine, targetCharacter;
  };
  // Type characters count: Total without one finds Total%, but Total& does not, as it names
  // another type. The DECLARE line leads to the SUB itself. The parameter is searched as " a"
  // because a plain "a" would hit the one in "Total%" first; neither it nor the keyword CALL has a
  // declaration to go to.
  const Case cases[] = {
      {4, "Hello", "INC/UTIL.INC", 0, 4},  {5, "hello", "INC/UTIL.INC", 0, 4},
      {6, "Total(", "MAIN.BAS", 9, 9},     {6, "Total%", "MAIN.BAS", 9, 9},
      {6, "Total&", nullptr, 0, 0},        {7, "FNTwice", "LOCAL.INC", 2, 4},
      {7, "Faraway", "LIB/OTHER.BAS", 0, 4}, {8, "Sqr2#", "HDR/MATH.H", 0, 9},
      {8, "Nearby", "LOCAL.INC", 0, 4},    {10, " a", nullptr, 0, 0},
      {5, "CALL", nullptr, 0, 0},
  };
  // Both methods must give the same answers, so the table runs once for each.
  for (const char* method : {"textDocument/definition", "textDocument/declaration"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(method) + " " + c.word);
      // One past the start puts the cursor inside the word, and for " a" on the letter after the
      // blank.
      const json result = client.Result(method, Client::At(project / "MAIN.BAS", c.line, ColumnOf(c.line, c.word) + 1));
      if (!c.file) {
        // Nothing found is answered with null, not with an empty array.
        EXPECT_EQ(result, json());
        continue;
      }
      ASSERT_EQ(result.size(), 1u);
      EXPECT_EQ(result[0]["uri"], UriOfPath(project / c.file));
      // The target is the name and not the line's start: column 4 after "SUB ", 9 after "FUNCTION
      // ".
      EXPECT_EQ(result[0]["range"]["start"], PositionJson(c.targetLine, c.targetCharacter));
    }
  }
}

// Every declaration in reach answers: a name two included files declare
// gives both, and none of the workspace's beyond them.
TEST(Server, DefinitionOfANameTwoIncludedFilesDeclareAnswersBoth) {
  dos::TempDir dir;
  dir.Write("MAIN.BAS", "$INCLUDE \"ONE.INC\"\r\n$INCLUDE \"TWO.INC\"\r\nCALL Twice\r\n");
  // Three files declare the same SUB, but MAIN.BAS includes only two. The third must stay out, as
  // the workspace is searched only when the includes give nothing.
  for (const char* file : {"ONE.INC", "TWO.INC", "ELSE/OTHER.BAS"}) dir.Write(file, "SUB Twice\r\nEND SUB\r\n");
  Client client;
  client.Initialize(dir.path());
  // A set, so the test does not fix the order in which the two declarations come.
  std::set<std::string> uris;
  for (const json& found : client.Result("textDocument/definition", Client::At(dir.path() / "MAIN.BAS", 2, 6))) {
    uris.insert(found["uri"].get<std::string>());
  }
  EXPECT_EQ(uris, (std::set<std::string>{UriOfPath(dir.path() / "ONE.INC"), UriOfPath(dir.path() / "TWO.INC")}));
}

// The command line's directories and dialect are used where both it and
// the client's initializationOptions give them.
TEST(Server, TheCommandLineWinsOverInitializationOptions) {
  Project project;
  // Both directories hold files of the same names as the project's INC and HDR, so a definition is
  // found either way and only its URI tells which setting won.
  dos::TempDir includes, headers;
  includes.Write("UTIL.INC", "SUB Hello (n%)\r\nEND SUB\r\n");
  headers.Write("MATH.H", "FUNCTION Sqr2# (x#)\r\nEND FUNCTION\r\n");
  project.dir.Write("QB.BAS", "'$INCLUDE: 'UTIL.INC'\r\nCALL Hello(1)\r\n");
  ServerOptions options;
  options.includeDir = includes.path().string();
  options.headerDir = headers.path().string();
  options.dialect = analysis::Dialect::Qb;
  Client client(options);
  // The client names other values for all three settings, so each of the checks below would fail
  // if its options came first.
  client.Initialize(project.dir.path(), {{"includeDirectory", "C:\\INC"}, {"headerDirectory", "\\HDR\\"}, {"dialect", "pb"}});
  // Works for MAIN.BAS only, since ColumnOf looks in MainLines; QB.BAS is asked with plain numbers
  // further down. When there is not exactly one result the whole answer is returned as text, so a
  // failure shows what came instead.
  const auto definitionIn = [&](const char* file, int line, const std::string& word) {
    const json found = client.Result("textDocument/definition", Client::At(project / file, line, ColumnOf(line, word) + 1));
    return found.size() == 1 ? found[0]["uri"].get<std::string>() : found.dump();
  };
  EXPECT_EQ(definitionIn("MAIN.BAS", 4, "Hello"), UriOfPath(includes.path() / "UTIL.INC"));
  EXPECT_EQ(definitionIn("MAIN.BAS", 8, "Sqr2#"), UriOfPath(headers.path() / "MATH.H"));
  const json qb = client.Result("textDocument/definition", Client::At(project / "QB.BAS", 1, 6));
  ASSERT_EQ(qb.size(), 1u);
  // This folder lies outside the workspace, so it can be reached only through the include line,
  // and that line counts only in the qb dialect. One check thus covers the dialect and the
  // directory.
  EXPECT_EQ(qb[0]["uri"], UriOfPath(includes.path() / "UTIL.INC"));
}

TEST(Server, IncludeAndHeaderDirectoriesOfThisMachineAreDrivesOfTheirOwn) {
  Project project;
  dos::TempDir outside;
  outside.Write("UTIL.INC", "SUB Hello\r\nEND SUB\r\n");
  outside.Write("MATH.H", "FUNCTION Sqr2#\r\nEND FUNCTION\r\n");
  project.dir.Write("MAIN.BAS", "$INCLUDE \"UTIL.INC\"\r\n$INCLUDE \"MATH.H\"\r\nCALL Hello : x = Sqr2#\r\n");
  // With the project's own copies gone, the two names can be found only in the outside folder.
  fs::remove_all(project / "INC");
  fs::remove_all(project / "HDR");
  ServerOptions options;
  // One directory comes from the server's options and the other from the client's, so both ways
  // are shown to take a path of the host and not just a DOS path.
  options.includeDir = outside.path().string();
  Client client(options);
  client.Initialize(project.dir.path(), {{"headerDirectory", outside.path().string()}});
  EXPECT_EQ(client.Result("textDocument/definition", Client::At(project / "MAIN.BAS", 2, 6))[0]["uri"],
            UriOfPath(outside.path() / "UTIL.INC"));
  EXPECT_EQ(client.Result("textDocument/definition", Client::At(project / "MAIN.BAS", 2, 18))[0]["uri"],
            UriOfPath(outside.path() / "MATH.H"));
}

// A directory with a backslash in its middle is a DOS path, as korvex list
// reads one: relative, it is looked for from the including file's folder.
TEST(Server, AnIncludeDirectoryWithABackslashInsideIsADosPath) {
  dos::TempDir dir;
  dir.Write("SRC/MAIN.BAS", "$INCLUDE \"UTIL.INC\"\r\nCALL Hello\r\n");
  // LIB lies under SRC, beside the main program, and not under the workspace folder. Looking from
  // the workspace's root would miss it.
  dir.Write("SRC/LIB/INC/UTIL.INC", "SUB Hello\r\nEND SUB\r\n");
  Client client;
  client.Initialize(dir.path(), {{"includeDirectory", "LIB\\INC"}});
  // A directory the server could not make sense of would be logged, so there must be no log
  // message after initialization.
  for (const json& message : client.notifications) EXPECT_NE(message["method"], "window/logMessage") << message.dump();
  client.Open(dir.path() / "SRC/MAIN.BAS", "$INCLUDE \"UTIL.INC\"\r\nCALL Hello\r\n");
  // No warning means that the include was found; the link below then shows where.
  EXPECT_EQ(client.Diagnostics(dir.path() / "SRC/MAIN.BAS"), json::array());
  const json links = client.Result("textDocument/documentLink", Client::Document(dir.path() / "SRC/MAIN.BAS"));
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["target"], UriOfPath(dir.path() / "SRC/LIB/INC/UTIL.INC"));
}

TEST(Server, AFolderReachedThroughALinkKeepsTheNameTheClientGave) {
  Project project;
  dos::TempDir links;
  const fs::path linked = links.path() / "work";
  // Gives the project a second path. The server may resolve the link for its own use, but must not
  // let the resolved path out.
  fs::create_directory_symlink(project.dir.path(), linked);
  Client client;
  client.Initialize(linked, {{"includeDirectory", "C:\\INC"}});
  const json found = client.Result("textDocument/definition", Client::At(linked / "MAIN.BAS", 5, 6));
  ASSERT_EQ(found.size(), 1u);
  // An editor knows its files by the URIs it opened, so an answer with the real folder's path
  // would look like a different file.
  EXPECT_EQ(found[0]["uri"], UriOfPath(linked / "INC" / "UTIL.INC"));
}

TEST(Server, AFileDosCannotNameIsReadAsItIs) {
  Project project;
  // Nine letters before the dot are one more than a DOS name holds, so the file has to be read
  // without going through a DOS name.
  project.dir.Write("inventory.bas", "SUB Count\r\nEND SUB\r\n");
  Client client;
  project.Start(client);
  const json symbols = client.Result("textDocument/documentSymbol", Client::Document(project / "inventory.bas"));
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0]["name"], "Count");
  EXPECT_EQ(client.Result("workspace/symbol", {{"query", "count"}}).size(), 1u);
}

TEST(Server, HoverShowsTheInformationWindowsLines) {
  Project project;
  Client client;
  project.Start(client);
  // The column is 4, the first "Total", written without its type character; the text shown is that
  // of Total%.
  const json hover = client.Result("textDocument/hover", Client::At(project / "MAIN.BAS", 6, ColumnOf(6, "Total")));
  EXPECT_EQ(hover["contents"]["kind"], "markdown");
  EXPECT_EQ(hover["contents"]["value"],
            "```text\nTotal% (...)\n\nParameters: (a)\nType      : FUNCTION\nVariables : STATIC\nAccessible: PUBLIC\n```");
  // The range marks the word under the cursor in the calling line, five letters long, and not the
  // name at its declaration.
  EXPECT_EQ(hover["range"], RangeJson(6, 4, 9));
  // Column 0 is the variable t, which is no procedure, so the answer is null.
  EXPECT_EQ(client.Result("textDocument/hover", Client::At(project / "MAIN.BAS", 6, 0)), json());
}

TEST(Server, PositionsAreUtf16UnitsOfTheClientsText) {
  Project project;
  Client client;
  project.Start(client);
  const fs::path file = project / "NEW.BAS";
  client.Open(file, "' Größe 😀\r\nSUB Dräw (x) ' 😀\r\nEND SUB\r\na$ = \"😀\" : CALL DRÄW(1)\r\nSUB Çalc\r\nCALL Çalc\r\n");
  const json symbol = client.Result("textDocument/documentSymbol", Client::Document(file))[0];
  EXPECT_EQ(symbol["name"], "Dräw");
  EXPECT_EQ(symbol["selectionRange"], RangeJson(1, 4, 8));
  const json hover = client.Result("textDocument/hover", Client::At(file, 3, 19));
  EXPECT_EQ(hover["range"], RangeJson(3, 17, 21));
  // Column 21 is just behind the last letter, where a cursor stands after typing the word, and it
  // still counts as on it. The call in capitals also finds "Dräw", so case is ignored beyond the
  // plain letters A to Z.
  const json definition = client.Result("textDocument/definition", Client::At(file, 3, 21));
  EXPECT_EQ(definition[0]["range"], RangeJson(1, 4, 8));
  // Ç is the code page's first letter, 80h.
  const json first = client.Result("textDocument/definition", Client::At(file, 5, 5));
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["range"], RangeJson(4, 4, 8));
}

TEST(Server, LinksOfIncludeLinesAndWarningsForTheMissingUntilTheyAppear) {
  Project project;
  Client client;
  project.Start(client);
  const fs::path main = project / "MAIN.BAS";
  client.Open(main, Joined(MainLines));
  const json links = client.Result("textDocument/documentLink", Client::Document(main));
  // Four include lines but three links: GONE.INC has no file to point to and gets a warning
  // instead.
  ASSERT_EQ(links.size(), 3u);
  // The range covers the name between the quotes: $INCLUDE, a blank and the quote fill columns 0
  // to 9, so it starts at 10, and eight characters later it ends at 18.
  EXPECT_EQ(links[0], json({{"range", RangeJson(0, 10, 18)}, {"target", UriOfPath(project / "INC/UTIL.INC")}}));
  EXPECT_EQ(links[1]["target"], UriOfPath(project / "LOCAL.INC"));
  EXPECT_EQ(links[2]["target"], UriOfPath(project / "HDR/MATH.H"));
  const json warning = {{"range", RangeJson(3, 10, 18)},
                        {"severity", 2},
                        {"source", "korvex"},
                        {"message", "include file not found: GONE.INC"}};
  EXPECT_EQ(client.Diagnostics(main), json::array({warning}));
  EXPECT_TRUE(client.server().Missing());
  // Looking again while nothing has changed sends nothing, so a client is not sent the same
  // warnings over and over.
  EXPECT_TRUE(client.LookAgain().empty());
  // Written in small letters although the include line has capitals; it must count as the missing
  // file.
  project.dir.Write("INC/gone.inc", "SUB Back\r\n");
  // The one message is the new, empty list of diagnostics, which makes the client take the warning
  // away.
  EXPECT_EQ(client.LookAgain().size(), 1u);
  EXPECT_EQ(client.Diagnostics(main), json::array());
  EXPECT_FALSE(client.server().Missing());
  EXPECT_EQ(client.Result("textDocument/documentLink", Client::Document(main)).size(), 4u);
}

// The warnings follow the include files: one of two missing that appears
// leaves the other's; a closed document gets none, whatever appears.
TEST(Server, WarningsAsIncludeFilesAppearAndNoneAfterClosing) {
  Project project;
  Client client;
  project.Start(client);
  const fs::path file = project / "TWO.BAS";
  client.Open(file, "$INCLUDE \"GONE.INC\"\r\n$INCLUDE \"LOST.INC\"\r\n");
  // The name starts at column 10 in both lines, so only its length decides where the range ends.
  const auto warning = [](int line, const char* name) {
    return json{{"range", RangeJson(line, 10, 10 + static_cast<int>(std::string_view(name).size()))},
                {"severity", 2},
                {"source", "korvex"},
                {"message", std::string("include file not found: ") + name}};
  };
  EXPECT_EQ(client.Diagnostics(file), json::array({warning(0, "GONE.INC"), warning(1, "LOST.INC")}));
  project.dir.Write("INC/GONE.INC", "SUB Back\r\n");
  EXPECT_EQ(client.LookAgain().size(), 1u);
  // Diagnostics replace the former list for a document, so the one that still holds has to be sent
  // again along with the removal.
  EXPECT_EQ(client.Diagnostics(file), json::array({warning(1, "LOST.INC")}));

  // A document on disk, read from there once it is closed.
  const fs::path other = project.dir.Write("ONE.BAS", "$INCLUDE \"FAR.INC\"\r\n");
  // The same text is on disk and open, so after closing the file there is still an include line
  // the server could read and warn about.
  client.Open(other, "$INCLUDE \"FAR.INC\"\r\n");
  EXPECT_EQ(client.Diagnostics(other), json::array({warning(0, "FAR.INC")}));
  client.Notify("textDocument/didClose", Client::Document(other));
  client.Notify("textDocument/didClose", Client::Document(file));
  // Closing clears the warnings at once with an empty list, before any of the missing files has
  // appeared.
  EXPECT_EQ(client.Diagnostics(other), json::array());
  EXPECT_EQ(client.Diagnostics(file), json::array());
  project.dir.Write("FAR.INC", "SUB Far\r\n");
  project.dir.Write("LOST.INC", "SUB Lost\r\n");
  // Both files now exist, but the documents that wanted them are closed, so there is nothing to
  // send.
  EXPECT_TRUE(client.LookAgain().empty());
  // The other way the server may hear of new files; it must not bring warnings back for closed
  // documents either.
  client.Notify("workspace/didChangeWatchedFiles", {{"changes", json::array()}});
  EXPECT_EQ(client.Diagnostics(other), json::array());
  EXPECT_EQ(client.Diagnostics(file), json::array());
}

TEST(Server, WorkspaceSymbolsByACaseBlindPartOfTheName) {
  Project project;
  Client client;
  project.Start(client);
  // Keyed by name, so two symbols of the same name would fall together; the project has no such
  // pair.
  const auto found = [&](const std::string& query) {
    std::map<std::string, std::string> symbols;
    for (const json& symbol : client.Result("workspace/symbol", {{"query", query}})) {
      symbols[symbol["name"]] = symbol["location"]["uri"];
    }
    return symbols;
  };
  EXPECT_EQ(found("AR"), (std::map<std::string, std::string>{{"Faraway", UriOfPath(project / "LIB/OTHER.BAS")},
                                                             {"Nearby", UriOfPath(project / "LOCAL.INC")}}));
  // The six are Total%, Nearby, FNTwice, Hello, Sqr2# and Faraway. The DECLARE line adds none.
  EXPECT_EQ(found("").size(), 6u);
  // A file changed on disk and an open document count as they are now.
  project.dir.Write("LIB/OTHER.BAS", "SUB Farther\r\nEND SUB\r\n");
  client.Open(project / "LOCAL.INC", "SUB Unsaved\r\n");
  // Nearby is gone although LOCAL.INC still has it on disk: the open text, which holds only
  // Unsaved, stands in for the file. Farther shows that the changed file was read again.
  EXPECT_EQ(found("ar"), (std::map<std::string, std::string>{{"Farther", UriOfPath(project / "LIB/OTHER.BAS")}}));
  EXPECT_EQ(found("unsav").size(), 1u);
}

// DOS cannot hold two names that differ only in letter case: each file is
// read as the client names it, and the one DOS cannot reach is logged once.
TEST(Server, TwinsInLetterCaseAreEachReadAsNamed) {
  Project project;
  project.dir.Write("TWIN/Prog.bas", "SUB TwinOne\r\nEND SUB\r\n");
  // The twins hold different procedures, so mixing them up shows in the names. The test needs a
  // file system that tells the two names apart.
  project.dir.Write("TWIN/prog.bas", "SUB TwinTwo\r\nEND SUB\r\nSUB TwinThree\r\nEND SUB\r\n");
  Client client;
  project.Start(client);
  const auto names = [&](const char* file) {
    std::vector<std::string> found;
    for (const json& symbol : client.Result("textDocument/documentSymbol", Client::Document(project / file))) {
      found.push_back(symbol["name"]);
    }
    return found;
  };
  EXPECT_EQ(names("TWIN/Prog.bas"), std::vector<std::string>{"TwinOne"});
  EXPECT_EQ(names("TWIN/prog.bas"), (std::vector<std::string>{"TwinTwo", "TwinThree"}));
  // A multiset keeps repeats, so a twin read twice under one name, or under both, would fail the
  // comparison.
  std::multiset<std::string> symbols;
  for (const json& symbol : client.Result("workspace/symbol", {{"query", "twin"}})) {
    symbols.insert(symbol["name"].get<std::string>() + " " + symbol["location"]["uri"].get<std::string>());
  }
  EXPECT_EQ(symbols, (std::multiset<std::string>{"TwinOne " + UriOfPath(project / "TWIN/Prog.bas"),
                                                 "TwinTwo " + UriOfPath(project / "TWIN/prog.bas"),
                                                 "TwinThree " + UriOfPath(project / "TWIN/prog.bas")}));
  // Both are asked for again, so a message written at every read would make the count below larger
  // than one.
  names("TWIN/prog.bas");
  names("TWIN/Prog.bas");
  std::vector<std::string> logged;
  for (const json& message : client.notifications) {
    if (message["method"] == "window/logMessage") logged.push_back(message["params"]["message"]);
  }
  ASSERT_EQ(logged.size(), 1u);
  // The text is checked up to the folder only, which leaves open which of the twins DOS can reach.
  EXPECT_NE(logged[0].find("is read as named: DOS cannot reach it, as its name C:\\TWIN\\"), std::string::npos) << logged[0];
}

TEST(Server, QuickBasicIncludesWithTheDialect) {
  Project project;
  // QuickBASIC writes its include lines inside comments, after an apostrophe or REM. The first
  // file exists in INC, the second nowhere, so the dialect shows in one link and one warning.
  project.dir.Write("QB.BAS", "'$INCLUDE: 'util.inc'\r\nREM $INCLUDE: 'none.bi'\r\n");
  for (const char* dialect : {"pb", "qb"}) {
    // A new client for each dialect, since initialize is accepted only once.
    Client client;
    client.Initialize(project.dir.path(), {{"includeDirectory", "C:\\INC\\"}, {"dialect", dialect}});
    client.Open(project / "QB.BAS", project.dir.Read("QB.BAS"));
    const bool qb = dialect == std::string("qb");
    // In the pb dialect both lines are plain comments, so there is neither a link nor a warning.
    EXPECT_EQ(client.Result("textDocument/documentLink", Client::Document(project / "QB.BAS")).size(), qb ? 1u : 0u);
    EXPECT_EQ(client.Diagnostics(project / "QB.BAS").size(), qb ? 1u : 0u);
  }
}

// Every entry below a folder with its size and time of change.
std::map<fs::path, std::pair<uintmax_t, fs::file_time_type>> Tree(const fs::path& folder) {
  std::map<fs::path, std::pair<uintmax_t, fs::file_time_type>> tree;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    // Directories are listed with size 0, since only regular files have a size to compare. Their
    // time still counts, as it moves when an entry in them is made or removed.
    tree[entry.path()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
  }
  return tree;
}

TEST(Server, ASessionWritesNoFile) {
  Project project;
  const auto before = Tree(project.dir.path());
  {
    // The inner block ends the client and its server before the folder is looked at again, so
    // anything written on the way out would be seen as well.
    Client client;
    project.Start(client);
    // The open text differs from the file's, so saving it would change the size that Tree
    // recorded.
    client.Open(project / "MAIN.BAS", "SUB Changed\r\n");
    client.Result("workspace/symbol", {{"query", ""}});
    client.Result("textDocument/documentLink", Client::Document(project / "MAIN.BAS"));
    client.Result("textDocument/definition", Client::At(project / "LIB/OTHER.BAS", 0, 5));
    client.Result("shutdown");
    client.Notify("exit", nullptr);
  }
  // Equal maps mean that no entry was added, removed, resized or touched.
  EXPECT_EQ(Tree(project.dir.path()), before);
}

}  // namespace
}  // namespace lsp
