// References, highlights, renames and the call hierarchy through the
// project's client, on the program of tests/lsp/program.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tests/lsp/program.h"

namespace lsp {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::vector<std::string> References(Client& client, const Program& program, const fs::path& file, int line, int character,
                                    bool declaration) {
  json params = Client::At(file, line, character);
  // A references request carries a context beside the position. With the flag false, the answer
  // leaves out the procedure's own declaration and holds the other uses alone.
  params["context"] = {{"includeDeclaration", declaration}};
  std::vector<std::string> found;
  for (const json& location : client.Result("textDocument/references", params)) found.push_back(Shown{program}(location));
  return found;
}

// One set of references has to come back whichever reference the question starts from. The sets of
// the two programs overlap in one place: REPORT.INC:1:7-16 stands in the list of each DrawFrame.
TEST(Navigation, ReferencesAreTheUsesDefinitionReachesFromBothSidesOfTheIncludeLine) {
  Program program;
  Client client;
  program.Start(client);
  const std::vector<std::string> expected = {
      "INC/SCREEN.INC:1:4-13", "INC/SCREEN.INC:5:9-18", "MAIN.BAS:3:12-21", "MAIN.BAS:5:5-14",
      "MAIN.BAS:6:0-9",        "REPORT.INC:1:7-16",
  };
  // From a use in the main program, and from the declaration in the include file.
  EXPECT_EQ(References(client, program, program / "MAIN.BAS", 5, 7, true), expected);
  EXPECT_EQ(References(client, program, program / "INC/SCREEN.INC", 1, 6, true), expected);
  std::vector<std::string> uses = expected;
  // The first entry, INC/SCREEN.INC:1:4-13, is the declaration, so dropping it leaves what a
  // request without the declaration should give. This holds only while that entry stays first in
  // the list above.
  uses.erase(uses.begin());
  EXPECT_EQ(References(client, program, program / "INC/SCREEN.INC", 1, 6, false), uses);
  // The other program's SUB of the same name has its own, and the include
  // file that reaches any SUB of the name, since it includes none.
  EXPECT_EQ(References(client, program, program / "LIB/OTHER.BAS", 2, 6, true),
            (std::vector<std::string>{"LIB/OTHER.BAS:0:4-13", "LIB/OTHER.BAS:2:5-14", "REPORT.INC:1:7-16"}));
  // A FUNCTION's result given a value, a suffix left out, other letter cases.
  EXPECT_EQ(References(client, program, program / "MAIN.BAS", 10, ColumnOf("MAIN.BAS", 10, "CountItems"), true),
            (std::vector<std::string>{"MAIN.BAS:10:9-20", "MAIN.BAS:10:26-36", "REPORT.INC:2:8-19", "REPORT.INC:4:9-20",
                                      "REPORT.INC:5:2-13"}));
  // No procedure: no references.
  EXPECT_EQ(References(client, program, program / "MAIN.BAS", 4, 1, true), std::vector<std::string>());
}

// Each step changes one source of uses and counts again, so every expected number builds on the
// one before it. Moving or dropping a step shifts the numbers after it.
TEST(Navigation, ReferencesFollowFilesChangedOnDiskAndOpenDocuments) {
  Program program;
  // A link to a file elsewhere, whose changes no watch on the folder sees.
  dos::TempDir elsewhere;
  // The target and the link exist before the server starts, so the first count already includes
  // the use reached through the link.
  elsewhere.Write("SHARED.BAS", "x = CountItems%(1)\r\n");
  fs::create_symlink(elsewhere.path() / "SHARED.BAS", program / "LINKED.BAS");
  Client client;
  program.Start(client);
  const auto count = [&] { return References(client, program, program / "REPORT.INC", 4, 10, false).size(); };
  EXPECT_EQ(count(), 5u);
  // The file behind the link goes from one use to two, which makes 6. The test sends no notice of
  // the write, so the next request has to find the change by itself.
  elsewhere.Write("SHARED.BAS", "x = CountItems%(1) + CountItems%(2)\r\n");
  EXPECT_EQ(count(), 6u);
  Lines report = Files.at("REPORT.INC");
  report[1] = "  CALL DrawFrame(5, 5, CountItems%(2))";
  program.dir.Write("REPORT.INC", Joined(report));
  EXPECT_EQ(count(), 7u);
  // A file that did not exist at the start adds one use, which makes 8.
  program.dir.Write("NEW/LATER.BAS", "$INCLUDE \"REPORT.INC\"\r\nPRINT CountItems%(0)\r\n");
  EXPECT_EQ(count(), 8u);
  // An open document counts as it is; closed, the disk counts again.
  client.Open(program / "MAIN.BAS", "$INCLUDE \"REPORT.INC\"\r\nx = CountItems%(1)\r\n");
  // The open text has one use where MAIN.BAS on disk has two, so 8 falls to 7 although nothing on
  // disk changed. After didClose the two on disk count again.
  EXPECT_EQ(count(), 7u);
  client.Notify("textDocument/didClose", Client::Document(program / "MAIN.BAS"));
  EXPECT_EQ(count(), 8u);
  // Removing the file takes its single use away again, from 8 to 7.
  fs::remove(program / "NEW/LATER.BAS");
  EXPECT_EQ(count(), 7u);
}

TEST(Navigation, HighlightsInTheFileTheDeclarationWrittenTheUsesRead) {
  Program program;
  Client client;
  program.Start(client);
  // The position is on the call inside the include file, not on the declaration. The answer stays
  // within that file: the uses in MAIN.BAS and REPORT.INC that a references request would list do
  // not appear.
  const json highlights = client.Result("textDocument/documentHighlight", Client::At(program / "INC/SCREEN.INC", 5, 12));
  std::vector<std::string> found;
  for (const json& highlight : highlights) {
    // Kind 3 is the protocol's Write; any other kind is shown as read.
    found.push_back(Shown::Range(highlight["range"]) + (highlight["kind"] == 3 ? " write" : " read"));
  }
  EXPECT_EQ(found, (std::vector<std::string>{"1:4-13 write", "5:9-18 read"}));
  EXPECT_EQ(client.Result("textDocument/documentHighlight", Client::At(program / "MAIN.BAS", 4, 1)), json::array());
}

TEST(Navigation, NothingIsFoundFromAStringACommentRemOrData) {
  Program program;
  Client client;
  program.Start(client);
  const fs::path main = program / "MAIN.BAS";
  const std::pair<int, int> places[] = {{6, 30}, {7, 5}, {8, 6}, {9, 7}};
  // Nothing found has two forms: null for definition, hover and prepareCallHierarchy, an empty
  // array for highlights and references. A default json() is null, so each method is held to its
  // own form.
  const std::pair<const char*, json> answers[] = {
      {"textDocument/definition", json()},           {"textDocument/hover", json()},
      {"textDocument/documentHighlight", json::array()}, {"textDocument/prepareCallHierarchy", json()},
      {"textDocument/references", json::array()},
  };
  for (const auto& [line, column] : places) {
    for (const auto& [method, none] : answers) {
      SCOPED_TRACE(std::string(method) + " at " + std::to_string(line) + ":" + std::to_string(column));
      json params = Client::At(main, line, column);
      // Only the references request defines this member. It goes with every method so that one
      // loop can serve them all, and the others have to answer as if it were absent.
      params["context"] = {{"includeDeclaration", true}};
      EXPECT_EQ(client.Result(method, params), none);
    }
  }
  // The same name in code is found.
  EXPECT_EQ(client.Result("textDocument/definition", Client::At(main, 5, 7)).size(), 1u);
}

// The edits of a rename, each as "FILE:line:start-end newText".
std::vector<std::string> Edits(const json& edit, const Program& program) {
  // The JSON library keeps object members sorted by key, so the files come out in order of their
  // URIs. Within a file the edits keep the server's order. The edit passed in must have a
  // "changes" member, since indexing a const json does not create one.
  std::vector<std::string> edits;
  for (const auto& [uri, changes] : edit["changes"].items()) {
    for (const json& change : changes) {
      // Range and URI are put back together in the shape of a location, so that Shown prints an
      // edit just as it prints a reference.
      edits.push_back(Shown{program}({{"uri", uri}, {"range", change["range"]}}) + " " + change["newText"].get<std::string>());
    }
  }
  return edits;
}

// The same parameters also serve prepareRename in a later test; that method needs only the
// position, and newName rides along.
json RenameParams(const fs::path& file, int line, int character, const std::string& name) {
  json params = Client::At(file, line, character);
  params["newName"] = name;
  return params;
}

TEST(Navigation, ARenameChangesEveryReferenceInFilesOnDiskAndOpenButNoString) {
  Program program;
  Client client;
  program.Start(client);
  Lines main = Files.at("MAIN.BAS");
  main.push_back("CALL DRAWFRAME(9, 9, 9)");  // not saved
  client.Open(program / "MAIN.BAS", Joined(main));
  const json prepared = client.Result("textDocument/prepareRename", Client::At(program / "MAIN.BAS", 6, 3));
  // The placeholder is the name as written at the cursor, here in small letters, and not the
  // declaration's "DrawFrame".
  EXPECT_EQ(prepared["placeholder"], "drawframe");
  EXPECT_EQ(Shown::Range(prepared["range"]), "6:0-9");
  const json edit = client.Result("textDocument/rename", RenameParams(program / "MAIN.BAS", 6, 3, "DrawBorder"));
  EXPECT_EQ(Edits(edit, program),
            (std::vector<std::string>{"INC/SCREEN.INC:1:4-13 DrawBorder", "INC/SCREEN.INC:5:9-18 DrawBorder",
                                      "MAIN.BAS:3:12-21 DrawBorder", "MAIN.BAS:5:5-14 DrawBorder", "MAIN.BAS:6:0-9 DrawBorder",
                                      "MAIN.BAS:13:5-14 DrawBorder", "REPORT.INC:1:7-16 DrawBorder"}));
  // Each use keeps its suffix; a FUNCTION's may be written out.
  const json counted = client.Result("textDocument/rename", RenameParams(program / "REPORT.INC", 4, 10, "Tally%"));
  // The edits stop before the suffix: the reference 10:9-20 covers "CountItems%", its edit 10:9-19
  // only "CountItems", and the new text is "Tally" without the "%". The use at 10:26-36 has no
  // suffix and gets none.
  EXPECT_EQ(Edits(counted, program),
            (std::vector<std::string>{"MAIN.BAS:10:9-19 Tally", "MAIN.BAS:10:26-36 Tally", "REPORT.INC:2:8-18 Tally",
                                      "REPORT.INC:4:9-19 Tally", "REPORT.INC:5:2-12 Tally"}));
}

TEST(Navigation, ARenameIsRefusedWithAReasonTheUserCanRead) {
  Program program;
  Client client;
  program.Start(client);
  // The position chooses the procedure to rename, and the name is what the user typed. The message
  // is compared whole, so a change of wording in the server has to be made here too.
  struct Case {
    std::string file;
    int line;
    int character;
    std::string name;
    std::string message;
  };
  // The cases fall into three groups: new names that are not acceptable in themselves, such as
  // "2Frame" or "Locate"; names that clash with something a program reaches, whatever their letter
  // case, as "countitems" shows; and positions where there is nothing to rename. A refused rename
  // yields no edits, so the cases can share one server.
  const Case cases[] = {
      {"MAIN.BAS", 5, 7, " ", "\" \" is blank: a procedure needs a name"},
      // Quoted as typed, though the code page has no €.
      {"MAIN.BAS", 5, 7, "P\u20ac",
       "\"P\u20ac\" is no BASIC name: after its letter come letters, digits, \".\" and \"_\", then a type suffix"},
      {"MAIN.BAS", 5, 7, "2Frame", "\"2Frame\" does not begin with a letter, as a BASIC name does"},
      {"MAIN.BAS", 5, 7, "Draw Frame",
       "\"Draw Frame\" is no BASIC name: after its letter come letters, digits, \".\" and \"_\", then a type suffix"},
      {"MAIN.BAS", 5, 7, "Locate", "\"Locate\" is a BASIC keyword"},
      {"MAIN.BAS", 5, 7, "Frame$", "\"Frame$\" has another type suffix than \"DrawFrame\""},
      {"MAIN.BAS", 5, 7, "FNFrame", "\"FNFrame\" begins with FN, as only a DEF FN's name does"},
      {"MAIN.BAS", 5, 7, "countitems", "\"countitems\" is the name of a procedure in REPORT.INC already, which MAIN.BAS reaches"},
      {"REPORT.INC", 4, 10, "Total%", "\"Total%\" is used in MAIN.BAS already, line 11"},
      {"REPORT.INC", 0, 5, "DrawFrame", "\"DrawFrame\" is the name of a procedure in INC/SCREEN.INC already, which MAIN.BAS reaches"},
      {"MAIN.BAS", 4, 1, "Clear", "\"CLS\" names no procedure"},
      {"MAIN.BAS", 5, 19, "Paper", "no name here to rename"},
      {"MAIN.BAS", 6, 30, "Frame", "\"DrawFrame\" is in a string, a comment or DATA here"},
      {"MAIN.BAS", 9, 7, "Frame", "\"DrawFrame\" is in a string, a comment or DATA here"},
      {"REPORT.INC", 1, 9, "Frame", "\"DrawFrame\" names 2 procedures here: rename one where it is declared"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " " + c.name);
    // Request hands back the whole answer, so its error can be read, where Result is used for the
    // result of a request that succeeds.
    const json answer = client.Request("textDocument/rename", RenameParams(program / c.file, c.line, c.character, c.name));
    EXPECT_EQ(answer["error"]["code"], codes::RequestFailed);
    EXPECT_EQ(answer["error"]["message"], c.message);
  }
  // prepareRename refuses the positions alike.
  const json refused = client.Request("textDocument/prepareRename", Client::At(program / "MAIN.BAS", 7, 5));
  EXPECT_EQ(refused["error"]["message"], "\"DrawFrame\" is in a string, a comment or DATA here");
}

// Calls as "ITEM <- FROM/TO at RANGES".
std::vector<std::string> Calls(const json& calls, const char* end) {
  std::vector<std::string> shown;
  for (const json& call : calls) {
    // An entry reads like "MAIN.BAS (MAIN.BAS) 5:5-14 6:0-9": name, file without its folder, then
    // the places of the calls. Those places always lie in the caller's file, so for outgoing calls
    // they do not belong to the file in the brackets.
    std::string text = call[end]["name"].get<std::string>() + " (" + fs::path(call[end]["uri"].get<std::string>()).filename().string() + ")";
    for (const json& range : call["fromRanges"]) text += " " + Shown::Range(range);
    shown.push_back(text);
  }
  // Sorting leaves the server free in the order of the items; the ranges within one item keep the
  // order of the answer.
  std::sort(shown.begin(), shown.end());
  return shown;
}

TEST(Navigation, CallersAndCalleesWithTheMainProgramsModuleLevelCode) {
  Program program;
  Client client;
  program.Start(client);
  const json items = client.Result("textDocument/prepareCallHierarchy", Client::At(program / "MAIN.BAS", 5, 7));
  // The lines below index the first item, so the test has to stop here if there is none.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]["name"], "DrawFrame");
  EXPECT_EQ(items[0]["detail"], "(top%, left%, wide%)");
  // The question came from a call in MAIN.BAS, but the item stands for the declaration in
  // SCREEN.INC, and its selection range lies there.
  EXPECT_EQ(Shown::Range(items[0]["selectionRange"]), "1:4-13");
  const json incoming = client.Result("callHierarchy/incomingCalls", {{"item", items[0]}});
  // DrawFrame is listed as its own caller because of the call at 5:9-18 within it. Calls outside
  // any procedure are gathered under an item named after the file, so MAIN.BAS appears once with
  // two ranges.
  EXPECT_EQ(Calls(incoming, "from"), (std::vector<std::string>{"DrawFrame (SCREEN.INC) 5:9-18", "MAIN.BAS (MAIN.BAS) 5:5-14 6:0-9",
                                                                "Report (REPORT.INC) 1:7-16"}));
  json module;
  for (const json& call : incoming) {
    // Kind 1 is the protocol's symbol kind for a file, which marks the item for module-level code.
    // The item goes back to the server unchanged in the requests below, as a client would send it.
    if (call["from"]["kind"] == 1) module = call["from"];
  }
  EXPECT_EQ(Calls(client.Result("callHierarchy/outgoingCalls", {{"item", module}}), "to"),
            (std::vector<std::string>{"CountItems% (REPORT.INC) 10:9-20 10:26-36", "DrawFrame (SCREEN.INC) 5:5-14 6:0-9",
                                      "DrawFrameTitle$ (SCREEN.INC) 6:40-55", "Report (REPORT.INC) 11:5-11"}));
  // The position is on the call of Report in MAIN.BAS, and the item obtained is the procedure in
  // REPORT.INC.
  const json report = client.Result("textDocument/prepareCallHierarchy", Client::At(program / "MAIN.BAS", 11, 6))[0];
  // Its DrawFrame is any the workspace declares.
  EXPECT_EQ(Calls(client.Result("callHierarchy/outgoingCalls", {{"item", report}}), "to"),
            (std::vector<std::string>{"CountItems% (REPORT.INC) 2:8-19", "DrawFrame (OTHER.BAS) 1:7-16",
                                      "DrawFrame (SCREEN.INC) 1:7-16"}));
  // Nothing calls module-level code, so the answer is an empty array. A place that names no
  // procedure gives null instead, already when the item is prepared.
  EXPECT_EQ(client.Result("callHierarchy/incomingCalls", {{"item", module}}), json::array());
  EXPECT_EQ(client.Result("textDocument/prepareCallHierarchy", Client::At(program / "MAIN.BAS", 4, 1)), json());
}

// Two programs that include one file, which calls what each declares.
struct SharedInclude {
  // With true, both programs include UTIL.INC, so its call of Draw means APP.BAS's SUB in one
  // program and OTHER.BAS's in the other. With false, only APP.BAS includes it and the call has
  // one meaning.
  explicit SharedInclude(bool bothInclude = true) {
    dir.Write("APP.BAS", Joined({"$INCLUDE \"INC\\UTIL.INC\"", "SUB Draw (x%, y%) STATIC", "END SUB"}));
    dir.Write("OTHER.BAS", Joined({bothInclude ? "$INCLUDE \"INC\\UTIL.INC\"" : "' alone", "SUB Draw (a%, b%)", "END SUB",
                                   "CALL Helper"}));
    dir.Write("INC/UTIL.INC", Joined({"SUB Helper", "  CALL Draw(0, 0)", "END SUB"}));
  }
  fs::path operator/(const std::string& relative) const { return dir.path() / relative; }
  dos::TempDir dir;
};

// Renaming APP.BAS's Draw would have to edit the call in UTIL.INC, and OTHER.BAS, which includes
// the same text, would then call a name it does not declare. The whole rename is refused rather
// than leaving that one use out.
TEST(Navigation, ARenameNeverChangesWhatAnotherProgramCalls) {
  const SharedInclude shared;
  Client client;
  client.Initialize(shared.dir.path());
  const std::string changed = "\"Draw\" on line 2 of INC/UTIL.INC is also OTHER.BAS's call of another procedure: "
                              "renaming it would change what that program calls";
  // The refusal does not depend on the new name, so prepareRename has to give it already, before
  // the user is asked for one.
  for (const char* method : {"textDocument/prepareRename", "textDocument/rename"}) {
    SCOPED_TRACE(method);
    const json answer = client.Request(method, RenameParams(shared / "APP.BAS", 1, 5, "Plot"));
    EXPECT_EQ(answer["error"]["code"], codes::RequestFailed);
    EXPECT_EQ(answer["error"]["message"], changed);
  }
  // From the shared call itself, as before.
  EXPECT_EQ(client.Request("textDocument/prepareRename", Client::At(shared / "INC/UTIL.INC", 1, 8))["error"]["message"],
            "\"Draw\" names 2 procedures here: rename one where it is declared");
  // A document that nothing includes is tied to the include file by the
  // definition rule's last resort alone: the programs' own calls stay.
  client.Open(shared / "NEW.BAS", "SUB Draw (x, y)\r\nEND SUB\r\n");
  EXPECT_EQ(client.Request("textDocument/rename", RenameParams(shared / "NEW.BAS", 0, 5, "Plot"))["error"]["message"],
            "\"Draw\" on line 2 of INC/UTIL.INC is also APP.BAS's call of another procedure: "
            "renaming it would change what that program calls");
}

// The counterpart of the refusal above: as APP.BAS is the only program that includes UTIL.INC, the
// call there can be edited along with the declaration. No edit may touch OTHER.BAS, whose Draw is
// another procedure.
TEST(Navigation, ARenameChangesAnIncludeFileEveryProgramOfWhichCallsTheRenamedOne) {
  // OTHER.BAS keeps a Draw of its own but includes nothing.
  const SharedInclude shared(false);
  Client client;
  client.Initialize(shared.dir.path());
  const json edit = client.Result("textDocument/rename", RenameParams(shared / "APP.BAS", 1, 5, "Plot"));
  std::vector<std::string> edits;
  for (const auto& [uri, changes] : edit["changes"].items()) {
    for (const json& change : changes) {
      // Only the file name is kept, so INC/UTIL.INC shows as UTIL.INC. That is enough because no
      // two files of this workspace share a name.
      edits.push_back(fs::path(uri).filename().string() + ":" + Shown::Range(change["range"]) + " " + change["newText"].get<std::string>());
    }
  }
  std::sort(edits.begin(), edits.end());
  EXPECT_EQ(edits, (std::vector<std::string>{"APP.BAS:1:4-8 Plot", "UTIL.INC:1:7-11 Plot"}));
}

// A workspace of one file, its server started.
struct OneFile {
  // The file is written before the server is initialized, so it is part of the workspace from the
  // start.
  OneFile(const std::string& name, const Lines& lines) : file(dir.Write(name, Joined(lines))) { client.Initialize(dir.path()); }
  // The references from a place, with the declaration, as ranges in the file.
  std::vector<std::string> References(int line, int character) {
    json params = Client::At(file, line, character);
    params["context"] = {{"includeDeclaration", true}};
    std::vector<std::string> found;
    for (const json& location : client.Result("textDocument/references", params)) found.push_back(Shown::Range(location["range"]));
    return found;
  }
  // The order of these members matters. The constructor writes through dir to set file, so dir
  // must be built first; and as members are destroyed in reverse, the client goes before the
  // folder it works on.
  dos::TempDir dir;
  fs::path file;
  Client client;
};

TEST(Navigation, ADefFnWithBlanksAfterItsFnIsOneName) {
  // The last line holds two names that must not be found: "FN max", which is another function, and
  // a bare "Spaced", which without its FN is not this one.
  OneFile one("FN.BAS", {"DEF FN Spaced (x) = x + 1", "y = FN  Spaced(1) + FNSpaced(2) + fnspaced(3)", "DEF FNmax(a) = a",
                         "q = FN max(2) + Spaced"});
  const fs::path& file = one.file;
  Client& client = one.client;
  const json prepared = client.Result("textDocument/prepareRename", Client::At(file, 0, 5));
  EXPECT_EQ(prepared["placeholder"], "FN Spaced");
  // The range runs from the F to the end of the name with the blank between them: "FN Spaced" is 9
  // characters, from column 4 to 13.
  EXPECT_EQ(Shown::Range(prepared["range"]), "0:4-13");
  // Definition and references from each way of writing it.
  for (const int column : {6, 22, 35}) {
    SCOPED_TRACE(column);
    const json definition = client.Result("textDocument/definition", Client::At(file, 1, column));
    ASSERT_EQ(definition.size(), 1u);
    EXPECT_EQ(Shown::Range(definition[0]["range"]), "0:4-13");
    // The ranges differ in length with the blanks: 1:4-14 takes in two of them, 1:20-28 has none.
    EXPECT_EQ(one.References(1, column), (std::vector<std::string>{"0:4-13", "1:4-14", "1:20-28", "1:34-42"}));
  }
  // The new name is put in just as typed, with or without the blank, and replaces the old blanks
  // too, so all four places end up written alike.
  for (const std::string name : {"FNOther", "FN Other"}) {
    const json edit = client.Result("textDocument/rename", RenameParams(file, 0, 5, name));
    std::vector<std::string> edits;
    for (const json& change : edit["changes"][UriOfPath(file)]) {
      edits.push_back(Shown::Range(change["range"]) + " " + change["newText"].get<std::string>());
    }
    EXPECT_EQ(edits, (std::vector<std::string>{"0:4-13 " + name, "1:4-14 " + name, "1:20-28 " + name, "1:34-42 " + name}));
  }
}

// From the procedure only its uses are found; from these names nothing,
// and a rename says why.
TEST(Navigation, LabelsJumpsTypeFieldsAndTypesAfterAsAreNoUsesOfAProcedure) {
  // A place where the procedure's name stands for something else, and the whole message with which
  // prepareRename turns it down.
  struct NoUse {
    int line;
    int column;
    const char* why;
  };
  // The references include the declaration; the callers are written as Calls shows them and so
  // leave it out.
  struct Case {
    const char* file;
    Lines lines;
    int line, column;  // on the procedure's declaration
    std::vector<std::string> references;
    std::vector<std::string> callers;
    std::vector<NoUse> noUses;
  };
  const Case cases[] = {
      {"T.BAS",
       {
           "TYPE Rec",                                      // 0
           "  Count AS INTEGER",                            // 1
           "END TYPE",                                      // 2
           "DIM r AS Rec",                                  // 3
           "r.Count = 5",                                   // 4
           "SUB Count",                                     // 5
           "END SUB",                                       // 6
           "CALL Count",                                    // 7
           "Count: GOSUB Count",                            // 8
           "ON x GOSUB Count, Count: ON ERROR GOTO Count",  // 9
           "RESUME Count",                                  // 10
           "RETURN Count",                                  // 11
           "GOTO Count",                                    // 12
       },
       5, 5,
       {"5:4-9", "7:5-10"},
       {"T.BAS (T.BAS) 7:5-10"},
       {{1, 3, "\"Count\" is in a TYPE block here"}, {8, 2, "\"Count\" is a label here"},
        {9, 13, "\"Count\" is a label here"}, {12, 6, "\"Count\" is a label here"}}},
      // The uses in expressions stay, OPEN's file number among them.
      {"AS.BAS",
       {
           "TYPE Rec",                                   // 0
           "  Inner AS Rec",                             // 1
           "END TYPE",                                   // 2
           "DECLARE SUB Show (r AS Rec, n AS INTEGER)",  // 3
           "DIM SHARED r AS Rec, s(3) AS Rec",           // 4
           "REDIM t(5) AS Rec: STATIC q AS Rec",         // 5
           "COMMON SHARED c AS Rec",                     // 6
           "DEF FNArea (p AS Rec) = Rec + 1",            // 7
           "x = Rec: OPEN \"F\" FOR INPUT AS Rec",     // 8
           "SUB Show (r AS Rec, n AS INTEGER) STATIC",   // 9
           "  SHARED g AS Rec",                          // 10
           "END SUB",                                    // 11
           "FUNCTION Rec",                               // 12
           "END FUNCTION",                               // 13
           "DIM u AS _",                                 // 14
           "  Rec",                                      // 15
       },
       12, 10,
       {"7:24-27", "8:4-7", "8:31-34", "12:9-12"},
       {"AS.BAS (AS.BAS) 8:4-7 8:31-34", "FNArea (AS.BAS) 7:24-27"},
       {{3, 24, "\"Rec\" is a type name here"}, {4, 17, "\"Rec\" is a type name here"},
        {4, 30, "\"Rec\" is a type name here"}, {5, 15, "\"Rec\" is a type name here"},
        {5, 32, "\"Rec\" is a type name here"}, {6, 20, "\"Rec\" is a type name here"},
        {7, 18, "\"Rec\" is a type name here"}, {9, 16, "\"Rec\" is a type name here"},
        {10, 15, "\"Rec\" is a type name here"}, {15, 3, "\"Rec\" is a type name here"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    OneFile one(c.file, c.lines);
    const fs::path& file = one.file;
    Client& client = one.client;
    EXPECT_EQ(one.References(c.line, c.column), c.references);
    // With a single file in the workspace, highlights, references and rename edits must cover the
    // same number of places, the declaration among them.
    EXPECT_EQ(client.Result("textDocument/documentHighlight", Client::At(file, c.line, c.column)).size(), c.references.size());
    const json edit = client.Result("textDocument/rename", RenameParams(file, c.line, c.column, "Tally"));
    EXPECT_EQ(edit["changes"][UriOfPath(file)].size(), c.references.size());
    const json items = client.Result("textDocument/prepareCallHierarchy", Client::At(file, c.line, c.column));
    EXPECT_EQ(Calls(client.Result("callHierarchy/incomingCalls", {{"item", items[0]}}), "from"), c.callers);
    for (const NoUse& place : c.noUses) {
      SCOPED_TRACE(std::to_string(place.line) + ":" + std::to_string(place.column));
      // Definition simply finds nothing at such a place; the reason is given only where the user
      // asks for a rename.
      EXPECT_EQ(client.Result("textDocument/definition", Client::At(file, place.line, place.column)), json());
      EXPECT_EQ(client.Request("textDocument/prepareRename", Client::At(file, place.line, place.column))["error"]["message"],
                place.why);
    }
  }
}

// A SUB returns no value: only a statement calls it (after CALL, or as its
// first word), a DECLARE SUB line declares it, and no name with a type
// suffix is it. A variable of its name, a parameter, an assignment and a
// FUNCTION's DECLARE line are none of its uses, in its file or in one that
// reaches it only as the definition rule's last resort.
TEST(Navigation, ASubIsUsedOnlyWhereAStatementCallsIt) {
  struct Place {
    const char* file;
    int line, column;
  };
  struct Case {
    // File names and their lines. A case needs several files where a program has to reach the SUB
    // without including its file.
    std::map<std::string, Lines> files;
    Place declaration;
    std::vector<std::string> references;  // "FILE:line:start-end", the declaration's too
    std::vector<Place> noUses;
  };
  const Case cases[] = {
      {{{"COUNT.BAS",
         {
             "SUB Count (n)",                                   // 0
             "END SUB",                                         // 1
             "CALL Count(1): Count 2",                          // 2
             "count = 5: PRINT count",                          // 3
             "FOR i = 1 TO count: NEXT",                        // 4
             "IF x THEN Count 3 ELSE count = 1",                // 5
             "LET count = 2: count(1) = 4: count (2).x = 1",    // 6
             "Count _",                                         // 7
             "  (4), 5",                                        // 8
             "DECLARE SUB Count (count)",                       // 9
             "DECLARE FUNCTION Total (count)",                  // 10
             "SUB Draw (count, a$)",                            // 11
             "END SUB",                                         // 12
             "10 Count: count% = 1: CALL count%",               // 13
         }}},
       {"COUNT.BAS", 0, 5},
       {"COUNT.BAS:0:4-9", "COUNT.BAS:2:5-10", "COUNT.BAS:2:15-20", "COUNT.BAS:5:10-15", "COUNT.BAS:7:0-5",
        "COUNT.BAS:9:12-17", "COUNT.BAS:13:3-8"},
       {{"COUNT.BAS", 3, 0},   {"COUNT.BAS", 3, 17},  {"COUNT.BAS", 4, 13},  {"COUNT.BAS", 5, 23},
        {"COUNT.BAS", 6, 4},   {"COUNT.BAS", 6, 15},  {"COUNT.BAS", 6, 29},  {"COUNT.BAS", 9, 19},
        {"COUNT.BAS", 10, 24}, {"COUNT.BAS", 11, 10}, {"COUNT.BAS", 13, 10}, {"COUNT.BAS", 13, 27}}},
      // A DEF FN's parameter and a variable of a one-letter SUB's name.
      {{{"TRICKY.BAS", {"SUB A: END SUB", "DEF FNx$(a$) = a$ + \"!\"", "a = 1: A", "CALL A: PRINT a"}}},
       {"TRICKY.BAS", 0, 4},
       {"TRICKY.BAS:0:4-5", "TRICKY.BAS:2:7-8", "TRICKY.BAS:3:5-6"},
       {{"TRICKY.BAS", 1, 9}, {"TRICKY.BAS", 1, 15}, {"TRICKY.BAS", 2, 0}, {"TRICKY.BAS", 3, 14}}},
      // A program that includes nothing reaches the SUB only as the last
      // resort: its statement still calls it, its variables do not.
      {{{"COUNTER.BAS", {"SUB Count", "END SUB", "CALL Count"}},
        {"UNREL.BAS", {"count = 5", "PRINT count", "FOR i = 1 TO count: NEXT"}},
        {"CALLER.BAS", {"Count"}}},
       {"COUNTER.BAS", 0, 5},
       {"CALLER.BAS:0:0-5", "COUNTER.BAS:0:4-9", "COUNTER.BAS:2:5-10"},
       {{"UNREL.BAS", 0, 0}, {"UNREL.BAS", 1, 6}, {"UNREL.BAS", 2, 13}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration.file);
    std::vector<std::string> expected = c.references;
    // Both sides are sorted as text, where "COUNT.BAS:13:3-8" comes before "COUNT.BAS:2:5-10". The
    // tables can therefore list places in reading order.
    std::sort(expected.begin(), expected.end());
    // Each case gets a folder and a server of its own. In a shared one, the definition rule's last
    // resort could tie the files of one case to the SUBs of another.
    dos::TempDir dir;
    for (const auto& [name, lines] : c.files) dir.Write(name, Joined(lines));
    Client client;
    client.Initialize(dir.path());
    const auto shown = [&](const json& uri, const json& range) {
      return fs::path(uri.get<std::string>()).filename().string() + ":" + Shown::Range(range);
    };
    json params = Client::At(dir.path() / c.declaration.file, c.declaration.line, c.declaration.column);
    params["context"] = {{"includeDeclaration", true}};
    std::vector<std::string> references;
    for (const json& location : client.Result("textDocument/references", params)) {
      references.push_back(shown(location["uri"], location["range"]));
    }
    std::sort(references.begin(), references.end());
    EXPECT_EQ(references, expected);
    const json edit = client.Result("textDocument/rename",
                                    RenameParams(dir.path() / c.declaration.file, c.declaration.line, c.declaration.column, "Tally"));
    std::vector<std::string> edits;
    for (const auto& [uri, changes] : edit["changes"].items()) {
      for (const json& change : changes) edits.push_back(shown(uri, change["range"]));
    }
    std::sort(edits.begin(), edits.end());
    // References and edits can be held against one list because none of the expected uses carries
    // a type suffix, which an edit would leave out of its range.
    EXPECT_EQ(edits, expected);
    for (const Place& place : c.noUses) {
      SCOPED_TRACE(std::string(place.file) + ":" + std::to_string(place.line) + ":" + std::to_string(place.column));
      const json at = Client::At(dir.path() / place.file, place.line, place.column);
      EXPECT_EQ(client.Result("textDocument/definition", at), json());
      EXPECT_EQ(client.Result("textDocument/hover", at), json());
      const json refused = client.Request("textDocument/prepareRename", at)["error"]["message"];
      // Only the end is compared, since the message opens with the quoted name and that differs
      // from place to place. If the request was not refused there is no message, and the string
      // test first keeps get from throwing.
      EXPECT_TRUE(refused.is_string() && refused.get<std::string>().ends_with("names no procedure")) << refused;
    }
  }
}

// A SUB's new name conflicts with a name code uses only where a statement
// would then call the SUB by it.
TEST(Navigation, ASubsNewNameIsTakenOnlyWhereAStatementUsesIt) {
  OneFile one("TICK.BAS", {"SUB Count", "END SUB", "tick = 1: PRINT tick%", "Tick", "tock(1) = 2: PRINT tock"});
  EXPECT_EQ(one.client.Request("textDocument/rename", RenameParams(one.file, 0, 5, "Tick"))["error"]["message"],
            "\"Tick\" is used in TICK.BAS already, line 4");
  // Nothing calls Count, so the one edit is the declaration itself.
  EXPECT_EQ(one.client.Result("textDocument/rename", RenameParams(one.file, 0, 5, "Tock"))["changes"][UriOfPath(one.file)].size(), 1u);
}

// Code elsewhere that declares none of the new name in its reach would
// reach the renamed procedure by the definition rule's last resort: a use
// there the procedure's kind may call takes the name.
TEST(Navigation, ANewNameIsTakenWhereCodeWouldReachTheProcedureAsTheLastResort) {
  dos::TempDir dir;
  dir.Write("T2.BAS", Joined({"SUB Cnt (n)", "END SUB", "Cnt 1", "FUNCTION Sum% (a)", "END FUNCTION", "DEF FNHalf (x) = x / 2",
                              "PRINT FNHalf(1) + Sum%(2)"}));
  dir.Write("LONE.BAS", Joined({"Lonely 1"}));
  dir.Write("UNREL.BAS", Joined({"x = 1", "Count"}));
  dir.Write("TRICKY.BAS", Joined({"SUB Count", "END SUB"}));
  // The same name is free or taken depending on what is renamed: "tot" and "tot%" do not block a
  // SUB called Tot, but they do block a FUNCTION called Tot%. "tally$" leaves Tally% free because
  // both have a suffix and the suffixes differ.
  dir.Write("VARS.BAS", Joined({"tot = 1: PRINT tot%", "CALL tot%", "PRINT FN  Twice(3) + FNThird(1)", "DEF FNThird (v) = v",
                                "tally$ = \"a\""}));
  Client client;
  client.Initialize(dir.path());
  struct Case {
    int line;
    int character;
    std::string name;
    std::string message;  // empty: the rename edits T2.BAS alone
  };
  const Case cases[] = {
      // A SUB: a call of a SUB declared nowhere, one of another program's SUB.
      {0, 5, "Lonely", "\"Lonely\" is used in LONE.BAS already, line 1"},
      {0, 5, "Count", "\"Count\" is used in UNREL.BAS already, line 2"},
      // A variable, and a statement with a suffix, call no SUB.
      {0, 5, "Tot", ""},
      // A FUNCTION's uses are names wherever they stand, their suffix
      // counting where both have one.
      {3, 10, "Tot%", "\"Tot%\" is used in VARS.BAS already, line 1"},
      {3, 10, "Lonely", "\"Lonely\" is used in LONE.BAS already, line 1"},
      {3, 10, "Tally%", ""},
      // A DEF FN's: FN names, blanks after FN or none; one its own file
      // declares stays its own.
      {5, 6, "FNTwice", "\"FNTwice\" is used in VARS.BAS already, line 3"},
      {5, 6, "FNThird", ""},
  };
  // A rename answers with edits and leaves the files as they are, so even the cases that succeed
  // do not affect those after them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const json answer = client.Request("textDocument/rename", RenameParams(dir.path() / "T2.BAS", c.line, c.character, c.name));
    if (c.message.empty()) {
      // Stops the test with the answer printed, since the lines below read the result.
      ASSERT_TRUE(answer.contains("result")) << answer;
      EXPECT_EQ(answer["result"]["changes"].size(), 1u);
      // Together with the size of 1, this shows that the files using a similar name get no edits.
      EXPECT_TRUE(answer["result"]["changes"].contains(UriOfPath(dir.path() / "T2.BAS")));
    } else {
      // The default applies when the answer holds no error, so a rename that wrongly goes through
      // fails the comparison with "" and prints the answer.
      EXPECT_EQ(answer.value("/error/message"_json_pointer, ""), c.message) << answer;
    }
  }
}

}  // namespace
}  // namespace lsp
