// The program's colours: a palette of the colour scheme and the menus, with
// this program's own corrections to two of them.
#pragma once

#include "toolkit/toolkit.h"

namespace shell {

constexpr int WindowsPalette = 4;
constexpr int MonochromePalette = 5;

// Selects palette n in the colour scheme and the menu colours, then puts this
// program's own colours over a few of palettes 4 and 5.
void ApplyPalette(toolkit::Toolkit& tk, int n);

}  // namespace shell
