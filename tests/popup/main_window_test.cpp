/*
 * Runs the main pop-up window over a drawn IDE screen and checks what it asks the IDE to do.
 * PopUpOver draws the screen, scans the file and notes the screen and the string space; the user's
 * steps are then queued, and MainWindow takes them until it closes. Its answer is the string in
 * state.IdeKeystrokes: a single Esc to go back, GotoKeys to search for a declaration, or LoadKeys
 * to load a file. ExpectAllBack follows to see that the window left nothing behind and that no
 * step was left over. Settings in the state have to be made before PopUpOver, because the scan
 * reads them from there.
 */
#include "popup/main_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/popup/ide_popup.h"

namespace popup {
namespace {

using services::KeyDown;
using services::KeyEnter;
using services::KeyEsc;
using services::KeyF12;
using services::KeyTab;
using services::KeyUp;
using services::TestUser;

constexpr uint8_t ScrollUp = 0x1E, ScrollDown = 0x1F;

// Looks for the text in count cells from screen column col, which counts from 1. The text has to
// lie wholly within them, so a caption that strays out of its place is not found.
bool Shows(const std::string& row, int col, int count, std::string_view text) {
  return row.substr(static_cast<size_t>(col - 1), static_cast<size_t>(count)).find(text) != std::string::npos;
}

// For windows whose place does not matter to the test; a text broken over two rows is not found.
bool ScreenShows(const std::vector<std::string>& rows, std::string_view text) {
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

using Steps = std::function<void(IdePopup&)>;

// The window over the main program takes every step of the user and leaves
// with a single Esc, giving back the IDE's screen.
void ExpectLeftWithEsc(shell::Flag includeDisplay, const Steps& steps) {
  IdePopup pc;
  pc.state.IncludeDisplay = includeDisplay;
  // A failed ASSERT returns from this helper only, and the calling loop goes on with its next
  // case.
  ASSERT_TRUE(pc.PopUpOver(MainFile));
  steps(pc);
  MainWindow(pc.popup);
  EXPECT_EQ(pc.state.IdeKeystrokes, EscKeystroke);
  pc.ExpectAllBack();
}

TEST(MainWindow, LaysOutItsControlsByIncludeDisplayAndButtonStyle) {
  struct Case {
    const char* what;
    shell::Flag includeDisplay, headerDisplay;
    uint8_t buttons3D;
    bool modified;
    // Rows counted from the window's top border, which is row 0.
    int listTop, firstButton, listRows;
    const char* firstInclude;
  };
  // The include chooser pushes the list from row 2 down to row 5 and takes three of its lines, 15
  // - 3 = 12, so the list ends on the same row either way. Framed buttons begin one row lower than
  // flat ones. Either of the two display flags brings up the chooser; with headers alone it starts
  // on LIB.H.
  const Case cases[] = {
      {"no include chooser, flat buttons", 0, 0, 0, false, 2, 3, 15, ""},
      {"no include chooser, framed buttons", 0, 0, 1, false, 2, 4, 15, ""},
      {"include display, flat buttons", 1, 0, 0, true, 5, 6, 12, "GONE.INC"},
      {"header display, framed buttons", 0, shell::True, 1, true, 5, 7, 12, "LIB.H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdePopup pc;
    pc.state.IncludeDisplay = c.includeDisplay;
    pc.state.HeaderDisplay = c.headerDisplay;
    pc.tk.settings.Buttons3D = c.buttons3D;
    // Set beforehand so that the check after the call proves that the window clears it.
    pc.state.RemoveRequested = shell::True;
    ASSERT_TRUE(pc.PopUpOver(MainFile, c.modified));
    std::vector<std::string> shown;
    pc.Capture(shown);
    pc.user.Key(KeyEsc);
    MainWindow(pc.popup);

    EXPECT_EQ(pc.state.RemoveRequested, shell::False);
    EXPECT_EQ(pc.popup.MainTop, Top);
    EXPECT_EQ(pc.popup.MainLeft, Left);
    ASSERT_EQ(shown.size(), 25u);
    // Row 0 is the top border. The captured rows count from 0 and screen rows from 1, hence the -
    // 1.
    const auto row = [&](int r) { return shown[static_cast<size_t>(Top + r - 1)]; };
    // No - 1 here: index Left is screen column Left + 1, the first cell after the corner.
    EXPECT_EQ(row(0).substr(Left, 3), "[\xF0]") << "the menu box";
    EXPECT_TRUE(Shows(row(0), Left, 60, " Korvex "));
    EXPECT_TRUE(Shows(row(c.listTop), Left + 2, 9, "Functions"));
    EXPECT_TRUE(Shows(row(c.firstButton), Left + 46, 12, "Goto"));
    // Goto is missing one row higher, which pins the first button to its exact row.
    EXPECT_FALSE(Shows(row(c.firstButton - 1), Left + 46, 12, "Goto"));
    // The other buttons follow at a distance of three rows each, flat or framed.
    for (const auto& [offset, caption] : {std::pair{3, "Def..."}, {6, "Options"}, {9, "Cancel"}}) {
      EXPECT_TRUE(Shows(row(c.firstButton + offset), Left + 46, 12, caption)) << caption;
    }
    // The list runs with its scroll bar beside its ListRows lines.
    const int firstLine = c.listTop + 1;
    // The arrows at both ends of the scroll bar show that it covers the list's lines and no more.
    // The cast makes the character unsigned for the comparison.
    EXPECT_EQ(static_cast<uint8_t>(row(firstLine)[Left + 42 - 1]), ScrollUp);
    EXPECT_EQ(static_cast<uint8_t>(row(firstLine + c.listRows - 1)[Left + 42 - 1]), ScrollDown);
    EXPECT_EQ(pc.tk.settings.ListRows, c.listRows);
    EXPECT_TRUE(Shows(row(firstLine), Left + 2, 40, "Draw (...)"));
    // A changed file has its mark in the bottom border. Otherwise the three cells are compared
    // with those four columns further right, so the border has to run through without a mark.
    EXPECT_EQ(row(18).substr(Left + 4 - 1, 3), c.modified ? "(*)" : row(18).substr(Left + 8 - 1, 3));
    if (c.listTop == 5) {
      EXPECT_EQ(row(2).substr(Left + 2 - 1, 24), "Include-files of APP.BAS");
      EXPECT_TRUE(Shows(row(3), Left + 2, 40, c.firstInclude)) << "the first include file is chosen";
      EXPECT_FALSE(Shows(row(3), Left + 46, 12, "Main file")) << "the main program is in the editor";
    }
    EXPECT_EQ(pc.state.IdeKeystrokes, EscKeystroke);
    pc.ExpectAllBack();
  }
}

// Entries in alphabetical order: 1 Draw, 2 FNMax, 3 Plain, 4 Total.
TEST(MainWindow, GotoSearchesForTheDeclarationByItsKeywordAndName) {
  struct Case {
    const char* what;
    std::function<void(IdePopup&)> steps;
    const char* search;
  };
  // The list's caption is on window row 2 and its lines begin on the next, so procedure n is on
  // screen row firstLine + n - 1.
  const int firstLine = Top + 3;  // without the include chooser
  // The list opens on Draw, so each Down moves one procedure on. A double click is a click
  // followed at once by a press and release in the same place, and it acts like Enter; two quick
  // clicks on different lines only move the selection, from Draw to Plain in the last case, and
  // Enter is still needed.
  const Case cases[] = {
      // The keyword is the declaration's first word, whatever its case and whatever its comment names.
      {"Enter on a SUB whose comment names a FUNCTION", [](IdePopup& pc) { pc.Keys({KeyEnter}); }, "SUB Draw"},
      {"Enter on a DEF FN whose comment names a SUB", [](IdePopup& pc) { pc.Keys({KeyDown, KeyEnter}); }, "DEF FNMax"},
      {"Enter on a sub in small letters", [](IdePopup& pc) { pc.Keys({KeyDown, KeyDown, KeyEnter}); }, "SUB Plain"},
      {"Enter on a FUNCTION", [](IdePopup& pc) { pc.Keys({KeyDown, KeyDown, KeyDown, KeyEnter}); }, "FUNCTION Total"},
      {"Tab out of the list, then Enter on Goto", [](IdePopup& pc) { pc.Keys({KeyDown, KeyTab, KeyEnter}); },
       "DEF FNMax"},
      {"Goto's hot key", [](IdePopup& pc) { pc.Keys({KeyDown, KeyDown, Alt('g')}); }, "SUB Plain"},
      {"a double click on a line", [=](IdePopup& pc) { pc.user.Click(firstLine + 3, Left + 5).Press().Release(); },
       "FUNCTION Total"},
      {"a click on a line, at once one on another, then Enter",
       [=](IdePopup& pc) { pc.user.Click(firstLine, Left + 5).Click(firstLine + 2, Left + 5).Key(KeyEnter); },
       "SUB Plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdePopup pc;
    ASSERT_TRUE(pc.PopUpOver(MainFile));
    c.steps(pc);
    MainWindow(pc.popup);
    // The search text begins with the keyword in capitals even where the source has it in small
    // letters.
    EXPECT_EQ(pc.state.IdeKeystrokes, GotoKeys(c.search));
    pc.ExpectAllBack();
  }
}

TEST(MainWindow, EscAndCancelLeaveWithASingleEsc) {
  struct Case {
    const char* what;
    shell::Flag includeDisplay;
    Steps steps;
  };
  // Four Tabs lead from the list over Goto, Def... and Options to Cancel. Esc in the opened
  // chooser closes the whole window and not just the chooser, so no second Esc is queued there.
  const Case cases[] = {
      {"Esc in the procedure list", 0, [](IdePopup& pc) { pc.Keys({KeyEsc}); }},
      {"Esc in the opened include chooser", 1, [](IdePopup& pc) { pc.Keys({Alt('i'), KeyDown, KeyEsc}); }},
      {"Esc on a push button", 0, [](IdePopup& pc) { pc.Keys({KeyTab, KeyEsc}); }},
      {"Tab out of the list and on to Cancel", 0,
       [](IdePopup& pc) { pc.Keys({KeyTab, KeyTab, KeyTab, KeyTab, KeyEnter}); }},
      {"Cancel's hot key", 1, [](IdePopup& pc) { pc.Keys({KeyDown, Alt('c')}); }},
      {"a click on Cancel", 0, [](IdePopup& pc) { pc.user.Click(Top + 3 + 9, Left + 50); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLeftWithEsc(c.includeDisplay, c.steps);
  }
}

// The include list sorts as 1 the main program, 2 GONE.INC (found nowhere),
// 3 LIB.H (in the header directory), 4 MORE.INC (in the include directory),
// 5 UTIL.INC (beside the main program), 6 ZLIBRARY\GRAPHICS\SCREEN.INC (in a
// directory beside it, longer than its entry).
TEST(MainWindow, TheIncludeChooserLoadsTheChosenFileWithItsDirectory) {
  struct Case {
    const char* what;
    std::string_view editor;
    std::function<void(IdePopup&)> steps;
    std::string file;
  };
  // The opened chooser has the main program on this row, so entry n is on row firstLine + n - 1.
  const int firstLine = Top + 3;  // of the opened chooser
  // Over either file the chooser starts on entry 2, GONE.INC, so one Down reaches LIB.H and one Up
  // the main program. A file found in the header or include directory is loaded with that
  // directory in front, one found as written under the name in its $INCLUDE line, and the main
  // program under its full path.
  const Case cases[] = {
      {"a header", MainFile, [](IdePopup& pc) { pc.Keys({Alt('i'), KeyDown, KeyEnter}); }, "C:\\HDR\\LIB.H"},
      {"an include file of the include directory", MainFile,
       [](IdePopup& pc) { pc.Keys({Alt('i'), KeyDown, KeyDown, KeyEnter}); }, "C:\\INC\\MORE.INC"},
      {"an include file found as written", MainFile,
       [](IdePopup& pc) { pc.Keys({Alt('i'), KeyDown, KeyDown, KeyDown, KeyEnter}); }, "UTIL.INC"},
      {"a name longer than its entry, whole", MainFile,
       [](IdePopup& pc) { pc.Keys({Alt('i'), KeyDown, KeyDown, KeyDown, KeyDown, KeyEnter}); },
       "ZLIBRARY\\GRAPHICS\\SCREEN.INC"},
      {"a double click on a line", MainFile,
       [=](IdePopup& pc) {
         // The chooser has to be open before the click, since its lines lie over the procedure
         // list.
         pc.Keys({Alt('i')});
         pc.user.Click(firstLine + 2, Left + 5).Press().Release();
       },
       "C:\\HDR\\LIB.H"},
      {"a click on a line, at once one on another, then Enter", MainFile,
       [=](IdePopup& pc) {
         pc.Keys({Alt('i')});
         pc.user.Click(firstLine + 1, Left + 5).Click(firstLine + 3, Left + 5).Key(KeyEnter);
       },
       "C:\\INC\\MORE.INC"},
      {"the main program over an include file", IncludeFile,
       [](IdePopup& pc) { pc.Keys({Alt('i'), KeyUp, KeyEnter}); }, std::string(MainFile)},
      {"the Main file button", IncludeFile, [](IdePopup& pc) { pc.Keys({Alt('m')}); }, std::string(MainFile)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdePopup pc;
    pc.state.IncludeDisplay = 1;
    pc.state.HeaderDisplay = shell::True;
    ASSERT_TRUE(pc.PopUpOver(MainFile));
    if (c.editor != MainFile) {
      // The include list comes from the scan of a main program, so that scan runs first and the
      // include file is put in the editor afterwards. The second call also notes the screen
      // afresh, which ExpectAllBack needs.
      ASSERT_TRUE(pc.PopUpOver(c.editor));
    }
    c.steps(pc);
    MainWindow(pc.popup);
    EXPECT_EQ(pc.state.IdeKeystrokes, LoadKeys(c.file));
    // A load that succeeds makes no error signal.
    EXPECT_TRUE(pc.machine.speaker().TakeEvents().empty());
    pc.ExpectAllBack();
  }
}

TEST(MainWindow, TheMainFileButtonIsThereOnlyOverAnIncludeFile) {
  for (const std::string_view editor : {MainFile, IncludeFile}) {
    SCOPED_TRACE(editor);
    IdePopup pc;
    pc.state.IncludeDisplay = 1;
    ASSERT_TRUE(pc.PopUpOver(MainFile));
    // With the main program this repeats the first call; with the include file it changes the
    // editor and keeps the include list.
    ASSERT_TRUE(pc.PopUpOver(editor));
    std::vector<std::string> shown;
    pc.Capture(shown);
    pc.Keys({KeyEsc});
    MainWindow(pc.popup);
    ASSERT_EQ(shown.size(), 25u);
    // The button's caption is looked for on window row 3, beside the chooser's line.
    EXPECT_EQ(Shows(shown[Top + 3 - 1], Left + 46, 12, "Main file"), editor == IncludeFile);
    pc.ExpectAllBack();
  }
}

TEST(MainWindow, AFileFoundNowhereIsReportedAndTheWindowStays) {
  IdePopup pc;
  pc.state.IncludeDisplay = 1;
  ASSERT_TRUE(pc.PopUpOver(MainFile));
  std::vector<std::string> shown;
  // Enter without moving takes the entry the chooser starts on, GONE.INC, which is in none of the
  // directories.
  pc.Keys({Alt('i'), KeyEnter});
  pc.Capture(shown);
  // Enter closes the message and Esc the window. Had the window closed with the message, the Esc
  // would be left over and ExpectAllBack would fail.
  pc.Keys({KeyEnter, KeyEsc});
  MainWindow(pc.popup);
  EXPECT_EQ(pc.machine.speaker().TakeEvents(), ErrorSignal);
  EXPECT_TRUE(ScreenShows(shown, "Impossible to open file."));
  EXPECT_EQ(pc.state.IdeKeystrokes, EscKeystroke);
  pc.ExpectAllBack();
}

TEST(MainWindow, TheFileAlreadyInTheEditorOnlyBeepsAndFocusesTheChooser) {
  IdePopup pc;
  pc.state.IncludeDisplay = 1;
  pc.state.HeaderDisplay = shell::True;
  ASSERT_TRUE(pc.PopUpOver(MainFile));
  // The chooser runs again at once, from the main program down to LIB.H.
  pc.Keys({Alt('i'), KeyUp, KeyEnter, KeyDown, KeyDown, KeyEnter});
  MainWindow(pc.popup);
  // Exactly one signal, from the first Enter; the second one loads the file.
  EXPECT_EQ(pc.machine.speaker().TakeEvents(), ErrorSignal);
  EXPECT_EQ(pc.state.IdeKeystrokes, LoadKeys("C:\\HDR\\LIB.H"));
  pc.ExpectAllBack();
}

// Def... and Options open their windows over the main window, which goes on
// when they close: after the information window with the focus on the list
// again, so Down and Enter go to the procedure after the one shown.
TEST(MainWindow, DefAndOptionsOpenTheirWindowsAndComeBack) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    const char* shows;
    std::vector<uint16_t> then;
    std::string keystrokes;
  };
  // Esc closes the information window on FNMax, Down goes on to Plain and Enter searches for it.
  // With the focus left on the Def... button, these keys would not lead there.
  const std::vector<uint16_t> nextProcedure = {KeyEsc, KeyDown, KeyEnter};
  // One Esc for the options window and one for the main window.
  const std::vector<uint16_t> leave = {KeyEsc, KeyEsc};
  const Case cases[] = {
      {"Enter on Def...", {KeyDown, KeyTab, KeyTab, KeyEnter}, "Parameters: (a, b)", nextProcedure,
       GotoKeys("SUB Plain")},
      {"Def's hot key", {KeyDown, Alt('d')}, "Parameters: (a, b)", nextProcedure, GotoKeys("SUB Plain")},
      {"Enter on Options", {KeyTab, KeyTab, KeyTab, KeyEnter}, " OPTIONS ", leave, EscKeystroke},
      {"Options' hot key", {Alt('o')}, " OPTIONS ", leave, EscKeystroke},
      {"the start menu's Options", {KeyF12, Ch('o')}, " OPTIONS ", leave, EscKeystroke},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IdePopup pc;
    ASSERT_TRUE(pc.PopUpOver(MainFile));
    std::vector<std::string> shown;
    pc.Keys(c.keys);
    // Taken between the two sets of keys, while the second window is open.
    pc.Capture(shown);
    pc.Keys(c.then);
    MainWindow(pc.popup);
    EXPECT_TRUE(ScreenShows(shown, c.shows));
    EXPECT_EQ(pc.state.IdeKeystrokes, c.keystrokes);
    pc.ExpectAllBack();
  }
}

TEST(MainWindow, AnEmptyProcedureListGreysTheListGotoAndDef) {
  IdePopup pc;
  ASSERT_TRUE(pc.PopUpOver(EmptyFile));
  std::vector<std::string> shown;
  std::vector<uint8_t> caption, gotoButton;
  pc.Capture(shown);
  // One cell of the list's caption and one of the button are enough, as greying shows in the
  // colour alone.
  pc.CaptureAttrs(Top + 2, Left + 2, 1, caption);
  pc.CaptureAttrs(Top + 3, Left + 48, 1, gotoButton);
  // Goto's hot key does nothing; the focus waits on Options.
  pc.Keys({Alt('g'), Alt('d'), KeyEsc});
  MainWindow(pc.popup);
  ASSERT_EQ(shown.size(), 25u);
  EXPECT_TRUE(Shows(shown[Top + 3 - 1], Left + 2, 40, "(none)"));
  EXPECT_EQ(caption, std::vector<uint8_t>{pc.tk.settings.ButtonColour8});
  EXPECT_EQ(gotoButton, std::vector<uint8_t>{pc.tk.settings.ButtonColour4});
  EXPECT_EQ(pc.state.IdeKeystrokes, EscKeystroke);
  pc.ExpectAllBack();
}

// Before any main program was scanned the include list is empty: the
// chooser and the Main file button are greyed, Cancel still works.
TEST(MainWindow, WithoutAMainProgramTheIncludeChooserAndMainFileAreGreyed) {
  IdePopup pc;
  pc.state.IncludeDisplay = 1;
  // The include file is scanned without a main program before it, which leaves the include list
  // empty.
  ASSERT_TRUE(pc.PopUpOver(IncludeFile));
  ASSERT_EQ(pc.tables.includeCount(), 0);
  std::vector<std::string> shown;
  std::vector<uint8_t> caption, mainFile;
  pc.Capture(shown);
  pc.CaptureAttrs(Top + 2, Left + 2, 1, caption);
  pc.CaptureAttrs(Top + 3, Left + 48, 1, mainFile);
  // Tab comes first, then the hot keys of both greyed controls, which must pass without effect;
  // otherwise the keystrokes would load a file. Alt+C then leaves through Cancel.
  pc.Keys({KeyTab, Alt('i'), Alt('m'), Alt('c')});
  MainWindow(pc.popup);
  ASSERT_EQ(shown.size(), 25u);
  // Without a main program there is no name to put after "Include-files", so dots take its place.
  EXPECT_EQ(shown[Top + 2 - 1].substr(Left + 2 - 1, 17), "Include-files ...");
  EXPECT_EQ(caption, std::vector<uint8_t>{pc.tk.settings.ButtonColour8});
  EXPECT_EQ(mainFile, std::vector<uint8_t>{pc.tk.settings.ButtonColour4});
  EXPECT_EQ(pc.state.IdeKeystrokes, EscKeystroke);
  pc.ExpectAllBack();
}

TEST(MainWindow, ASingleClickOnTheMenuBoxOpensTheStartMenuUnderIt) {
  IdePopup pc;
  ASSERT_TRUE(pc.PopUpOver(MainFile));
  std::vector<std::string> menu, after;
  // The wait lets the click count as a single one; a second press right behind it would make a
  // double click, which goes back to the IDE.
  pc.user.Click(Top, Left + 2).Wait(Pause);
  pc.Capture(menu);
  // This Esc closes only the menu; the window needs the next one.
  pc.Keys({KeyEsc});
  pc.Capture(after);
  pc.Keys({KeyEsc});
  MainWindow(pc.popup);
  ASSERT_EQ(menu.size(), 25u);
  EXPECT_EQ(menu[Top + 2 - 1].substr(Left + 3 - 1, 12), "About Korvex");
  ASSERT_EQ(after.size(), 25u);
  EXPECT_FALSE(Shows(after[Top + 2 - 1], Left, 20, "About")) << "the menu closed, the window stayed";
  EXPECT_EQ(pc.state.IdeKeystrokes, EscKeystroke);
  pc.ExpectAllBack();
}

// The cases that stay in the window end with an Esc of their own, which the
// window must then take.
TEST(MainWindow, TheMenuBoxAndTheStartMenuGoBackToTheIdeOrToTheWindow) {
  struct Case {
    const char* what;
    std::function<void(TestUser&)> steps;
  };
  // The menu opens on its about entry, with Options and Go to PowerBASIC below it. Esc acts by the
  // entry it is pressed on: on Go to PowerBASIC, two Downs further, it leaves the window as well,
  // while on the first entry it only closes the menu, so that case needs a second Esc.
  const Case cases[] = {
      {"a double click on the menu box", [](TestUser& u) { u.Click(Top, Left + 2).Press().Release(); }},
      {"F12, then Go to PowerBASIC", [](TestUser& u) { u.Key(KeyF12).Key(Ch('g')); }},
      {"F12, then Esc on Go to PowerBASIC", [](TestUser& u) { u.Key(KeyF12).Key(KeyDown).Key(KeyDown).Key(KeyEsc); }},
      {"a click on the menu box, then Go to PowerBASIC",
       [](TestUser& u) { u.Click(Top, Left + 2).Wait(Pause).Key(Ch('g')); }},
      {"F12, then Esc at once", [](TestUser& u) { u.Key(KeyF12).Key(KeyEsc).Key(KeyEsc); }},
      {"F12, then Cancel", [](TestUser& u) { u.Key(KeyF12).Key(Ch('c')).Key(KeyEsc); }},
      {"F12, then the about box", [](TestUser& u) { u.Key(KeyF12).Key(KeyEnter).Key(KeyEnter).Key(KeyEsc); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLeftWithEsc(0, [&](IdePopup& pc) { c.steps(pc.user); });
  }
}

// A press right after a single click is a click of its own: the drag of the
// window, or a click on the start menu the single click opened.
TEST(MainWindow, APressRightAfterASingleClickActsOnWhatIsThen) {
  IdePopup pc;
  ASSERT_TRUE(pc.PopUpOver(MainFile));
  const int firstLine = Top + 3;
  // The click chooses procedure 2. The press that follows without a pause is in another place, so
  // it starts a drag, which moves the window three rows down and five columns right.
  pc.user.Click(firstLine + 1, Left + 5).Move(Top, Left + 20).Press().Move(Top + 3, Left + 25).Release();
  std::vector<std::string> about;
  // Both clicks reckon with the moved window: the first on its menu box at column Left + 5 + 2,
  // the second on the first entry of the menu, two rows lower.
  pc.user.Click(Top + 3, Left + 5 + 2).Click(Top + 3 + 2, Left + 5 + 5);
  pc.Capture(about);
  // Enter closes the about box and Esc the main window.
  pc.Keys({KeyEnter, KeyEsc});
  MainWindow(pc.popup);
  EXPECT_EQ(pc.popup.MainTop, Top + 3);
  EXPECT_EQ(pc.popup.MainLeft, Left + 5);
  EXPECT_EQ(pc.popup.ProcSelection, 2);
  EXPECT_TRUE(ScreenShows(about, " ABOUT ")) << "the menu's first item was clicked";
  EXPECT_EQ(pc.state.IdeKeystrokes, EscKeystroke);
  pc.ExpectAllBack();
}

TEST(MainWindow, ReopensWhereItWasDraggedWithItsSelectionsAfresh) {
  IdePopup pc;
  pc.state.IncludeDisplay = 1;
  pc.state.HeaderDisplay = shell::True;
  ASSERT_TRUE(pc.PopUpOver(MainFile));
  // Grabbed on the top border and let go three rows lower, five columns right.
  pc.Keys({KeyDown});
  pc.user.Move(Top, Left + 20).Press().Move(Top + 3, Left + 25).Release();
  pc.Keys({KeyTab, Alt('i'), KeyDown, KeyTab, KeyEsc});
  MainWindow(pc.popup);
  EXPECT_EQ(pc.popup.MainTop, Top + 3);
  EXPECT_EQ(pc.popup.MainLeft, Left + 5);
  EXPECT_EQ(pc.popup.ProcSelection, 2);
  EXPECT_EQ(pc.popup.IncludeSelection, 3);
  pc.ExpectAllBack();

  // The same Popup is used again, so the place from the drag is still in MainTop and MainLeft,
  // while the selections of 2 and 3 must not carry over.
  ASSERT_TRUE(pc.PopUpOver(MainFile));
  std::vector<std::string> shown;
  pc.Capture(shown);
  // Enter at once searches for whatever the list opens on, which shows the selection without
  // moving it.
  pc.Keys({KeyEnter});
  MainWindow(pc.popup);
  ASSERT_EQ(shown.size(), 25u);
  // The menu box has moved with the window, three rows down and five columns right.
  EXPECT_EQ(shown[Top + 3 - 1].substr(Left + 5, 3), "[\xF0]");
  EXPECT_EQ(shown[Top + 3 + 2 - 1].substr(Left + 5 + 2 - 1, 24), "Include-files of APP.BAS");
  EXPECT_EQ(pc.state.IdeKeystrokes, GotoKeys("SUB Draw")) << "the first procedure again";
  pc.ExpectAllBack();
}

}  // namespace
}  // namespace popup
