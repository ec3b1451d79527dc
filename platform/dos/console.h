// The DOS console: standard output through the BIOS teletype (CR, LF, BS,
// BEL, scrolling) and standard input from the BIOS keyboard.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/pc/machine.h"

namespace dos {

class Console {
 public:
  explicit Console(pc::Machine& machine) : machine_(machine) {}

  void Write(std::string_view text);
  void WriteLine(std::string_view text);  // text, then CR LF
  uint16_t ReadKey();                     // waits; the BIOS key word

 private:
  pc::Machine& machine_;
};

}  // namespace dos
