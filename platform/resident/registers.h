// The registers a software interrupt is issued with and answers in; a
// resident program exchanges them with the pop-up service at its wake-ups.
#pragma once

#include <cstdint>

namespace resident {

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  bool operator==(const Registers&) const = default;
};

}  // namespace resident
