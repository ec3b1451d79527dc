// The speaker of the real PC: tones from channel 2 of the timer chip, and
// the BIOS's beep.
#pragma once

namespace pc {

class Speaker {
 public:
  // Sounds hz for ms milliseconds and stops.
  void Tone(int hz, int ms);
  // The BIOS teletype's bell.
  void Beep();
};

}  // namespace pc
