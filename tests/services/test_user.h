// A user at the PC, for tests: each step (a key, a pointer move, a button
// change, some ticks of waiting, any action) reaches the PC at the first poll
// at which the program waits in a loop (a run of quiet polls with the
// keyboard ring empty; a wait for time alone does not count), or, for a step marked AtPoll(n), at the n-th poll
// after the step before it. Beside it, a fresh library over a fresh PC.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "platform/pc/machine.h"
#include "services/libinit.h"

namespace services {

class TestUser : public pc::FrontEnd {
 public:
  static constexpr int IdlePolls = 8;
  // A program still waiting this long after the last step waits for input
  // that will never come: the PC is switched off, which fails the test.
  static constexpr int GiveUpPolls = 200000;

  explicit TestUser(pc::Machine& machine) { machine.SetFrontEnd(this); }

  TestUser& Key(uint16_t word, uint8_t shifts = 0) {
    return Then([=](pc::Machine& m) { m.PressKey({word, shifts}); });
  }
  TestUser& Move(int row, int col) {
    return Then([=](pc::Machine& m) {
      m.MoveMouse(static_cast<int16_t>((col - 1) * pc::MouseUnitsPerCell),
                  static_cast<int16_t>((row - 1) * pc::MouseUnitsPerCell));
    });
  }
  TestUser& Press() {
    return Then([](pc::Machine& m) { m.MouseButton(0, true); });
  }
  TestUser& Release() {
    return Then([](pc::Machine& m) { m.MouseButton(0, false); });
  }
  TestUser& Click(int row, int col) { return Move(row, col).Press().Release(); }
  TestUser& Wait(int ticks) {
    if (ticks > 0) steps_.push_back({{}, 0, ticks});
    return *this;
  }
  TestUser& Then(std::function<void(pc::Machine&)> action) {
    steps_.push_back({std::move(action), 0, 0});
    return *this;
  }
  TestUser& AtPoll(int n) {
    steps_.back().atPoll = n;
    return *this;
  }

  bool done() const { return steps_.empty(); }

  void Poll(pc::Machine& machine, int quietPolls) override {
    // A wait for time alone is not waiting for the user: let its time pass.
    if (machine.waitingForTime()) {
      machine.timer().AdvanceToNextTick();
      return;
    }
    ++polls_;
    if (steps_.empty()) {
      if (polls_ > GiveUpPolls) machine.RequestPowerOff();
      return;
    }
    Step& step = steps_.front();
    const bool due = step.atPoll > 0 ? polls_ >= step.atPoll
                                     : quietPolls >= IdlePolls && machine.keyboard().Waiting() == 0;
    if (!due) return;
    if (step.ticks > 0) {
      const int64_t now = machine.timer().TicksSincePowerOn();
      if (!waitUntil_) waitUntil_ = now + step.ticks;
      if (now < *waitUntil_) {
        machine.timer().AdvanceToNextTick();
        return;
      }
      waitUntil_.reset();
    } else {
      step.action(machine);
    }
    steps_.pop_front();
    polls_ = 0;
  }

 private:
  struct Step {
    std::function<void(pc::Machine&)> action;
    int atPoll = 0;
    int ticks = 0;
  };
  std::deque<Step> steps_;
  int polls_ = 0;
  std::optional<int64_t> waitUntil_;
};

// A started library on an 80 x 25 VGA PC (unless configured otherwise) with a user at it.
struct TestPc {
  explicit TestPc(pc::MachineConfig config = {}) : machine(config), lib(machine), user(machine) {
    lib.LibInit({});
  }
  pc::Machine machine;
  Library lib;
  TestUser user;
};

}  // namespace services
