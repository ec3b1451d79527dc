#include "popup/start_menu.h"

#include <string>
#include <string_view>

#include "popup/options.h"
#include "services/keyboard.h"
#include "shell/state.h"

namespace popup {
namespace {

// The menu in the pop-up menus' notation: one level, no title.
constexpr std::string_view StartMenuText =
    "{dh[]^About Korvex:-:^Options:^Go to PowerBASIC:^Cancel             Esc:}";

constexpr int AboutHeight = 13, AboutWidth = 40;
constexpr int AboutShadow = 4;  // narrow, on the right
constexpr std::string_view AboutTitle = " ABOUT ";
constexpr std::string_view ProgramName = "Korvex";
constexpr std::string_view CreditLine = "Idea and design: the Korvex team";
constexpr int NameRow = 2, VersionRow = 4, SignatureRow = 5, CreditRow = 7;
constexpr int OkRow = 10, OkColumn = 16;

}  // namespace

void StartMenu(Popup& popup) {
  toolkit::Toolkit& tk = popup.tk;
  // The menu writes its state into its text, so each opening starts from a fresh one.
  std::string text(StartMenuText);
  if (!popup.menuResults.empty()) popup.menuResults[0] = 0;
  for (;;) {
    const int item = tk.menus.PopMenu(popup.MainTop + 1, popup.MainLeft + 1, text);
    const uint16_t key = tk.lib.keys.LastKey();
    if (item == 0 || key == services::KeyEsc) break;
    if (key != services::KeyEnter) continue;  // the menu has done what the key asked: show it again
    tk.menus.MenuClose(-1);
    if (item == AboutItem) AboutBox(popup);
    if (item == OptionsItem) OptionsDialog(popup);
    return;
  }
  tk.menus.MenuClose(-1);
}

void AboutBox(Popup& popup) {
  toolkit::Toolkit& tk = popup.tk;
  tk.settings.ShadowStyle = AboutShadow;
  if (tk.dialogs.DialogOpen(popup.AboutTop, popup.AboutLeft, AboutHeight, AboutWidth, AboutTitle, 1) != 0) {
    tk.windows.WinColour(tk.settings.ButtonColour5);
    tk.windows.WinCentre(NameRow, ProgramName);
    tk.windows.WinCentre(VersionRow, "Version " + std::string(shell::VersionText));
    tk.windows.WinCentre(SignatureRow, shell::SignatureText);
    tk.windows.WinCentre(CreditRow, CreditLine);
    tk.dialogs.DialogButton(OkRow, OkColumn, "  ^Ok  ");
    // Ok has the focus and waits: whatever ends the step closes the box.
    tk.dialogs.DialogRun();
  }
  tk.dialogs.DialogClose();
}

}  // namespace popup
