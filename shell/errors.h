// The program's two error reactions: the two-tone error signal, and the end
// of the program for an error on its command line.
#pragma once

#include <string_view>

#include "platform/dos/dos.h"
#include "platform/pc/machine.h"

namespace shell {

// 750 Hz, then 600 Hz, a quarter tick each. The tick counter is the only
// clock the program has, so each tone lasts until the counter moves on; the
// wait goes through the PC's idle.
void ErrorBeep(pc::Machine& machine);

// Prints "Syntax error: " and the text on standard output and sounds the
// standard beep. The program ends with the status answered: error level 1.
[[nodiscard]] dos::ExitStatus SyntaxError(dos::Dos& dos, std::string_view text);

}  // namespace shell
