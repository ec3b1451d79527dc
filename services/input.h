// Keys and clicks as one stream: the mouse dispatcher, which turns a left
// click on a zone into that zone's key in the BIOS ring (with auto-repeat on
// plain zones), WaitKey, which waits for either, and double-click detection.
#pragma once

#include <cstdint>
#include <optional>

#include "services/buttons.h"
#include "services/keyboard.h"
#include "services/mouse.h"
#include "services/screen.h"
#include "services/settings.h"

namespace services {

class Input {
 public:
  Input(Screen& screen, Keys& keys, Mouse& mouse, Buttons& buttons, const Settings& settings);

  // Waits for a key, or a click on one of the newest `zones` zones (0 or -1:
  // all); grey keys and keypad Enter come back as the standard codes.
  uint16_t WaitKey(int zones);
  // -1 if a key is waiting or a click on one of the newest `zones` zones was
  // just turned into a key, else 0.
  int MouseCheck(int zones);
  // Right after a key from a click: -1 if a second press on the same cell
  // follows in time, else 0.
  int DoubleClick();

  // Left by the last MouseCheck; meaningful after an answer of -1.
  int ZoneClicked() const { return zoneClicked_; }  // the zone whose click gave the key; 0 for a typed key
  int LastZone() const { return zoneClicked_; }
  int ClickStill() const { return clickStill_; }    // -1 if the pointer had stayed where the button went down

 private:
  uint32_t Ticks();
  uint32_t TicksSince(uint32_t start);
  int Dispatch(int zones);
  bool Repeat(uint16_t key, bool newPress);
  bool SecondPress();
  int Deliver(uint16_t key);

  Screen& screen_;
  Keys& keys_;
  Mouse& mouse_;
  Buttons& buttons_;
  const Settings& settings_;
  int dispatched_ = 0;
  int zoneClicked_ = 0;
  int still_ = 0;
  int clickStill_ = 0;
  bool pastKeyTest_ = false;
  uint32_t callStart_ = 0;
  Cell dispatchCell_;
  bool pressLeft_ = false;  // a press DoubleClick saw that is no double click, left for the next look
  std::optional<uint16_t> lastKey_;  // empty once forgotten: a key of 0 is a key too
  uint32_t lastDelivery_ = 0;
  int repeats_ = 0;
};

}  // namespace services
