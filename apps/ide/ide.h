// PB, the BASIC IDE of this PC: a small editor for BASIC sources that shows
// the screen and takes the keys the browser relies on (see layout.h for
// the screen). "PB [file]" edits the file, relative to the current DOS
// directory; a name that does not exist starts a new, empty one.
#pragma once

#include "platform/dos/dos.h"

namespace apps {

// The program registered as PB.EXE.
dos::ProgramEntry IdeEntry();

}  // namespace apps
