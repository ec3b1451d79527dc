// What the mouse driver (interrupt 33h) answers in: the pointer's status,
// a button's record, and the state a program saves and puts back; the same
// from the model's driver and from a real one.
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

// What a program switching to another saves of the driver (16h) and puts
// back (17h): pointer position and visibility, ranges and text-pointer masks.
struct MouseState {
  int16_t x = 0, y = 0;
  int showCount = -1;
  int16_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  uint16_t screenMask = 0, cursorMask = 0;
  bool operator==(const MouseState&) const = default;
};

}  // namespace pc
