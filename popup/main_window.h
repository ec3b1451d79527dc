// The main pop-up window: the procedure list of the file in the IDE's
// editor and, with include or header display on, the include chooser of its
// main program, with the buttons beside them. What it does to the IDE it
// leaves as keystrokes in IdeKeystrokes: the search for a declaration
// (Goto), the loading of a file, or a single Esc for every other way out.
#pragma once

#include "popup/popup.h"

namespace popup {

// Opens the window at its last place, runs it until the user leaves it and
// closes it. The selections start afresh at each opening.
void MainWindow(Popup& popup);

}  // namespace popup
