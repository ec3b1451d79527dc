#include "popup/main_window.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "platform/pc/cp437.h"
#include "popup/info_window.h"
#include "popup/options.h"
#include "popup/start_menu.h"
#include "services/keyboard.h"
#include "shell/errors.h"
#include "shell/ide_interface.h"

namespace popup {
namespace {

constexpr int Height = 19, Width = 60;
constexpr std::string_view Title = " Korvex ";
constexpr int MenuBoxColumn = 2;  // the close box's middle cell
constexpr std::string_view MenuBoxChar = "\xF0";  // ≡
constexpr int MarkerPlacement = 4;  // on the bottom border from column 4

// The procedure list's caption row, with and without the include chooser above it.
constexpr int ListTopBelowIncludes = 5, ListTopAlone = 2;
constexpr int ListRowsBelowIncludes = 12, ListRowsAlone = 15;
constexpr int ListColumn = 2, ListWidth = 40;
constexpr int ButtonColumn = 46, ButtonSpacing = 3;
constexpr int IncludeCaptionRow = 2, IncludeListRow = 3;
constexpr int MainProgramColumn = 16;  // "of" and the main program's name, over the caption's dots
constexpr size_t MainProgramName = 14;  // where the name starts in entry 1, after "Mainprogram " and the drive
constexpr int MainProgramEntry = 1, FirstInclude = 2;  // of the include list

// The controls by number, in the order they are added.
enum Control : int {
  ProcedureChooser = 1,
  GotoButton,
  DefButton,
  OptionsButton,
  CancelButton,
  IncludeChooser,
  MainFileButton,
};

bool ShowsIncludes(const shell::State& state) { return state.IncludeDisplay != 0 || state.HeaderDisplay != 0; }

void AddIncludeChooser(Popup& popup) {
  toolkit::Toolkit& tk = popup.tk;
  const analysis::Tables& tables = popup.tables;
  tk.dialogs.DialogList(IncludeCaptionRow, ListColumn, "^Include-files ...", IncludeListRow, ListColumn, ListWidth,
                        tables.includeList(), popup.IncludeSelection, 1);
  // Until a main program has been scanned there is no file to choose, and
  // no main file to load.
  const int mainProgram = tables.includeCount() != 0 ? 1 : 0;
  tk.dialogs.DialogEnable(IncludeChooser, mainProgram);
  if (mainProgram != 0) {
    const std::string_view entry = tables.include(MainProgramEntry);
    tk.lib.screen.PrintAt(popup.MainTop + IncludeCaptionRow, popup.MainLeft + MainProgramColumn,
                          "of " + std::string(entry.substr(std::min(MainProgramName, entry.size()))),
                          tk.settings.ButtonColour5);
  }
  if (popup.state.EditorFileName != tables.mainFileName()) {
    tk.dialogs.DialogButton(IncludeListRow, ButtonColumn, "^Main file");
    tk.dialogs.DialogEnable(MainFileButton, mainProgram);
  }
}

void AddControls(Popup& popup) {
  toolkit::Toolkit& tk = popup.tk;
  const bool includes = ShowsIncludes(popup.state);
  const int listTop = includes ? ListTopBelowIncludes : ListTopAlone;
  tk.dialogs.DialogList(listTop, ListColumn, "^Functions", listTop + 1, ListColumn, ListWidth,
                        popup.tables.procedureList(), popup.ProcSelection, 0);
  tk.windows.WindowTitle(MarkerPlacement, popup.state.EditorMarker, tk.settings.WindowColour);
  // Framed buttons are three rows high and start a row lower.
  int row = listTop + 1 + (tk.settings.Buttons3D != 0 ? 1 : 0);
  for (const std::string_view caption : {" ^Goto    ", " ^Def...  ", " ^Options ", " ^Cancel  "}) {
    tk.dialogs.DialogButton(row, ButtonColumn, caption);
    row += ButtonSpacing;
  }
  if (includes) AddIncludeChooser(popup);
  const int procedures = popup.tables.procedureCount() != 0 ? 1 : 0;
  for (const int n : {ProcedureChooser, GotoButton, DefButton}) tk.dialogs.DialogEnable(n, procedures);
}

// The IDE's search for the declaration: the first word of a declaration
// of its kind (SUB, FUNCTION, or DEF of a DEF FN) in capitals, a blank and
// the name from the display field. Words further on, in a comment say, do
// not count.
std::string SearchText(std::string_view entry, analysis::ItemKind kind) {
  return std::string(analysis::KindOf(kind).word) + " " + analysis::ProcedureName(entry);
}

// Leaves the keys that load the chosen file into the IDE and answers true;
// a file found nowhere, or the one already in the editor, gives the error
// signal instead and the window stays.
bool LoadFile(Popup& popup, bool mainFileButton) {
  toolkit::Toolkit& tk = popup.tk;
  const analysis::Tables& tables = popup.tables;
  const shell::State& state = popup.state;
  pc::Machine& machine = tk.lib.screen.machine();
  std::string file;
  if (mainFileButton || popup.IncludeSelection == MainProgramEntry) {
    file = tables.mainFileName();
  } else {
    // The whole name, not the entry's 22 columns, without its trailing blanks.
    file = pc::TrimRight(tables.includeName(popup.IncludeSelection));
    switch (tables.includeState(popup.IncludeSelection)) {
      case analysis::IncludeNotFound:
        shell::ErrorBeep(machine);
        tk.msgbox.MsgOk("", analysis::OpenFailedText);
        return false;
      case analysis::IncludeInDirectory:
        file = (analysis::IsHeaderName(file) ? state.HeaderDirectory : state.IncludeDirectory) + file;
        break;
      default: break;
    }
  }
  if (file == state.EditorFileName) {
    tk.dialogs.DialogFocus(IncludeChooser);
    shell::ErrorBeep(machine);
    return false;
  }
  popup.state.IdeKeystrokes = shell::LoadKeystrokes(file);
  return true;
}

// The start menu over the window: true when it ended on "Go to PowerBASIC".
bool StartMenuLeaves(Popup& popup) {
  StartMenu(popup);
  return !popup.menuResults.empty() && popup.menuResults[0] == GoToIdeItem;
}

// Enter on control n, or from the list that control n runs: true when the window is to close.
bool Choose(Popup& popup, int n) {
  // A list left by Tab or a cursor key hands on Enter too; only its own Enter chooses.
  const bool listEnter = popup.tk.settings.DialogKey == services::KeyEnter;
  if (n == GotoButton || (n == ProcedureChooser && listEnter)) {
    const int number = popup.ProcSelection;
    popup.state.IdeKeystrokes =
        shell::GotoKeystrokes(SearchText(popup.tables.procedure(number), popup.tables.procedureKind(number)));
    return true;
  }
  if (n == MainFileButton || (n == IncludeChooser && listEnter)) return LoadFile(popup, n == MainFileButton);
  switch (n) {
    case DefButton:
      InfoWindow(popup);
      popup.tk.dialogs.DialogFocus(ProcedureChooser);
      return false;
    case OptionsButton: OptionsDialog(popup); return false;
    default: return n == CancelButton;
  }
}

// One dialog step and what the key that ended it asks for: true when the window is to close.
bool Step(Popup& popup) {
  toolkit::Toolkit& tk = popup.tk;
  const int n = tk.dialogs.DialogRun();
  switch (tk.lib.keys.LastKey()) {
    case services::KeyEsc:
      // An Esc from a click came from the menu box: a double click leaves, a single one opens the menu.
      if (tk.lib.input.ZoneClicked() == 0 || tk.lib.input.DoubleClick() != 0) return true;
      return StartMenuLeaves(popup);
    case services::KeyF12: return StartMenuLeaves(popup);
    case services::KeyEnter: return Choose(popup, n);
    default: return false;  // the dialog has done what the key asked
  }
}

}  // namespace

void MainWindow(Popup& popup) {
  toolkit::Toolkit& tk = popup.tk;
  popup.state.RemoveRequested = shell::False;
  tk.settings.ShadowStyle = 0;
  tk.settings.ListRows = ShowsIncludes(popup.state) ? ListRowsBelowIncludes : ListRowsAlone;
  popup.ProcSelection = 1;
  popup.IncludeSelection = FirstInclude;
  const bool opened = tk.dialogs.DialogOpen(popup.MainTop, popup.MainLeft, Height, Width, Title, 1) != 0;
  if (opened) {
    tk.lib.screen.PrintChars(popup.MainTop, popup.MainLeft + MenuBoxColumn, MenuBoxChar);
    AddControls(popup);
  }
  popup.state.IdeKeystrokes = shell::LeaveKeystrokes();
  while (opened && !Step(popup)) {
  }
  tk.dialogs.DialogClose();
}

}  // namespace popup
