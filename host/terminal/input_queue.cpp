/*
 * Holds decoded events and gives the machine one at a time: Ready is asked first, then
 * DeliverNext, which needs a queue that is not empty. A press or release leaves its read count and
 * tick in unseen_, and Ready measures later events against them.
 */
#include "host/terminal/input_queue.h"

#include <iterator>
#include <utility>

namespace host {
namespace {

bool IsRelease(const TerminalInput& input) {
  const auto* mouse = std::get_if<MouseInput>(&input);
  return mouse != nullptr && mouse->action == MouseInput::Action::Release;
}

}  // namespace

void InputQueue::Add(std::vector<TerminalInput> inputs) {
  std::move(inputs.begin(), inputs.end(), std::back_inserter(queued_));
}

bool InputQueue::Ready(pc::Machine& machine, bool programWaits) const {
  if (queued_.empty() || machine.keyboard().Waiting() != 0 || machine.InputPending()) return false;
  if (!unseen_) return true;
  const bool seen = machine.mouse().StateReads() > unseen_->reads && programWaits;
  // After a change at tick 100 the hold ends at 102; tick 101 may come almost at once.
  return seen || machine.timer().TicksSincePowerOn() - unseen_->tick >= LongestHold;
}

void InputQueue::DeliverNext(pc::Machine& machine) {
  const TerminalInput input = std::move(queued_.front());
  queued_.pop_front();
  unseen_.reset();
  if (const auto* key = std::get_if<pc::KeyEvent>(&input)) {
    machine.PressKey(*key);
    return;
  }
  const MouseInput& mouse = std::get<MouseInput>(input);
  // Cells count from 1, the machine's mouse from 0. The pointer moves first, so that the button
  // changes at the right place.
  machine.MoveMouse(static_cast<int16_t>((mouse.col - 1) * pc::MouseUnitsPerCell),
                    static_cast<int16_t>((mouse.row - 1) * pc::MouseUnitsPerCell));
  switch (mouse.action) {
    case MouseInput::Action::Press: machine.MouseButton(mouse.button, true); break;
    case MouseInput::Action::Release:
      // A release with button -1 passes both tests and lets both buttons go.
      if (mouse.button != 0) machine.MouseButton(1, false);
      if (mouse.button != 1) machine.MouseButton(0, false);
      break;
    // Leaves unseen_ empty, so a drag holds nothing back.
    case MouseInput::Action::Drag: return;
  }
  unseen_ = ButtonChange{machine.mouse().StateReads(), machine.timer().TicksSincePowerOn()};
}

void InputQueue::DropAllButReleases() {
  std::erase_if(queued_, [](const TerminalInput& input) { return !IsRelease(input); });
}

}  // namespace host
