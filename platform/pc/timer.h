// The system timer: the tick counter at 0040:006Ch, running at 18.2065 Hz
// from real time (the terminal) or from virtual time (scripts and tests).
#pragma once

#include <chrono>
#include <cstdint>

#include "platform/pc/bda.h"

namespace pc {

enum class ClockKind { Real, Virtual };

// Whole ticks in a span of time, and the time at which a tick begins.
int64_t TicksIn(std::chrono::microseconds span);
std::chrono::microseconds TickStart(int64_t tick);

class Timer {
 public:
  static constexpr uint32_t TicksPerDay = bda::TicksPerDay;

  Timer(Bda& bda, ClockKind kind);

  // Starts the counter: ticks since local midnight on the real clock, 0 on the virtual one.
  void PowerOn();

  ClockKind kind() const { return kind_; }

  // Virtual time only; the real clock ignores both.
  void Advance(std::chrono::microseconds step);
  void AdvanceToNextTick();

  // Brings the BDA counter up to the clock, as the timer interrupt would
  // have; answers the number of ticks that passed.
  uint32_t Sync();

  uint32_t Ticks();  // synced
  // Ticks since power-on by the clock, whether or not the counter has caught up.
  int64_t TicksSincePowerOn() const { return TicksIn(Elapsed()); }
  std::chrono::microseconds UntilNextTick() const;

 private:
  std::chrono::microseconds Elapsed() const;

  Bda& bda_;
  ClockKind kind_;
  std::chrono::steady_clock::time_point realStart_{};
  std::chrono::microseconds virtualNow_{0};
  int64_t ticksCounted_ = 0;  // since power-on
};

}  // namespace pc
