// The mouse driver of the real PC, through interrupt 33h; a PC without one
// answers every call with zeros, as the model's absent driver does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/mouse_records.h"

namespace pc {

class MouseDriver {
 public:
  bool installed() const { return installed_; }  // what the last reset found
  int16_t Reset(uint16_t& buttonCount);                           // 0: -1 when installed
  void ShowPointer();                                             // 1
  void HidePointer();                                             // 2
  MouseStatus Status();                                           // 3
  void SetPosition(int16_t x, int16_t y);                         // 4
  ButtonRecord PressInfo(uint16_t button);                        // 5
  ButtonRecord ReleaseInfo(uint16_t button);                      // 6
  void SetHorizontalRange(int16_t min, int16_t max);              // 7
  void SetVerticalRange(int16_t min, int16_t max);                // 8
  void SetTextPointer(uint16_t type, uint16_t screenMask, uint16_t cursorMask);  // 0Ah
  // 15h and 16h: the driver's whole state, as a program switching to
  // another saves it; empty without a driver, or one whose state is larger
  // than the transfer buffer.
  std::vector<uint8_t> SaveState();
  void RestoreState(const std::vector<uint8_t>& state);  // 17h

 private:
  bool installed_ = false;
};

}  // namespace pc
