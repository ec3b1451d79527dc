// What the interrupted program has of the screen and the mouse that a
// wake-up may change: taken when it begins, put back however it ends. After
// a 2Fh call the cursor stays where the woken program left it, so that what
// it printed for the caller is followed by the caller's own output.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/pc/machine.h"

namespace resident {

class Interruption {
 public:
  Interruption(pc::Machine& machine, bool keepCursorPosition);
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;
  ~Interruption();

 private:
  // What the PC's mouse driver saves of itself.
  using MouseState = decltype(std::declval<pc::MouseDriver&>().SaveState());

  pc::Machine& machine_;
  bool keepCursorPosition_;
  uint8_t page_;
  pc::CursorState cursor_;
  MouseState mouse_;
};

}  // namespace resident
