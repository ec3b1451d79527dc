// Folding ranges, completion and signature help through the project's
// client, on the program of tests/lsp/program.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/lsp/program.h"

namespace lsp {
namespace {

using json = nlohmann::json;

// A block folds from its opening line to its closing line, both counted from 0, so SUB at row 2
// and END SUB at row 11 give 2 to 11. Neighbouring comment lines fold as one run. Rows 6, 8 and 15
// hold text that only looks like a block's start: an IF inside a string, a one-line IF after ELSE,
// and a DEF FN complete on its line.
TEST(Editing, FoldingRangesOfProceduresNestedBlocksAndCommentRuns) {
  Program program;
  program.dir.Write("STOCK.BAS", Joined({
                                     "' Stock report",                                 // 0
                                     "' printed monthly",                              // 1
                                     "SUB PrintStock (items() AS STRING, n)",          // 2
                                     "  FOR i = 1 TO n",                               // 3
                                     "    IF items(i) <> \"\" THEN",                   // 4
                                     "      SELECT CASE LEFT$(items(i), 1)",           // 5
                                     "        CASE \"A\": PRINT \"IF x THEN\"",        // 6
                                     "      END SELECT",                               // 7
                                     "    ELSE IF n THEN PRINT",                       // 8
                                     "    END IF",                                     // 9
                                     "  NEXT i",                                       // 10
                                     "END SUB",                                        // 11
                                     "TYPE StockItem",                                 // 12
                                     "  name AS STRING * 20",                          // 13
                                     "END TYPE",                                       // 14
                                     "DEF FNHalf(x) = x / 2",                          // 15
                                 }));
  Client client;
  program.Start(client);
  const json ranges = client.Result("textDocument/foldingRange", Client::Document(program / "STOCK.BAS"));
  // The whole array is compared, so the order by start line counts, and so does the absence of
  // "kind" on all but the comment run. An extra range for row 6, 8 or 15 would fail here.
  EXPECT_EQ(ranges, json::parse(R"([
    {"startLine": 0, "endLine": 1, "kind": "comment"}, {"startLine": 2, "endLine": 11}, {"startLine": 3, "endLine": 10},
    {"startLine": 4, "endLine": 9}, {"startLine": 5, "endLine": 7}, {"startLine": 12, "endLine": 14}
  ])"));
  // Request and not Result, because Result expects an answer with a "result" and this one must be
  // an error: -32803, which is codes::RequestFailed in the client.
  EXPECT_EQ(client.Request("textDocument/foldingRange", Client::Document(program / "NONE.BAS"))["error"]["code"], -32803);
}

// What completion offers at the end of a line typed into the main program,
// in its order: "label kind detail sortText".
std::vector<std::string> Offered(Client& client, const Program& program, const std::string& typed) {
  // A copy, so that lines typed by earlier calls don't pile up. The typed line comes after the
  // program's own lines, and the tests name its row outright as 13: a line added to MAIN.BAS in
  // Files moves it, and those numbers with it.
  Lines main = Files.at("MAIN.BAS");
  main.push_back(typed);
  // Each call sends the whole text again under didOpen, with no didClose between. The text stays
  // with the server afterwards, and the tests use that to ask again about the same line.
  client.Open(program / "MAIN.BAS", Joined(main));
  // Rows count from 0, so the last line is size - 1, and the character is the one just past the
  // typed text. The typed texts are plain ASCII, so bytes and characters agree.
  const json answer = client.Result("textDocument/completion",
                                    Client::At(program / "MAIN.BAS", static_cast<int>(main.size()) - 1, static_cast<int>(typed.size())));
  std::vector<std::string> offered;
  for (const json& item : answer["items"]) {
    // A keyword has no detail, which leaves two blanks in a row, as in "DRAW 14  2DRAW". The kinds
    // are the protocol's: 2 a method, here for a SUB, 3 a function, 14 a keyword.
    offered.push_back(item["label"].get<std::string>() + " " + std::to_string(item["kind"].get<int>()) + " " +
                      item.value("detail", "") + " " + item["sortText"].get<std::string>());
  }
  return offered;
}

// The digit that begins a sortText is the rank of the source: 1 for include files, 2 for keywords,
// 3 for the other program. DrawFrame is declared in two files and is offered twice, told apart by
// its detail and its rank.
TEST(Editing, CompletionOffersTheProceduresInReachThroughIncludeFilesAndTheKeywords) {
  Program program;
  Client client;
  program.Start(client);
  // Nearest first: the include files', the keywords, the other program's.
  EXPECT_EQ(Offered(client, program, "CALL Dra"),
            (std::vector<std::string>{"DrawFrame 2 SUB (top%, left%, wide%) in SCREEN.INC 1DrawFrame",
                                      "DrawFrameTitle$ 3 FUNCTION () in SCREEN.INC 1DrawFrameTitle$", "DRAW 14  2DRAW",
                                      "DrawFrame 2 SUB (a) in OTHER.BAS 3DrawFrame"}));
  // A SUB only where a name stands as a statement: no expression calls one.
  EXPECT_EQ(Offered(client, program, "x = LEN(Dra"),
            (std::vector<std::string>{"DrawFrameTitle$ 3 FUNCTION () in SCREEN.INC 1DrawFrameTitle$", "DRAW 14  2DRAW"}));
  // After THEN a new statement begins, so the SUBs are back in the list, exactly as after CALL.
  EXPECT_EQ(Offered(client, program, "IF x THEN Dra"), Offered(client, program, "CALL Dra"));
  EXPECT_EQ(Offered(client, program, "lprin"), (std::vector<std::string>{"LPRINT 14  2LPRINT"}));
  // A keyword goes in as the user began it, in small letters or capitals.
  for (const auto& [typed, written] : {std::pair{"lprin", "lprint"}, std::pair{"LPRin", "LPRINT"}}) {
    // Called only to put the typed line into the open document; what it returns leaves out
    // textEdit, so the item is asked for again below. The cursor at 5 is the end of the five
    // letters.
    Offered(client, program, typed);
    const json item = client.Result("textDocument/completion", Client::At(program / "MAIN.BAS", 13, 5))["items"][0];
    EXPECT_EQ(item["textEdit"]["newText"], written);
  }
  // Inside a string that is still open, and after the apostrophe of a comment, nothing is offered,
  // not even a keyword.
  EXPECT_EQ(Offered(client, program, "PRINT \"Dra"), std::vector<std::string>());
  EXPECT_EQ(Offered(client, program, "x = 1 ' Dra"), std::vector<std::string>());
  // Any letter case; the edit puts the name as declared over the part typed.
  Offered(client, program, "x = couNT");
  const json counted = client.Result("textDocument/completion", Client::At(program / "MAIN.BAS", 13, 9));
  // Stops the test here if the list is empty, before its first item is read.
  ASSERT_EQ(counted["items"].size(), 1u);
  EXPECT_EQ(counted["items"][0]["label"], "CountItems%");
  // The filter text is what was typed plus the rest of the name: "couNT" and "Items%". A client
  // that matches letter case still finds the item by it.
  EXPECT_EQ(counted["items"][0]["filterText"], "couNTItems%");
  // "x = " takes characters 0 to 3, so the five letters typed lie from 4 up to, but not including,
  // 9.
  EXPECT_EQ(counted["items"][0]["textEdit"], json({{"range", {{"start", {{"line", 13}, {"character", 4}}},
                                                              {"end", {{"line", 13}, {"character", 9}}}}},
                                                   {"newText", "CountItems%"}}));
}

// The server goes by the name in clientInfo. Emacs stands for the other clients and shows that the
// special case stays with Neovim.
TEST(Editing, ForNeovimCompletionPutsInTheLettersTypedAsTheyAre) {
  Program program;
  // Neovim's client keeps only the items whose text begins with what was
  // typed, letter case and all; others get the names as declared.
  for (const auto& [name, procedure, keyword] :
       {std::tuple{"Neovim", "couNTItems%", "LPRinT"}, std::tuple{"Emacs", "CountItems%", "LPRINT"}}) {
    SCOPED_TRACE(name);
    Client client;
    // Written out here because the client's Initialize sends no clientInfo. Each name has a Client
    // of its own, since a second initialize on one connection is an error.
    client.Result("initialize", {{"processId", nullptr},
                                 {"rootUri", UriOfPath(program.dir.path())},
                                 {"capabilities", json::object()},
                                 {"clientInfo", {{"name", name}, {"version", "0.7.2"}}},
                                 {"initializationOptions", {{"includeDirectory", "C:\\INC"}}}});
    // For Neovim the typed letters stay and only the rest is added: "LPRin" and "T" give "LPRinT".
    for (const auto& [typed, written] : {std::pair{"x = couNT", procedure}, std::pair{"LPRin", keyword}}) {
      Offered(client, program, typed);
      const int end = static_cast<int>(std::string_view(typed).size());
      const json items = client.Result("textDocument/completion", Client::At(program / "MAIN.BAS", 13, end))["items"];
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0]["textEdit"]["newText"], written);
    }
  }
}

