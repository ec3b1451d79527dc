// The options dialog: while the program is resident, the user switches the
// listing of include files and library headers, sets the directories they
// are looked for in, the order of the procedure list and the palette. The
// working settings change until the program is removed or started again;
// nothing is stored. The next scan uses the new display, directory and
// order settings; the palette applies as the dialog closes.
#pragma once

#include "popup/popup.h"

namespace popup {

// Runs the dialog until Ok, Cancel or Esc; Cancel and Esc give every setting
// back its value at the opening. Each directory left non-empty is checked
// whenever a control is left (and on Ok and Cancel): one that does not
// exist is reported under the message title "Error", which stays, and the
// field gets back its opening value and the focus.
void OptionsDialog(Popup& p);

}  // namespace popup
