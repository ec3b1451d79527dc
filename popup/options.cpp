#include "popup/options.h"

#include <cstdint>
#include <string>

#include "platform/pc/cp437.h"
#include "services/keyboard.h"
#include "shell/errors.h"
#include "shell/palette.h"

namespace popup {
namespace {

constexpr int Height = 19;
constexpr int Width = 48;
constexpr int NarrowShadowRight = 4;
constexpr int VisibleFieldWidth = 42;
constexpr int DirectoryWidth = 65;
constexpr uint8_t InnerBoxColour = 0x71;
constexpr int SingleLine = 1;

// The controls in the order they are added, which numbers them.
enum Control : int {
  IncludeBox = 1,
  HeaderBox,
  IncludeField,
  HeaderField,
  SortingGroup,
  PaletteGroup,
  OkButton,
  CancelButton,
};

// The check groups hold a bit mask and the sorting group a 1-based choice,
// so a stored -1 shows ticked and becomes 1, and the order is 1 or 2 while
// the dialog runs.
void ReduceForControls(shell::State& s) {
  s.IncludeDisplay &= 1;
  s.HeaderDisplay &= 1;
  s.SortOrder = static_cast<int16_t>((s.SortOrder & 1) + 1);
}

void AddControls(toolkit::Dialogs& d, shell::State& s) {
  d.DialogCheck(2, 3, "$^INCLUDE-files:", 3, 3, "Display   ", s.IncludeDisplay);
  d.DialogCheck(2, 28, "^Libray-headers:", 3, 28, "Display    ", s.HeaderDisplay);
  d.DialogInput(5, 3, "$INCLUDE-^Directory:", 6, 3, DirectoryWidth, s.IncludeDirectory);
  d.DialogInput(8, 3, "^Headers-Directory:", 9, 3, DirectoryWidth, s.HeaderDirectory);
  d.DialogRadio(11, 25, "^Sorting:", 12, 25, "^Alphabetical:^Logic", s.SortOrder);
  d.DialogRadio(11, 3, "^Palette:", 12, 3, "^Standard:^Blue:^Purple:^Windows:^Monochrome", s.PaletteNumber);
  d.DialogButton(16, 23, "   ^Ok   ");
  d.DialogButton(16, 35, " ^Cancel ");
}

// A directory field that is not empty gets its upper case and a trailing
// "\". One that does not exist is reported and gets back its value from the
// opening of the dialog and the focus.
void CheckDirectory(Popup& p, std::string& directory, Control field) {
  if (directory.empty()) return;
  directory = pc::AsciiUpperCase(directory);
  if (directory.back() != '\\') directory += '\\';
  if (p.files.DirExists(directory) != 0) return;
  toolkit::Toolkit& tk = p.tk;
  tk.settings.MsgTitle = "Error";
  tk.msgbox.MsgOk("Unknown directory: ", directory);
  tk.dialogs.DialogRestoreValues(field);
  tk.dialogs.DialogFocus(field);
  shell::ErrorBeep(tk.lib.screen.machine());
}

// Runs steps until the dialog is to close, with every value restored when
// it closes by Esc or Cancel.
void RunSteps(Popup& p) {
  toolkit::Dialogs& dialogs = p.tk.dialogs;
  services::Keys& keys = p.tk.lib.keys;
  shell::State& s = p.state;
  // Ticking or clearing a Display item greys or ungreys its directory field
  // while the dialog still waits for the next key.
  const auto greyDirectories = [&] {
    dialogs.DialogEnable(IncludeField, s.IncludeDisplay);
    dialogs.DialogEnable(HeaderField, s.HeaderDisplay);
  };
  for (;;) {
    keys.SetIdleHook(greyDirectories);
    const int focused = dialogs.DialogRun();
    const uint16_t key = keys.LastKey();
    keys.SetIdleHook({});
    if (key == services::KeyEsc) break;
    // Enter also ends a step that left a control by Tab, Shift-Tab or a
    // cursor key, so the directories are checked whenever a control is left.
    if (key != services::KeyEnter) continue;
    CheckDirectory(p, s.IncludeDirectory, IncludeField);
    CheckDirectory(p, s.HeaderDirectory, HeaderField);
    if (focused == OkButton) return;
    if (focused == CancelButton) break;
  }
  dialogs.DialogRestoreValues(-1);
}

}  // namespace

// MainFileName is left alone: a changed directory takes effect at the next
// scan of the main program, and the main window keeps a Main file button
// that names a file.
void OptionsDialog(Popup& p) {
  toolkit::Toolkit& tk = p.tk;
  shell::State& s = p.state;
  ReduceForControls(s);
  tk.settings.FieldWidthMax = VisibleFieldWidth;
  tk.settings.ShadowStyle = NarrowShadowRight;
  int16_t top = 0, left = 0;  // centred at every opening
  if (tk.dialogs.DialogOpen(top, left, Height, Width, " OPTIONS ", 1) != 0) {
    tk.windows.DrawBox(top + 1, left + 1, 10, Width - 2, InnerBoxColour, SingleLine, 0, 0);
    AddControls(tk.dialogs, s);
    tk.dialogs.DialogSaveValues();
  }
  // A dialog that could not open answers its first step with Esc.
  RunSteps(p);
  s.SortOrder = static_cast<int16_t>(s.SortOrder - 1);
  tk.dialogs.DialogClose();
  shell::ApplyPalette(tk, s.PaletteNumber);
}

}  // namespace popup
