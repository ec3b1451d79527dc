// What the mouse driver (interrupt 33h) answers in: the pointer's status
// and a button's record, the same from the model's driver and from a real
// one.
#pragma once

#include <cstdint>

namespace pc {

constexpr int MouseUnitsPerCell = 8;

struct MouseStatus {
  uint16_t buttons = 0;  // bit 0 left, bit 1 right
  int16_t x = 0, y = 0;
};

struct ButtonRecord {
  uint16_t buttons = 0;  // the current state, as in MouseStatus
  uint16_t count = 0;    // presses (or releases) since the last query
  int16_t x = 0, y = 0;  // where the last of them happened
};

}  // namespace pc
