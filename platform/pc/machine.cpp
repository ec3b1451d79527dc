#include "platform/pc/machine.h"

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

void Machine::Poll() {
  NoteChanges();
  ++quietPolls_;
  if (!timeHeld_) timer_.Advance(PollStep);
  if (frontEnd_ != nullptr) frontEnd_->Poll(*this, quietPolls_);
  NoteChanges();
  // Copies, since a hook may add or remove hooks.
  for (uint32_t ticks = timer_.Sync(); ticks > 0; --ticks) {
    quietPolls_ = 0;
    for (auto [id, hook] : std::vector(tickHooks_)) hook();
  }
  for (auto [id, hook] : std::vector(pollHooks_)) hook();
  if (powerOff_) throw PowerOff{};
}

void Machine::PollForTime() {
  struct Waiting {
    bool& flag;
    explicit Waiting(bool& f) : flag(f) { flag = true; }
    ~Waiting() { flag = false; }
  } waiting(waitingForTime_);
  Poll();
}

void Machine::PressKey(const KeyEvent& key) {
  keyboard_.Press(key);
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

void Machine::RemoveHook(int id) {
  std::erase_if(pollHooks_, [id](const auto& entry) { return entry.first == id; });
  std::erase_if(tickHooks_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace pc
