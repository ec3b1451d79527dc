#include "shell/errors.h"

#include <string>

namespace shell {
namespace {

// A quarter of a tick of 54.9 ms, as the speaker's log records it.
constexpr int QuarterTickMs = 14;

void WaitForTick(pc::Machine& machine) {
  pc::Timer& timer = machine.timer();
  const uint32_t start = timer.Ticks();
  while (timer.Ticks() == start) machine.PollForTime();
}

}  // namespace

void ErrorBeep(pc::Machine& machine) {
  for (const int hz : {750, 600}) {
    machine.speaker().Tone(hz, QuarterTickMs);
    WaitForTick(machine);
  }
}

dos::ExitStatus SyntaxError(dos::Dos& dos, std::string_view text) {
  dos.files().Write(dos::handle::StdOut, "Syntax error: " + std::string(text) + "\r\n");
  dos.machine().speaker().Beep();
  return {.code = 1};
}

}  // namespace shell
