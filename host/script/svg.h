// The screen as an SVG picture: each cell's background and character in its
// colours, code page 437 as Unicode in a monospace font, and the cursor.
#pragma once

#include <string>

#include "platform/pc/machine.h"

namespace host {

std::string ScreenSvg(pc::Machine& machine);

}  // namespace host
