// The real PC the program runs on: its devices, over the BIOS and the
// memory below 1 MB, as the resident kernel gives them to the 32-bit code.
#pragma once

#include "platform/pc/bda.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keys.h"
#include "platform/pc/mouse_driver.h"
#include "platform/pc/speaker.h"
#include "platform/pc/timer.h"
#include "platform/pc/video.h"
#include "platform/real/realmode.h"

namespace pc {

// Each call as the model's (platform/pc/machine.h); where the real PC
// departs, it says so here.
class Machine {
 public:
  Machine() : video_(bda_), timer_(bda_) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Bda& bda() { return bda_; }
  Video& video() { return video_; }
  Keyboard& keyboard() { return keyboard_; }
  Timer& timer() { return timer_; }
  MouseDriver& mouse() { return mouse_; }
  Speaker& speaker() { return speaker_; }

  // The processor rests until the next interrupt.
  void PollForTime() { real::WaitForInterrupt(); }

 private:
  Bda bda_;
  Video video_;
  Keyboard keyboard_;
  Timer timer_;
  MouseDriver mouse_;
  Speaker speaker_;
};

}  // namespace pc
