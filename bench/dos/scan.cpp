// KVXSCAN.EXE FILE COUNT: the pop-up's scan of FILE over the real PC, run
// COUNT times; prints the BIOS timer ticks they took together, for the
// DOSBox benchmark of the pop-up (bench/dos_popup_bench.py).
#include <charconv>
#include <string>

#include "analysis/scanner.h"
#include "host/dos/program.h"
#include "platform/dos/dos.h"
#include "platform/pc/cp437.h"
#include "platform/pc/machine.h"
#include "services/files.h"
#include "services/strings.h"
#include "shell/state.h"

namespace {

std::string Word(std::string_view& text) {
  text = pc::TrimLeft(text);
  const std::string word(text.substr(0, text.find(' ')));
  text.remove_prefix(word.size());
  return word;
}

}  // namespace

int DosMain() {
  static pc::Machine machine;
  static dos::Dos dos(machine);
  std::string_view tail = dos.process().commandTail;
  shell::State state;
  state.EditorFileName = Word(tail);
  const std::string times = Word(tail);
  int count = 0;
  std::from_chars(times.data(), times.data() + times.size(), count);
  services::StringSpace strings;
  services::Files files(dos, strings);
  const analysis::ScanReporter reporter{.errorBeep = [] {}, .msgOk = [](std::string_view, std::string_view) {}};
  const uint32_t start = machine.timer().Ticks();
  for (int i = 0; i < count; ++i) {
    analysis::Tables tables;
    if (!analysis::ScanSource(dos, files, shell::ScanSettingsOf(state), tables, reporter)) return 1;
  }
  const uint32_t ticks = machine.timer().Ticks() - start;
  dos.files().Write(dos::handle::StdOut, std::to_string(ticks) + "\r\n");
  return 0;
}
