// COMMAND, the DOS prompt: reads command lines and carries them out, and
// starts the programs they name.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/resident/popup_service.h"

namespace apps {

// The program registered as COMMAND.COM. MEM asks the pop-up service.
dos::ProgramEntry CommandEntry(const resident::PopupService& popup);

// A prompt that types the start commands first, one after the other, then
// reads lines until EXIT.
std::unique_ptr<dos::Program> MakeCommand(std::vector<std::string> startCommands, const resident::PopupService& popup);

// The prompt text for a PROMPT setting ($P path, $G >, $L <, $B |, $Q =, $N drive, $$ $, $_ new line).
std::string ExpandPrompt(std::string_view format, const dos::Drives& drives);

// A directory entry as DIR lists it: name, extension, size or <DIR>, date
// and time ("APP      BAS       712 07-06-98  10:15a").
std::string DirLine(const dos::FoundEntry& entry);

// MEM's lines: the blocks of conventional memory (DOS, the command
// interpreter, each resident program, the free rest), where the resident
// programs' images are swapped to, and the totals.
std::vector<std::string> MemLines(const resident::MemoryMap& map);

}  // namespace apps
