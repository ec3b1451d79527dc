/*
 * Checks the polling at the centre of the emulated PC. Whatever waits for something calls Poll,
 * which runs the hooks, shows the front end how many polls in a row brought nothing new, and lets
 * virtual time pass. A key, a drawing or a timer tick starts that count again. The tests plug in a
 * front end that notes each count and can act at a chosen poll, so they need no real waiting.
 */
#include "platform/pc/machine.h"

#include <gtest/gtest.h>

#include <functional>

namespace pc {
namespace {

// Records the quiet counts it is shown and runs a step at a chosen poll.
struct RecordingFrontEnd : FrontEnd {
  std::vector<int> quiet;
  std::function<void(Machine&, int)> step;
  void Poll(Machine& machine, int quietPolls) override {
    quiet.push_back(quietPolls);
    // The count is stored first, so a step sees 1 at the first poll.
    if (step) step(machine, static_cast<int>(quiet.size()));
  }
};

TEST(Machine, QuietPollsRiseUntilSomethingChanges) {
  Machine machine({});
  RecordingFrontEnd frontEnd;
  machine.SetFrontEnd(&frontEnd);
  frontEnd.step = [](Machine& m, int poll) {
    if (poll == 3) m.PressKey({0x1E61, 0});
  };
  EXPECT_FALSE(machine.keyboard().Check());
  EXPECT_FALSE(machine.keyboard().Check());
  // The third poll is itself still shown as 3, because the key arrives during it. Check looks at
  // the ring after polling and so already finds the key.
  EXPECT_TRUE(machine.keyboard().Check());  // typed at the third poll
  machine.Poll();
  machine.keyboard().Read();  // taking the key is new too
  machine.Poll();
  machine.video().Write(ColourSegment, 0, 'x');  // so is drawing
  machine.Poll();
  // Three counts from the checks and three from the direct polls. Read adds none, since a key was
  // already waiting, and each change before a direct poll brings the count back to 1.
  EXPECT_EQ(frontEnd.quiet, (std::vector<int>{1, 2, 3, 1, 1, 1}));
}

TEST(Machine, EachQuietPollLetsVirtualTimePassUnlessHeld) {
  Machine machine({});
  const auto start = machine.timer().TicksSincePowerOn();
  for (int i = 0; i < 110; ++i) machine.Poll();
  // A quiet poll passes one millisecond and a tick takes about 54.9, so 110 polls are just past
  // the second tick at 109.8.
  EXPECT_EQ(machine.timer().TicksSincePowerOn() - start, 2);  // 110 ms
  machine.HoldTime(true);
  for (int i = 0; i < 110; ++i) machine.Poll();
  EXPECT_EQ(machine.timer().TicksSincePowerOn() - start, 2);
}

TEST(Machine, TickHooksRunOncePerTickAndATickCountsAsNew) {
  Machine machine({});
  RecordingFrontEnd frontEnd;
  machine.SetFrontEnd(&frontEnd);
  int ticks = 0;
  int polls = 0;
  machine.AddTickHook([&] { ++ticks; });
  const int pollHook = machine.AddPollHook([&] { ++polls; });
  frontEnd.step = [](Machine& m, int poll) {
    // Three ticks take about 164.8 ms. The few milliseconds the polls add do not reach a fourth.
    if (poll == 2) m.timer().Advance(std::chrono::milliseconds(165));  // three ticks
  };
  machine.Poll();
  machine.Poll();
  machine.RemoveHook(pollHook);
  machine.Poll();
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(polls, 2);
  // Without the ticks the third quiet poll would show 3.
  EXPECT_EQ(frontEnd.quiet.back(), 1);
}

TEST(Machine, AWaitForTimeIsMarkedForTheFrontEndButNotForTheHooks) {
  Machine machine({});
  RecordingFrontEnd frontEnd;
  machine.SetFrontEnd(&frontEnd);
  std::vector<bool> marked;
  frontEnd.step = [&](Machine& m, int) { marked.push_back(m.waitingForTime()); };
  // Starts as true, so that a false at the end proves the hook ran and saw the mark unset.
  bool markedInHook = true;
  machine.AddPollHook([&] { markedInHook = machine.waitingForTime(); });
  machine.Poll();
  machine.PollForTime();
  EXPECT_FALSE(markedInHook);  // a program woken there waits for input of its own
  machine.Poll();
  // The mark holds for the one PollForTime and is gone at the next ordinary poll.
  EXPECT_EQ(marked, (std::vector<bool>{false, true, false}));
}

TEST(Machine, InputIsPendingWhileAnySourceSaysSo) {
  Machine machine({});
  bool first = false, second = false;
  const int one = machine.AddPendingInput([&] { return first; });
  machine.AddPendingInput([&] { return second; });
  EXPECT_FALSE(machine.InputPending());
  second = true;
  EXPECT_TRUE(machine.InputPending());
  second = false;
  first = true;
  EXPECT_TRUE(machine.InputPending());
  // The flag first is still true, so the false below can only mean that its source was removed.
  machine.RemoveHook(one);
  EXPECT_FALSE(machine.InputPending());
}

TEST(Machine, TheNewestTickHookIsTheOneAddedLast) {
  Machine machine({});
  EXPECT_EQ(machine.NewestTickHook(), 0);
  const int first = machine.AddTickHook([] {});
  // A poll hook added later must not count as the newest tick hook.
  machine.AddPollHook([] {});
  EXPECT_EQ(machine.NewestTickHook(), first);
  const int second = machine.AddTickHook([] {});
  EXPECT_EQ(machine.NewestTickHook(), second);
  machine.RemoveHook(second);
  EXPECT_EQ(machine.NewestTickHook(), first);
}

TEST(Machine, PowerOffUnwindsFromTheNextPoll) {
  Machine machine({});
  RecordingFrontEnd frontEnd;
  machine.SetFrontEnd(&frontEnd);
  frontEnd.step = [](Machine& m, int poll) {
    if (poll == 5) m.RequestPowerOff();
  };
  // No key comes, so Read keeps polling. The request made during the fifth poll ends it by an
  // exception, and the front end is not polled a sixth time.
  EXPECT_THROW(machine.keyboard().Read(), PowerOff);
  EXPECT_EQ(frontEnd.quiet.size(), 5u);
}

}  // namespace
}  // namespace pc
