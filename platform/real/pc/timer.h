// The system timer of the real PC: the tick count the BIOS keeps at
// 0040:006Ch, 18.2 times a second.
#pragma once

#include <cstdint>

#include "platform/pc/bda.h"

namespace pc {

class Timer {
 public:
  static constexpr uint32_t TicksPerDay = bda::TicksPerDay;

  explicit Timer(const Bda& bda) : bda_(bda) {}

  uint32_t Ticks() const { return bda_.Dword(bda::TickCount); }

 private:
  const Bda& bda_;
};

}  // namespace pc
