// The BIOS data area: the 256 bytes of segment 0040h, read and written at
// their documented offsets.
#pragma once

#include <array>
#include <cstdint>

#include "platform/pc/bda_fields.h"

namespace pc {

class Bda {
 public:
  static constexpr int Size = 256;

  uint8_t Byte(uint16_t offset) const { return bytes_[offset % Size]; }
  void SetByte(uint16_t offset, uint8_t value) { bytes_[offset % Size] = value; }
  uint16_t Word(uint16_t offset) const;
  void SetWord(uint16_t offset, uint16_t value);
  uint32_t Dword(uint16_t offset) const;
  void SetDword(uint16_t offset, uint32_t value);

 private:
  std::array<uint8_t, Size> bytes_{};
};

}  // namespace pc
