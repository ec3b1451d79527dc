// COMMAND, the DOS prompt: reads command lines and carries them out.
#pragma once

#include <span>
#include <string>

#include "platform/dos/dos.h"

namespace apps {

// Runs until EXIT and answers the exit code. The start commands are typed
// at the prompt first, one after the other.
int RunPrompt(dos::Dos& dos, std::span<const std::string> startCommands);

// The prompt text for a PROMPT setting ($P path, $G >, $L <, $B |, $Q =, $N drive, $$ $, $_ new line).
std::string ExpandPrompt(std::string_view format, const dos::Drives& drives);

}  // namespace apps
