/*
 * Joins the devices into one machine and runs its idle step. The keyboard and mouse call Poll when
 * a program asks for input; Step then lets time pass, gives the front-end its turn, and runs the
 * tick hooks before the poll hooks. quietPolls_ measures how long nothing has changed, judged by
 * comparing snapshots. The three hook lists draw ids from one counter, so RemoveHook needs no more
 * than the id.
 */
#include "platform/pc/machine.h"

#include <algorithm>

namespace pc {

Machine::Machine(const MachineConfig& config)
    : config_(config),
      video_(bda_, speaker_, config.adapter, config.rows),
      keyboard_(bda_, speaker_, [this] { Poll(); }),
      timer_(bda_, config.clock),
      mouse_(bda_, config.mouse, [this] { Poll(); }) {
  video_.PowerOn();
  keyboard_.PowerOn();
  timer_.PowerOn();
  // Taken after power-on, so the set-up itself does not count as a change.
  watched_ = Snapshot();
}

Machine::Watched Machine::Snapshot() const {
  return {video_.Generation(), mouse_.Generation(), bda_.Word(bda::KeyboardHead), bda_.Word(bda::KeyboardTail)};
}

void Machine::NoteChanges() {
  const Watched now = Snapshot();
  if (now != watched_) quietPolls_ = 0;
  watched_ = now;
}

void Machine::Poll() { Step(false); }

// The wait for time covers only the front-end: a program that wakes in the
// hooks waits for input of its own.
void Machine::PollForTime() { Step(true); }

void Machine::Step(bool forTime) {
  // Catches what the program did since the last poll; after such a change the front-end is given a
  // count of 1.
  NoteChanges();
  ++quietPolls_;
  if (!timeHeld_) timer_.Advance(PollStep);
  waitingForTime_ = forTime;
  if (frontEnd_ != nullptr) frontEnd_->Poll(*this, quietPolls_);
  waitingForTime_ = false;
  // Input the front-end has just delivered resets the count before any hook runs.
  NoteChanges();
  // Copies, since a hook may add or remove hooks.
  for (uint32_t ticks = timer_.Sync(); ticks > 0; --ticks) {
    quietPolls_ = 0;
    for (auto [id, hook] : std::vector(tickHooks_)) hook();
  }
  for (auto [id, hook] : std::vector(pollHooks_)) hook();
  // Tested last, so a request made by the front-end or a hook takes effect in this same step.
  if (powerOff_) throw PowerOff{};
}

void Machine::PressKey(const KeyEvent& key) {
  keyboard_.Press(key);
  // Resets the count even when a hook swallows the key or the ring is full.
  quietPolls_ = 0;
}

void Machine::MoveMouse(int16_t x, int16_t y) {
  mouse_.MoveTo(x, y);
  quietPolls_ = 0;
}

void Machine::MouseButton(int button, bool down) {
  mouse_.SetButton(button, down);
  quietPolls_ = 0;
}

int Machine::AddPollHook(std::function<void()> hook) {
  pollHooks_.emplace_back(nextHookId_, std::move(hook));
  return nextHookId_++;
}

int Machine::AddTickHook(std::function<void()> hook) {
  tickHooks_.emplace_back(nextHookId_, std::move(hook));
  return nextHookId_++;
}

int Machine::AddPendingInput(std::function<bool()> pending) {
  pendingInput_.emplace_back(nextHookId_, std::move(pending));
  return nextHookId_++;
}

bool Machine::InputPending() const {
  return std::any_of(pendingInput_.begin(), pendingInput_.end(), [](const auto& entry) { return entry.second(); });
}

void Machine::RemoveHook(int id) {
  const auto same = [id](const auto& entry) { return entry.first == id; };
  std::erase_if(pollHooks_, same);
  std::erase_if(tickHooks_, same);
  std::erase_if(pendingInput_, same);
}

}  // namespace pc
