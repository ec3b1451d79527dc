// The BIOS data area of the real PC: the 256 bytes of segment 0040h, read
// and written in place. Words and the tick count are read whole, so that a
// field the BIOS changes at an interrupt is never seen half old, half new.
#pragma once

#include <cstdint>

#include "platform/pc/bda_fields.h"

namespace pc {

class Bda {
 public:
  static constexpr int Size = 256;

  // The area where the 32-bit code sees linear address 400h.
  explicit Bda(uint8_t* area) : area_(area) {}

  uint8_t Byte(uint16_t offset) const { return *At<uint8_t>(offset); }
  void SetByte(uint16_t offset, uint8_t value) { *At<uint8_t>(offset) = value; }
  uint16_t Word(uint16_t offset) const { return *At<uint16_t>(offset); }
  void SetWord(uint16_t offset, uint16_t value) { *At<uint16_t>(offset) = value; }
  uint32_t Dword(uint16_t offset) const { return *At<uint32_t>(offset); }
  void SetDword(uint16_t offset, uint32_t value) { *At<uint32_t>(offset) = value; }

 private:
  template <typename T>
  volatile T* At(uint16_t offset) const {
    return reinterpret_cast<volatile T*>(area_ + offset % Size);
  }

  uint8_t* area_;
};

}  // namespace pc
