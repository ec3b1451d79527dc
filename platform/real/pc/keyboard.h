// The keyboard of the real PC: the BIOS keyboard service (interrupt 16h)
// through its enhanced calls, which give F11, F12 and the grey keys. A grey
// key's E0h in the low byte reads as 00h, the word the standard calls give;
// the keypad's Enter stays E00Dh.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// The word the enhanced calls answered, as the standard calls give it.
uint16_t StandardKeyWord(uint16_t word);

class Keyboard {
 public:
  std::optional<uint16_t> Check();  // 11h: the waiting key, left in the ring
  uint16_t Read();                  // 10h: waits for a key
  uint8_t ShiftFlags() const;       // 02h
  // 05h: puts a word into the ring as a program does; false when it is full.
  bool Store(uint16_t word);
};

}  // namespace pc
