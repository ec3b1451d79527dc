// Decoded terminal input on its way into the PC, at the pace the programs
// take it: one event a poll, only once the keyboard ring is empty and no
// keys wait to be fed, so that a burst (a paste) loses nothing and keys and
// mouse keep their order; but while a program polls on and leaves the keys
// in its ring unread, as one waiting for a button does, the mouse's next
// event goes in past the keys, as on a PC. After a press or a release
// nothing more until a program has seen the button so and waits again (or
// a tick has passed), so that no click is lost, however many come in one read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "host/terminal/decoder.h"
#include "platform/pc/machine.h"

namespace host {

class InputQueue {
 public:
  // Ticks after which a button change no program looked at lets the next
  // event go in.
  static constexpr int64_t LongestHold = 2;  // at least one whole tick

  // Queues the inputs; a move or a drag right after one of its kind takes
  // its place, so that a program behind the mouse sees where it is now.
  void Add(std::vector<TerminalInput> inputs);
  bool empty() const { return queued_.empty(); }
  // Whether an event may go in now; programWaits: the program polls in a
  // loop with nothing new.
  bool Ready(pc::Machine& machine, bool programWaits) const;
  // Puts the event that may go in now into the machine.
  void DeliverNext(pc::Machine& machine, bool programWaits);
  // Keys, presses and drags go; releases stay, so that no button is left down.
  void DropAllButReleases();

 private:
  struct ButtonChange {
    uint64_t reads = 0;  // the driver's state reads when it went in
    int64_t tick = 0;
  };

  // Where the event that may go in now is in the queue.
  std::optional<size_t> Next(pc::Machine& machine, bool programWaits) const;

  std::deque<TerminalInput> queued_;
  std::optional<ButtonChange> unseen_;  // the last press or release, until the next event goes in
};

}  // namespace host
