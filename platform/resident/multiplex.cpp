#include "platform/resident/multiplex.h"

namespace resident {

int Multiplex::Hook(Handler handler) {
  handlers_.emplace_back(nextId_, std::move(handler));
  return nextId_++;
}

void Multiplex::Unhook(int id) {
  std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

void Multiplex::Call(Registers& registers) const {
  // A copy, since a handler that wakes a program may hook or unhook; each
  // handler works on its own registers, so one that passes leaves no trace.
  const std::vector<std::pair<int, Handler>> chain = handlers_;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    Registers answer = registers;
    if (it->second(answer)) {
      registers = answer;
      return;
    }
  }
}

}  // namespace resident