TEST(Editing, CompletionFindsADefFnWithOrWithoutTheBlanksAfterItsFn) {
  dos::TempDir dir;
  // The file on disk stays empty; the text to complete comes through Open for each case.
  const std::filesystem::path file = dir.Write("FN.BAS", "");
  // Each client's edit: the name as declared, or for Neovim's the letters
  // typed and the rest of the name, which is also what the filter matches.
  for (const char* name : {"Emacs", "Neovim"}) {
    SCOPED_TRACE(name);
    Client client;
    client.Result("initialize", {{"processId", nullptr},
                                 {"rootUri", UriOfPath(dir.path())},
                                 {"capabilities", json::object()},
                                 {"clientInfo", {{"name", name}, {"version", "0.7.2"}}}});
    // The blanks stay as typed and the rest of the declared name follows: "FNSp" gets "aced", "FN
    // Spa" gets "ced" behind its two blanks, and bare "FN" gets " Spaced" with the declared one.
    for (const auto& [typed, filter] : {std::pair{"FNSp", "FNSpaced"}, std::pair{"fnsp", "fnspaced"},
                                        std::pair{"FN  Spa", "FN  Spaced"}, std::pair{"FN", "FN Spaced"}}) {
      SCOPED_TRACE(typed);
      const std::string line = std::string("y = ") + typed;
      client.Open(file, "DEF FN Spaced (x) = x\r\n" + line + "\r\n");
      const json items = client.Result("textDocument/completion", Client::At(file, 1, static_cast<int>(line.size())))["items"];
      // Looked up by its label, so other items offered for the same letters, and their order,
      // don't matter.
      const auto found = std::find_if(items.begin(), items.end(), [](const json& item) { return item["label"] == "FN Spaced"; });
      ASSERT_NE(found, items.end());
      EXPECT_EQ((*found)["filterText"], filter);
      // The name is a char pointer; made a std::string, it is compared by its text and not by its
      // address.
      EXPECT_EQ((*found)["textEdit"]["newText"], std::string(name) == "Neovim" ? filter : "FN Spaced");
    }
  }
}

