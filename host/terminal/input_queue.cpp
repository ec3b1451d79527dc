/*
 * Keeps decoded keys and mouse events in arrival order and hands them to the machine one per call.
 * Next decides which queued event may go in; Ready and DeliverNext both ask it, so a delivery that
 * is not due does nothing. A press or release leaves a record in unseen_ that holds back whatever
 * follows until its button state was read or its ticks ran out.
 */
#include "host/terminal/input_queue.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace host {
namespace {

bool IsRelease(const TerminalInput& input) {
  const auto* mouse = std::get_if<MouseInput>(&input);
  return mouse != nullptr && mouse->action == MouseInput::Action::Release;
}

// A move, or a drag with a button, whose place the next one of its kind takes.
bool IsMotion(const TerminalInput& input) {
  const auto* mouse = std::get_if<MouseInput>(&input);
  return mouse != nullptr && (mouse->action == MouseInput::Action::Move || mouse->action == MouseInput::Action::Drag);
}

bool SameMotion(const TerminalInput& a, const TerminalInput& b) {
  if (!IsMotion(a) || !IsMotion(b)) return false;
  const MouseInput &first = std::get<MouseInput>(a), &second = std::get<MouseInput>(b);
  return first.action == second.action && first.button == second.button;
}

}  // namespace

void InputQueue::Add(std::vector<TerminalInput> inputs) {
  for (TerminalInput& input : inputs) {
    // Only the last entry is compared, so a key or a press between two moves keeps both. Drags to
    // columns 5 and 9 and then a release leave the drag to 9 and the release.
    if (!queued_.empty() && SameMotion(queued_.back(), input)) {
      queued_.back() = input;
    } else {
      queued_.push_back(std::move(input));
    }
  }
}

std::optional<size_t> InputQueue::Next(pc::Machine& machine, bool programWaits) const {
  if (queued_.empty() || machine.InputPending()) return std::nullopt;
  if (unseen_) {
    const bool seen = machine.mouse().StateReads() > unseen_->reads && programWaits;
    // A change made at tick 100 holds the queue through tick 101 and lets go at 102.
    if (!seen && machine.timer().TicksSincePowerOn() - unseen_->tick < LongestHold) return std::nullopt;
  }
  if (machine.keyboard().Waiting() == 0) return 0;
  // A program that polls on with keys in its ring waits for the mouse (a
  // drag, the release after a press), which a PC gives it past the keys.
  if (!programWaits) return std::nullopt;
  const auto mouse = std::find_if(queued_.begin(), queued_.end(),
                                  [](const TerminalInput& input) { return std::holds_alternative<MouseInput>(input); });
  if (mouse == queued_.end()) return std::nullopt;
  return static_cast<size_t>(mouse - queued_.begin());
}

bool InputQueue::Ready(pc::Machine& machine, bool programWaits) const { return Next(machine, programWaits).has_value(); }

void InputQueue::DeliverNext(pc::Machine& machine, bool programWaits) {
  const std::optional<size_t> next = Next(machine, programWaits);
  if (!next) return;
  // Taken out before the erase, which would leave a reference into the deque dangling.
  const TerminalInput input = std::move(queued_[*next]);
  queued_.erase(queued_.begin() + static_cast<std::ptrdiff_t>(*next));
  unseen_.reset();
  if (const auto* key = std::get_if<pc::KeyEvent>(&input)) {
    machine.PressKey(*key);
    return;
  }
  const MouseInput& mouse = std::get<MouseInput>(input);
  // Terminal cells count from 1, so column 1 becomes 0. The pointer moves first, so that the
  // button changes at the reported place.
  machine.MoveMouse(static_cast<int16_t>((mouse.col - 1) * pc::MouseUnitsPerCell),
                    static_cast<int16_t>((mouse.row - 1) * pc::MouseUnitsPerCell));
  switch (mouse.action) {
    case MouseInput::Action::Press: machine.MouseButton(mouse.button, true); break;
    case MouseInput::Action::Release:
      // Button -1 passes both tests and lets both buttons go; 0 or 1 releases just its own.
      if (mouse.button != 0) machine.MouseButton(1, false);
      if (mouse.button != 1) machine.MouseButton(0, false);
      break;
    case MouseInput::Action::Drag:
    case MouseInput::Action::Move: return;
  }
  // Counted after the button change, so that only later reads count as having seen it.
  unseen_ = ButtonChange{machine.mouse().StateReads(), machine.timer().TicksSincePowerOn()};
}

void InputQueue::DropAllButReleases() {
  std::erase_if(queued_, [](const TerminalInput& input) { return !IsRelease(input); });
}

}  // namespace host
