// The terminal front-end: shows the machine's screen in the terminal and
// feeds it the terminal's keys and mouse.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/decoder.h"
#include "host/terminal/input_queue.h"
#include "host/terminal/renderer.h"
#include "host/terminal/terminal.h"
#include "platform/pc/machine.h"

namespace host {

// The lines that say the terminal is smaller than the screen of rows x
// columns, wrapped or shortened to fit it.
std::vector<std::string> SizeNotice(TerminalSize terminal, int rows, int columns);

class TerminalFrontEnd : public pc::FrontEnd {
 public:
  // Polls with nothing new after which the program is taken to be waiting,
  // and the front-end sleeps until input or the next timer tick.
  static constexpr int IdlePolls = 8;
  // While a program is busy, the screen is brought up to date this often;
  // a pointer that alone has moved, at most this often.
  static constexpr std::chrono::milliseconds FrameInterval{16};

  TerminalFrontEnd(Terminal& terminal, pc::Layout layout);

  void Poll(pc::Machine& machine, int quietPolls) override;

 private:
  struct Shown {
    uint64_t video = 0, mouse = 0;
    uint16_t cursor = 0, shape = 0;
    uint8_t control = 0, mode = 0;
    bool operator==(const Shown&) const = default;
  };
  Shown Watch(pc::Machine& machine) const;
  // Whether the pointer is all that changed since the screen was last shown.
  bool OnlyThePointerMoved(const Shown& now) const;
  void Show(pc::Machine& machine, bool force);

  Terminal& terminal_;
  Decoder decoder_;
  Renderer renderer_;
  InputQueue queue_;  // decoded, not yet delivered
  Shown shown_;
  bool noticeShown_ = false;
  std::chrono::steady_clock::time_point lastShow_{};
  std::chrono::steady_clock::time_point partialSince_{};
};

}  // namespace host
