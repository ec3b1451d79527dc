#include "popup/info_window.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "analysis/details.h"
#include "services/keyboard.h"

namespace popup {
namespace {

constexpr int Height = 11;
constexpr int LeastWidth = 55;
constexpr int MostWidth = 78;
constexpr int NarrowShadowRight = 4;
constexpr int TitleRowPlacement = 7;  // a painted bar on the first interior row

// Wide enough for the parameter line and a margin of three on either side.
int WindowWidth(const analysis::DetailLines& details) {
  return std::clamp(static_cast<int>(details.parameters.size()) + 6, LeastWidth, MostWidth);
}

void DrawDetails(toolkit::Toolkit& tk, std::string_view entry, const analysis::DetailLines& details, int16_t top,
                 int16_t left) {
  toolkit::Windows& windows = tk.windows;
  windows.WinColour(tk.settings.ButtonColour5);
  windows.WindowTitle(TitleRowPlacement, "", tk.settings.ChoiceColour6);
  tk.lib.screen.PrintField(top + 1, left + 2, entry, 1, static_cast<int>(analysis::DisplayWidth),
                           tk.settings.ChoiceColour6);
  windows.WinPrint(3, 2, details.parameters);
  windows.WinPrint(4, 13, details.overflow);
  windows.WinPrint(6, 2, details.type);
  windows.WinPrint(7, 2, details.variables);
  windows.WinPrint(8, 2, details.access);
}

}  // namespace

void InfoWindow(Popup& p) {
  toolkit::Toolkit& tk = p.tk;
  const std::string_view entry = p.tables.procedure(p.ProcSelection);
  const analysis::DetailLines details = analysis::ProcedureDetails(entry, p.tables.procedureKind(p.ProcSelection));
  const int width = WindowWidth(details);

  tk.settings.ShadowStyle = NarrowShadowRight;
  // Centred at every opening, wherever the main window was dragged.
  int16_t top = 0, left = 0;
  if (tk.dialogs.DialogOpen(top, left, Height, width, " INFORMATION ", 1) != 0) {
    DrawDetails(tk, entry, details, top, left);
    tk.dialogs.DialogButton(8, width - 15, "   ^Ok   ");
  }
  // A dialog that could not open answers its first step with Esc.
  for (;;) {
    tk.dialogs.DialogRun();
    const uint16_t key = tk.lib.keys.LastKey();
    if (key == services::KeyEsc || key == services::KeyEnter) break;
  }
  tk.dialogs.DialogClose();
}

}  // namespace popup
