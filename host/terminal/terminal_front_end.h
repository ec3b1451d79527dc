// The terminal front-end: shows the machine's screen in the terminal and
// feeds it the terminal's keys and mouse.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "host/terminal/decoder.h"
#include "host/terminal/renderer.h"
#include "host/terminal/terminal.h"
#include "platform/pc/machine.h"

namespace host {

class TerminalFrontEnd : public pc::FrontEnd {
 public:
  // Polls with nothing new after which the program is taken to be waiting,
  // and the front-end sleeps until input or the next timer tick.
  static constexpr int IdlePolls = 8;
  // While a program is busy, the screen is brought up to date this often.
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
  void Show(pc::Machine& machine, bool force);
  // Input goes in at the pace the programs take it, so that a burst (a
  // paste) loses nothing to the full keyboard ring and a program sees every
  // press of the mouse: one event a poll, and only once the ring is empty
  // and no keys wait to be fed, which keeps the order of keys and mouse.
  bool CanDeliver(pc::Machine& machine) const;
  void Deliver(pc::Machine& machine, const TerminalInput& input);

  Terminal& terminal_;
  Decoder decoder_;
  Renderer renderer_;
  std::deque<TerminalInput> queued_;  // decoded, not yet delivered
  Shown shown_;
  bool noticeShown_ = false;
  std::chrono::steady_clock::time_point lastShow_{};
  std::chrono::steady_clock::time_point partialSince_{};
};

}  // namespace host
