// The pop-up key as the kernel looks for it in the BIOS keyboard ring:
// the scan byte of the word the BIOS stores for the key, and the shift
// bits to compare beside those that word already tells. A function key's
// word tells its Alt, Ctrl or Shift, so keys stored by software, with no
// shift state behind them, match too.
#pragma once

#include <cstdint>

namespace real {

struct RingKey {
  uint8_t scan = 0;     // the word's high byte
  uint8_t shift = 0;    // the bits of the shift state (0040:0017) that must be set...
  uint8_t counted = 0;  // ...of those compared, either Shift counting as both
  bool operator==(const RingKey&) const = default;
};

// From the three bytes of the pop-up key: the shift-state mask, the key's
// scan code (3Ch for F2), and the shift-state bits that take no part.
RingKey RingKeyFor(uint8_t shift, uint8_t scan, uint8_t ignore);

}  // namespace real
