#include "shell/ide_screen.h"

#include "shell/errors.h"
#include "shell/ide_interface.h"

namespace shell {
namespace {

// Column 17 of the first row from row 3 down that begins with a bottom-left
// corner, or of the last row when none does.
char ModifiedMark(services::Screen& screen) {
  const int rows = screen.ScreenRows();
  std::string text;
  for (int row = IdeBorderFirstRow; row <= rows; ++row) {
    text = screen.ScreenRead(row, 1, IdeBorderReadWidth);
    if (!text.empty() && IdeBorderCorners.find(text[0]) != std::string_view::npos) break;
  }
  return text.size() >= IdeModifiedColumn ? text[IdeModifiedColumn - 1] : '\0';
}

}  // namespace

int CheckIdeScreen(toolkit::Toolkit& tk, State& state) {
  services::Screen& screen = tk.lib.screen;
  tk.windows.SetDragLimits(2, screen.ScreenRows() - 1);
  const char mark = ModifiedMark(screen);
  if (screen.ScreenRead(IdeMenuBarRow, 1, static_cast<int>(IdeMenuBarSignature.size())) != IdeMenuBarSignature) {
    ErrorBeep(screen.machine());
    if (tk.msgbox.YesNoCancel(NotTheIdeTitle, NotTheIdeLine, QuitQuestion) == toolkit::AnswerYes) {
      state.RemoveRequested = True;
    }
    return 0;
  }
  state.SetEditorFacts(TitleFileName(screen.ScreenRead(IdeTitleRow, IdeTitleColumn, IdeTitleWidth)),
                       mark == IdeUnchangedMark ? False : True);
  return -1;
}

}  // namespace shell