TEST(Editing, SignatureHelpShowsTheParametersWithTheArgumentTheCursorIsIn) {
  Program program;
  Client client;
  program.Start(client);
  // Like Offered, this types a line after the main program and asks at its end, on row 13. A null
  // result means no help, and it still counts as a result, so Result accepts it.
  const auto help = [&](const std::string& typed) {
    Lines main = Files.at("MAIN.BAS");
    main.push_back(typed);
    client.Open(program / "MAIN.BAS", Joined(main));
    return client.Result("textDocument/signatureHelp", Client::At(program / "MAIN.BAS", 13, static_cast<int>(typed.size())));
  };
  const json second = help("CALL DrawFrame(1, 2");
  // The parameter labels are offsets into the signature's label, the end not included: "top%"
  // starts at 15 and ends before 19. The raw string needs its own delimiter because the label
  // contains a closing parenthesis followed by a quote, which would end a plain one.
  EXPECT_EQ(second, json::parse(R"json({"signatures": [{"label": "SUB DrawFrame (top%, left%, wide%)",
    "parameters": [{"label": [15, 19]}, {"label": [21, 26]}, {"label": [28, 33]}]}],
    "activeSignature": 0, "activeParameter": 1})json"));
  // The closed LEN call is passed over, and the comma after it counts for CountItems%. The index
  // isn't held to the parameter list: the function has only n, at 0, yet 1 is expected.
  EXPECT_EQ(help("x = CountItems%(LEN(a$), ")["activeParameter"], 1);
  // With LEN still open, the help is for the program's function around it.
  EXPECT_EQ(help("x = CountItems%(LEN(a$")["signatures"][0]["label"], "FUNCTION CountItems% (n)");
  // A SUB called without CALL takes its arguments bare or after a blank and a parenthesis; both
  // forms count the same.
  EXPECT_EQ(help("DrawFrame 1, ")["activeParameter"], 1);
  EXPECT_EQ(help("DrawFrame (1, ")["activeParameter"], 1);
  // A SUB's list only in a statement: an expression calls no SUB.
  EXPECT_EQ(help("x = DrawFrame(1, "), json());
  // Of two open calls the inner one is shown, and as it is an expression it may be a FUNCTION.
  EXPECT_EQ(help("CALL DrawFrame(CountItems%(")["signatures"][0]["label"], "FUNCTION CountItems% (n)");
  EXPECT_EQ(help("PRINT \"DrawFrame(1, "), json());
  // On the continuation line of a call.
  const json continued = client.Result("textDocument/signatureHelp", Client::At(program / "INC/SCREEN.INC", 6, 22));
  EXPECT_EQ(continued["activeParameter"], 2);
}

}  // namespace
}  // namespace lsp
