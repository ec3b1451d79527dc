// The library settings kept among the program's variables. The library reads
// them afresh at every use; the program may change them at any time. The
// values here are those the program gives them at start-up.
#pragma once

#include <cstdint>

namespace services {

struct Settings {
  // Ticks allowed between a click and the second press of a double click.
  int DblClickTicks = 18;

  uint8_t ButtonAttr = 0x20;     // a push button's face
  uint8_t ButtonHotAttr = 0x2E;  // its hot letter

  uint8_t ScrollLeftChar = 0x11;
  uint8_t ScrollRightChar = 0x10;
  uint8_t ScrollUpChar = 0x1E;
  uint8_t ScrollDownChar = 0x1F;
  uint8_t ScrollTrackChar = 0xB1;
  uint8_t ScrollHThumbChar = 0x1D;
  uint8_t ScrollVThumbChar = 0x12;
  uint8_t ScrollTrackAttr = 0x08;
  uint8_t ScrollArrowAttr = 0x1E;  // arrows and thumb
};

}  // namespace services
