// The BIOS data area of the real PC: the 256 bytes of segment 0040h, read
// and written in place, each field whole, so that one the BIOS changes at an
// interrupt (the tick count, the keyboard ring) is never seen half changed.
#pragma once

#include <cstdint>

#include "platform/pc/bda_fields.h"
#include "platform/real/realmode.h"

namespace pc {

class Bda {
 public:
  static constexpr int Size = 256;

  uint8_t Byte(uint16_t offset) const { return real::Peek8(At(offset)); }
  void SetByte(uint16_t offset, uint8_t value) { real::Poke8(At(offset), value); }
  uint16_t Word(uint16_t offset) const { return real::Peek16(At(offset)); }
  void SetWord(uint16_t offset, uint16_t value) { real::Poke16(At(offset), value); }
  uint32_t Dword(uint16_t offset) const { return real::Peek32(At(offset)); }
  void SetDword(uint16_t offset, uint32_t value) { real::Poke32(At(offset), value); }

 private:
  static uint32_t At(uint16_t offset) { return real::Linear(0x40, offset % Size); }
};

}  // namespace pc
