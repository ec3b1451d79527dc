// The DOS console: standard output through the BIOS teletype (CR, LF, BS,
// BEL, scrolling; tabs to the next multiple of 8) and standard input from
// the BIOS keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/machine.h"

namespace dos {

class Console {
 public:
  explicit Console(pc::Machine& machine) : machine_(machine) {}

  void Write(std::string_view text);
  void WriteLine(std::string_view text);  // text, then CR LF
  uint16_t ReadKey();                     // waits; the BIOS key word
  // A line typed with echo, Backspace taking back a character, up to Enter
  // (which moves to the next line); at most 127 characters.
  std::string ReadLine();

 private:
  pc::Machine& machine_;
};

}  // namespace dos
