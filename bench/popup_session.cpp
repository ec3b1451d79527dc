/*
 * Makes a throwaway BASIC project by running a Python script, then plays a queue of steps against
 * a session opened on it. Keys and Expect only append closures; nothing happens until the session
 * calls Poll, which runs at most one step per call. A failing step stores its message and requests
 * power-off, and RunOverPb returns that message ahead of its own verdict.
 */
#include "bench/popup_session.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <sstream>

#include "host/script/script_front_end.h"
#include "host/session/session.h"

namespace bench {

bool RunBasicSource(std::vector<std::string> args) {
  args.insert(args.begin(), {KORVEX_PYTHON, KORVEX_BASIC_SOURCE});
  // These pointers refer into the strings of args, so args must not change from here until the
  // spawn.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  // The status is read only after a successful spawn and wait; a child killed by a signal counts
  // as failure.
  return posix_spawn(&pid, KORVEX_PYTHON, nullptr, nullptr, argv.data(), environ) == 0 && waitpid(pid, &status, 0) == pid &&
         WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Project::Project(int lines, int procedures, int includes) {
  // mkdtemp replaces the six X's in place, so it needs a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
  std::filesystem::create_directory(drive());
  std::filesystem::create_directory(home());
  if (!RunBasicSource({drive().string(), std::to_string(lines), std::to_string(procedures), std::to_string(includes)})) {
    error_ = "bench/basic_source.py made no project";
  }
}

Project::~Project() { std::filesystem::remove_all(root_); }

void Steps::Keys(std::string_view names) {
  std::istringstream words{std::string(names)};
  for (std::string name; words >> name;) {
    const std::optional<pc::KeyEvent> key = pc::KeyFromName(name, pc::Layout::Us);
    if (!key) {
      // A bad name becomes a step too, so it is reported only when the run reaches it.
      Then([this, name](pc::Machine& machine) {
        failure_ = "no key named " + name;
        machine.RequestPowerOff();
      });
      continue;
    }
    Then([key = *key](pc::Machine& machine) { machine.PressKey(key); });
  }
}

void Steps::Expect(int row, std::string text) {
  Then([this, row, text = std::move(text)](pc::Machine& machine) {
    if (host::RowText(machine, row).find(text) != std::string::npos) return;
    failure_ = "row " + std::to_string(row) + " lacks \"" + text + "\": " + host::RowText(machine, row);
    machine.RequestPowerOff();
  });
}

void Steps::Poll(pc::Machine& machine, int quietPolls) {
  if (watcher_) watcher_(machine, quietPolls);
  // Waiting on the clock jumps the timer to its next tick and uses up no step.
  if (machine.waitingForTime()) {
    machine.timer().AdvanceToNextTick();
    return;
  }
  if (quietPolls < IdlePolls || machine.keyboard().Waiting() != 0 || machine.InputPending()) return;
  // With three steps queued, next_ is 3 after the last, and the following idle poll powers off.
  if (next_ == steps_.size()) {
    machine.RequestPowerOff();
    return;
  }
  steps_[next_++](machine);
}

std::string RunOverPb(const Project& project, Steps& steps) {
  host::SessionOptions options;
  options.drives.push_back({'C', project.drive().string()});
  options.home = project.home().string();
  options.commands = {"KVX", "PB MAIN.BAS"};
  if (!project.error().empty()) return project.error();
  host::Session session(options, pc::ClockKind::Virtual);
  steps.Attach(&session.popup());
  const bool ended = session.Run(steps);
  // The service belongs to the local session, while steps outlives it.
  steps.Attach(nullptr);
  if (!steps.failure().empty()) return steps.failure();
  return ended ? "the programs ended before the steps did" : "";
}

}  // namespace bench
