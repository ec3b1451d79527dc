/*
 * Checks the tick count in the BIOS data area against a virtual clock, which moves only when a
 * test advances it, so the counts are exact.
 */
#include "platform/pc/timer.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(Timer, VirtualTicksRunAtEighteenPointTwoHertz) {
  Bda bda;
  Timer timer(bda, ClockKind::Virtual);
  timer.PowerOn();
  timer.Advance(std::chrono::seconds(10));
  EXPECT_EQ(timer.Ticks(), 182u);  // 10 s x 18.2065
  timer.AdvanceToNextTick();
  // The first 182 ticks were counted before this call, so Sync reports just the new one, and then
  // none.
  EXPECT_EQ(timer.Sync(), 1u);
  EXPECT_EQ(bda.Dword(bda::TickCount), 183u);
  EXPECT_EQ(timer.Sync(), 0u);
}

TEST(Timer, CounterRollsOverAtMidnightAndSetsTheFlag) {
  Bda bda;
  Timer timer(bda, ClockKind::Virtual);
  timer.PowerOn();
  bda.SetDword(bda::TickCount, Timer::TicksPerDay - 1);
  timer.AdvanceToNextTick();
  timer.AdvanceToNextTick();
  // One Sync takes both ticks: the first wraps the count to 0 and sets the flag, the second makes
  // it 1.
  EXPECT_EQ(timer.Sync(), 2u);
  EXPECT_EQ(bda.Dword(bda::TickCount), 1u);
  EXPECT_EQ(bda.Byte(bda::MidnightFlag), 1);
}

TEST(Timer, TickStartIsTheFirstMomentOfATick) {
  for (int64_t tick : {1, 5, 18, 1000, 1573040}) {
    EXPECT_EQ(TicksIn(TickStart(tick)), tick);
    // A start rounded down would still fall in the tick before.
    EXPECT_EQ(TicksIn(TickStart(tick) - std::chrono::microseconds(1)), tick - 1);
  }
}

}  // namespace
}  // namespace pc
