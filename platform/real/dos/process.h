// The running program as the real DOS started it: the command tail of its
// program segment prefix, and its environment.
#pragma once

#include <string>

#include "platform/dos/environment.h"

namespace dos {

struct Process {
  std::string commandTail;  // the text after the program's name, its leading blank kept
  std::string environmentBlock;  // the environment segment as DOS laid it out, the program's path last
  Environment environment;

  // The program always runs from its image file.
  bool developmentMode() const { return false; }
  std::string EnvironmentBlock() const { return environmentBlock; }
};

// The program's process, read from its prefix and environment segment.
Process CurrentProcess();

}  // namespace dos
