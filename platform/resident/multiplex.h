// Interrupt 2Fh, the multiplex interrupt: a chain of handlers that each
// answer the calls meant for them and pass on the others.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/resident/registers.h"

namespace resident {

constexpr uint8_t MultiplexInterrupt = 0x2F;

class Multiplex {
 public:
  // A handler answers true when the call was its own, having set the
  // registers to its answer; false passes the call on.
  using Handler = std::function<bool(Registers&)>;

  int Hook(Handler handler);
  void Unhook(int id);
  // The handler that sees calls first, 0 when there is none: whoever hooked last.
  int Newest() const { return handlers_.empty() ? 0 : handlers_.back().first; }

  // Issues the interrupt, the newest handler first. A call no handler
  // answers leaves the registers as they were.
  void Call(Registers& registers) const;

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

}  // namespace resident
