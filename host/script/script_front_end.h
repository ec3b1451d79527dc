// The headless front-end: carries out a script's commands, each when the
// session is idle, and prints what the script asks for.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <variant>

#include "host/script/script.h"
#include "platform/pc/machine.h"

namespace host {

class ScriptFrontEnd : public pc::FrontEnd {
 public:
  // Polls with nothing new after which a program counts as waiting in a loop,
  // beyond the few reads of one step of work.
  static constexpr int IdlePolls = 8;

  ScriptFrontEnd(std::vector<ScriptCommand> commands, std::ostream& out, std::ostream& err);

  void Poll(pc::Machine& machine, int quietPolls) override;

  // The programs ended before the script did: carries out the commands left
  // that need no program and answers the exit code.
  int Finish(pc::Machine& machine);

  // 0 when every command was carried out and every expect held, 1 otherwise.
  int exitCode() const { return exitCode_; }

 private:
  struct MouseMove {
    int row, col;
  };
  struct Button {
    bool down;
  };
  using Event = std::variant<pc::KeyEvent, MouseMove, Button>;

  bool Settled(pc::Machine& machine, int quietPolls) const;
  void Deliver(pc::Machine& machine, const Event& event);
  void DeliverNext(pc::Machine& machine);
  // Carries out commands up to the next one that gives the session input or time.
  void RunCommands(pc::Machine& machine);
  void Queue(const ScriptCommand& command);
  bool Output(pc::Machine& machine, const ScriptCommand& command);  // false: a failed expect
  void Fail(pc::Machine& machine, const ScriptCommand& command, const std::string& message);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  std::deque<Event> pending_;
  bool holdTime_ = false;
  std::optional<int64_t> waitUntil_;
  std::ostream& out_;
  std::ostream& err_;
  int exitCode_ = 0;
  bool ended_ = false;
};

// The text of a screen row as the terminal shows it.
std::string RowText(pc::Machine& machine, int row);

}  // namespace host
