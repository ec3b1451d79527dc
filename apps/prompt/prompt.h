// COMMAND, the DOS prompt: reads command lines and carries them out, and
// starts the programs they name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace apps {

// The program registered as COMMAND.COM.
dos::ProgramEntry CommandEntry();

// A prompt that types the start commands first, one after the other, then
// reads lines until EXIT.
std::unique_ptr<dos::Program> MakeCommand(std::vector<std::string> startCommands);

// The prompt text for a PROMPT setting ($P path, $G >, $L <, $B |, $Q =, $N drive, $$ $, $_ new line).
std::string ExpandPrompt(std::string_view format, const dos::Drives& drives);

// A directory entry as DIR lists it: name, extension, size or <DIR>, date
// and time ("APP      BAS       712 07-06-98  10:15a").
std::string DirLine(const dos::FoundEntry& entry);

}  // namespace apps
