/*
 * Flattens a process's environment and program path into one byte string.
 */
#include "platform/dos/process.h"

namespace dos {

std::string Process::EnvironmentBlock() const {
  std::string block;
  for (const Environment::Entry& entry : environment.entries()) {
    block += entry.name + "=" + entry.value;
    block += '\0';
  }
  block += '\0';
  // The length keeps the NUL, the word's high byte.
  block += std::string("\x01\x00", 2);
  block += programPath;
  block += '\0';
  return block;
}

}  // namespace dos
