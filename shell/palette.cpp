/*
 * Passes one number to windows and menus, then overwrites single attribute bytes in the shared
 * settings for palettes 4 and 5; with other numbers, 0 included, nothing more is changed here.
 */
#include "shell/palette.h"

namespace shell {

void ApplyPalette(toolkit::Toolkit& tk, int n) {
  tk.windows.SetPalette(n);
  tk.menus.MenuPalette(n);
  toolkit::Settings& s = tk.settings;
  if (n == WindowsPalette) {
    s.MenuColour3 = s.MenuColour7 = 0xF0;
    s.MenuColour4 = s.MenuColour9 = 0xF2;
    s.MenuColour8 = 0xF8;
    s.WindowColour = 0x7F;
    s.TitleColour = 0x3F;
    s.ButtonColour1 = 0x3F;
    s.ButtonColour2 = 0x3E;
    s.ButtonColour3 = 0x3F;
    s.MsgTitleColour = 0x3F;
  } else if (n == MonochromePalette) {
    s.ButtonColour1 = 0x87;
    s.ButtonColour2 = 0x8F;
    s.ButtonColour3 = 0x8F;
  }
}

}  // namespace shell
