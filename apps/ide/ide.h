// PB, the BASIC IDE of this PC: a small editor for BASIC sources that shows
// the screen and takes the keys the browser relies on (see layout.h for
// the screen). "PB [file]" edits the file, relative to the current DOS
// directory; a name that does not exist starts a new, empty one.
#pragma once

#include <memory>

#include "platform/dos/dos.h"

namespace apps {

// PB, as PB.EXE on a real PC runs it.
std::unique_ptr<dos::Program> NewIde();
// The program registered as PB.EXE on the model: PB, with the image file
// the model's drive shows for it.
dos::ProgramEntry IdeEntry();

}  // namespace apps
