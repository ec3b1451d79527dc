#include "platform/real/popup_key.h"

#include <gtest/gtest.h>

namespace real {
namespace {

struct Case {
  uint8_t shift, scan, ignore;
  RingKey expected;
};

// The pop-up keys the program sets (Alt, Ctrl, Shift with F2 to F10, the
// lock states ignored), the function keys beyond, and another key.
TEST(RingKeyFor, FindsTheWordTheBiosStores) {
  const Case cases[] = {
      {0x08, 0x3C, 0xF0, {0x69, 0x00, 0x07}},  // Alt+F2: 6900h, neither Ctrl nor Shift held
      {0x04, 0x3C, 0xF0, {0x5F, 0x00, 0x03}},  // Ctrl+F2: 5F00h, no Shift
      {0x03, 0x3C, 0xF0, {0x55, 0x00, 0x00}},  // Shift+F2: 5500h tells all
      {0x01, 0x44, 0xF0, {0x5D, 0x00, 0x00}},  // one Shift counts as both: Shift+F10
      {0x00, 0x3C, 0xF0, {0x3C, 0x00, 0x00}},  // F2 alone
      {0x08, 0x44, 0xF0, {0x71, 0x00, 0x07}},  // Alt+F10
      {0x0C, 0x3C, 0xF0, {0x69, 0x04, 0x07}},  // Ctrl+Alt+F2: Alt's word, and Ctrl held
      {0x08, 0x58, 0xF0, {0x8C, 0x00, 0x07}},  // Alt+F12
      {0x00, 0x57, 0xF0, {0x85, 0x00, 0x00}},  // F11
      {0x08, 0x3C, 0xF7, {0x69, 0x00, 0x00}},  // Alt+F2 ignoring Ctrl and Shift too
      {0x08, 0x1E, 0xF0, {0x1E, 0x08, 0x0F}},  // Alt+A: its scan code, and the shift state
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RingKeyFor(c.shift, c.scan, c.ignore), c.expected)
        << std::hex << int{c.shift} << " " << int{c.scan} << " " << int{c.ignore};
  }
}

}  // namespace
}  // namespace real
