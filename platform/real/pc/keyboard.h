// The keyboard of the real PC: the BIOS keyboard service (interrupt 16h)
// through its enhanced calls, which give F11 and F12, each word as the
// standard calls give it (StandardKeyWord): the keypad's Enter stays
// E00Dh, the other grey keys' E0h reads as 00h.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

class Keyboard {
 public:
  std::optional<uint16_t> Check();  // 11h: the waiting key, left in the ring
  uint16_t Read();                  // 10h: waits for a key
  uint8_t ShiftFlags() const;       // 02h
  // 05h: puts a word into the ring as a program does; false when it is full.
  bool Store(uint16_t word);
};

}  // namespace pc
