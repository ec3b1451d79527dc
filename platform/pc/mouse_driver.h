// The mouse driver (interrupt 33h functions 0-8, 0Ah, 16h and 17h), present
// or absent, with its hardware side driven by a front-end.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/pc/bda.h"
#include "platform/pc/mouse_records.h"

namespace pc {

// What a program switching to another saves of the driver (16h) and puts
// back (17h): pointer position and visibility, ranges and text-pointer
// masks. A real driver's state is its own bytes (platform/real/pc).
struct MouseState {
  int16_t x = 0, y = 0;
  int showCount = -1;
  int16_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  uint16_t screenMask = 0, cursorMask = 0;
  bool operator==(const MouseState&) const = default;
};

class MouseDriver {
 public:
  // poll runs at every query, which is how a program waits for the mouse.
  MouseDriver(Bda& bda, bool installed, std::function<void()> poll);

  bool installed() const { return installed_; }

  // Interrupt 33h; without a driver every call does nothing and answers zeros.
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
  MouseState SaveState() const;                                   // 16h
  void RestoreState(const MouseState& state);                     // 17h

  // The hardware.
  void MoveTo(int16_t x, int16_t y);
  void SetButton(int button, bool down);

  // What the front-end overlays: the cell word under the pointer becomes
  // (word AND screenMask) XOR cursorMask.
  bool PointerShown() const { return installed_ && showCount_ >= 0; }
  int PointerRow() const { return y_ / MouseUnitsPerCell; }  // 0-based
  int PointerCol() const { return x_ / MouseUnitsPerCell; }
  uint16_t screenMask() const { return screenMask_; }
  uint16_t cursorMask() const { return cursorMask_; }
  // Counts pointer moves, button changes and show or hide, for redraws.
  uint64_t Generation() const { return generation_; }
  // Counts the answers that told a program the button state (3, 5 and 6),
  // so that a front-end knows a press or a release was seen.
  uint64_t StateReads() const { return stateReads_; }

 private:
  struct Record {
    uint16_t count = 0;
    int16_t x = 0, y = 0;
  };
  void Clamp();
  int ScreenRows() const;
  ButtonRecord TakeRecord(std::array<Record, 2>& records, uint16_t button);

  Bda& bda_;
  bool installed_;
  std::function<void()> poll_;
  int showCount_ = -1;
  int16_t x_ = 0, y_ = 0;
  int16_t minX_ = 0, maxX_ = 639, minY_ = 0, maxY_ = 199;
  uint16_t buttons_ = 0;
  std::array<Record, 2> presses_{}, releases_{};
  uint16_t screenMask_ = 0x77FF, cursorMask_ = 0x7700;
  uint64_t generation_ = 0;
  uint64_t stateReads_ = 0;
};

}  // namespace pc
