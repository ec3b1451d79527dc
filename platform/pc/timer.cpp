/*
 * Converts between microseconds and timer ticks, and carries elapsed ticks into the BDA counter.
 * PowerOn sets the starting point; after it, Elapsed gives the time passed on either clock, and
 * Sync adds the ticks not yet recorded in ticksCounted_. The counter does not move between calls
 * to Sync, so Ticks syncs before it reads.
 */
#include "platform/pc/timer.h"

#include <ctime>

namespace pc {
namespace {
// The timer chip's 1193182 Hz divided by 65536.
constexpr int64_t TickNumerator = 1193182;
constexpr int64_t TickDenominator = 65536LL * 1000000;
}  // namespace

int64_t TicksIn(std::chrono::microseconds span) { return span.count() * TickNumerator / TickDenominator; }

std::chrono::microseconds TickStart(int64_t tick) {
  // Rounded up so that TicksIn of the result is the tick itself: tick 1 begins at 54925.4
  // microseconds, where 54925 still counts as tick 0 and 54926 as tick 1.
  return std::chrono::microseconds((tick * TickDenominator + TickNumerator - 1) / TickNumerator);
}

Timer::Timer(Bda& bda, ClockKind kind) : bda_(bda), kind_(kind) {}

void Timer::PowerOn() {
  realStart_ = std::chrono::steady_clock::now();
  virtualNow_ = std::chrono::microseconds(0);
  ticksCounted_ = 0;
  uint32_t sinceMidnight = 0;
  if (kind_ == ClockKind::Real) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    sinceMidnight = static_cast<uint32_t>(TicksIn(std::chrono::seconds(seconds)));
  }
  bda_.SetDword(bda::TickCount, sinceMidnight);
  bda_.SetByte(bda::MidnightFlag, 0);
}

void Timer::Advance(std::chrono::microseconds step) {
  if (kind_ == ClockKind::Virtual) virtualNow_ += step;
}

void Timer::AdvanceToNextTick() {
  if (kind_ == ClockKind::Virtual) virtualNow_ = TickStart(TicksIn(virtualNow_) + 1);
}

std::chrono::microseconds Timer::Elapsed() const {
  if (kind_ == ClockKind::Virtual) return virtualNow_;
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - realStart_);
}

uint32_t Timer::Sync() {
  const int64_t total = TicksIn(Elapsed());
  const int64_t passed = total - ticksCounted_;
  if (passed <= 0) return 0;
  ticksCounted_ = total;
  // Counts on from whatever the BDA holds, so a value stored there by other code is kept. From
  // 1573039, 3 ticks leave 2 and set the midnight flag.
  int64_t count = bda_.Dword(bda::TickCount) + passed;
  if (count >= TicksPerDay) {
    count %= TicksPerDay;
    bda_.SetByte(bda::MidnightFlag, 1);
  }
  bda_.SetDword(bda::TickCount, static_cast<uint32_t>(count));
  return static_cast<uint32_t>(passed);
}

uint32_t Timer::Ticks() {
  Sync();
  return bda_.Dword(bda::TickCount);
}

std::chrono::microseconds Timer::UntilNextTick() const {
  const std::chrono::microseconds now = Elapsed();
  return TickStart(TicksIn(now) + 1) - now;
}

}  // namespace pc
