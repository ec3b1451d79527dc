// The information window: the details of the procedure chosen in the main
// window (its parameters as written, its kind, its default variable class
// and its accessibility), centred on the screen until the user closes it.
#pragma once

#include "popup/popup.h"

namespace popup {

// Shows ProcedureList entry ProcSelection until Enter (on Ok or anywhere in
// the window), Esc or a click on the close box.
void InfoWindow(Popup& p);

}  // namespace popup
