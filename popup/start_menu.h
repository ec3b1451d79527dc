// The main window's system menu, under its menu box: the about box, the
// options dialog, a way back to the IDE and a way to close the menu; and
// the about box, which the first pop-up also shows by itself.
#pragma once

#include <cstdint>

#include "popup/popup.h"

namespace popup {

// The start menu's items as the menu numbers them; item 2 is a separator.
constexpr int16_t AboutItem = 1;
constexpr int16_t OptionsItem = 3;
constexpr int16_t GoToIdeItem = 4;
constexpr int16_t CancelItem = 5;

// Shows the menu under the main window's menu box until Esc or Enter ends
// it, then acts on the item chosen. The item it ended on, Esc or not, stays
// in element 1 of the menu results; 0 when the menu could not be shown.
void StartMenu(Popup& popup);

// The program's name, version and credits in a box that reopens where it
// was last; any key but Tab and Shift-Tab, or a click on Ok or the close
// box, closes it.
void AboutBox(Popup& popup);

}  // namespace popup
