// A running program as DOS knows it: its program segment prefix (command
// tail, environment, handles), its own disk transfer area and the path of
// its image file.
#pragma once

#include <cstddef>
#include <string>

#include "platform/dos/environment.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"

namespace dos {

struct Process {
  // The command tail's room in the prefix: 127 bytes, the last for the CR.
  static constexpr size_t MaxTail = 126;

  std::string programPath;  // "Z:\KVX.EXE"; empty for a program started without an image file
  std::string commandTail;  // the text after the program's name, its leading blank kept
  Environment environment;
  HandleTable handles;
  DiskTransferArea dta;  // the area DOS keeps at offset 80h of the prefix

  // Development mode: the program runs without an image file of its own.
  bool developmentMode() const { return programPath.empty(); }
  // As DOS lays out the environment segment: each NAME=VALUE with its NUL,
  // an empty string, the word 1, then the program's path with its NUL.
  std::string EnvironmentBlock() const;
};

}  // namespace dos
