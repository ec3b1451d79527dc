// The mouse driver of the real PC, through interrupt 33h; a PC without one
// answers every call with zeros, as the model's absent driver does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pc/mouse_records.h"

namespace pc {

// Each call as the model's (platform/pc/mouse_driver.h); where the real PC
// departs, it says so here.
class MouseDriver {
 public:
  // What the last reset found.
  bool installed() const { return installed_; }
  int16_t Reset(uint16_t& buttonCount);
  void ShowPointer();
  void HidePointer();
  MouseStatus Status();
  void SetPosition(int16_t x, int16_t y);
  ButtonRecord PressInfo(uint16_t button);
  ButtonRecord ReleaseInfo(uint16_t button);
  void SetHorizontalRange(int16_t min, int16_t max);
  void SetVerticalRange(int16_t min, int16_t max);
  void SetTextPointer(uint16_t type, uint16_t screenMask, uint16_t cursorMask);
  // The state is the driver's own bytes (its size asked by 15h): empty
  // without a driver, or for one whose state is larger than the transfer
  // buffer, and then RestoreState does nothing.
  std::vector<uint8_t> SaveState();
  void RestoreState(const std::vector<uint8_t>& state);

 private:
  bool installed_ = false;
};

}  // namespace pc
