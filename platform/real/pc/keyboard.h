// The keyboard of the real PC: the BIOS keyboard service (interrupt 16h)
// through its enhanced calls, which give F11 and F12, each word as the
// standard calls give it (StandardKeyWord): the keypad's Enter stays
// E00Dh, the other grey keys' E0h reads as 00h.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// Each call as the model's (platform/pc/keyboard.h); where the real PC
// departs, it says so here.
class Keyboard {
 public:
  std::optional<uint16_t> Check();  // 11h
  uint16_t Read();                  // 10h
  uint8_t ShiftFlags() const;
  bool Store(uint16_t word);
};

}  // namespace pc
