#include "bench/popup_session.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "host/script/script_front_end.h"
#include "host/session/session.h"

namespace bench {
namespace {

constexpr const char* BodyLines[] = {
    "  x = x + 1",
    "  PRINT \"Total:\"; total; TAB(20); count%",
    "  IF a > b THEN a = b ELSE b = a",
    "  ' keep the running count",
    "  CALL ShowItem(item$, count%)",
    "  FOR i = 1 TO n: sum = sum + values(i): NEXT i",
    "\tSELECT CASE key%",
    "\t  CASE 27: EXIT LOOP",
    "\tEND SELECT",
};

// The declaration of procedure n and the line that ends it (none for DEF FN).
std::pair<std::string, std::string> Procedure(int n) {
  const std::string number = std::to_string(n);
  switch (n % 4) {
    case 0: return {"DEF FNRate" + number + " (a, b) = a * " + number + " + b", ""};
    case 1: return {"FUNCTION Total" + number + "% (values() AS DOUBLE, n AS INTEGER)", "END FUNCTION"};
    default: return {"SUB Show" + number + " (item AS STRING, count AS INTEGER)", "END SUB"};
  }
}

std::string ProgramText(int lines, int procedures, int includes) {
  std::vector<std::string> text = {"' generated for the korvex pop-up benchmarks"};
  for (int i = 1; i <= includes; ++i) text.push_back("$INCLUDE \"INC" + std::to_string(i) + ".INC\"");
  text.push_back("DEFINT A-Z");
  size_t body = 0;
  for (int n = 1; n <= procedures; ++n) {
    const auto [declaration, end] = Procedure(n);
    const size_t until = text.size() + (static_cast<size_t>(lines) - text.size()) / static_cast<size_t>(procedures - n + 1);
    text.push_back(declaration);
    while (text.size() + (end.empty() ? 0 : 1) < until) text.push_back(BodyLines[body++ % std::size(BodyLines)]);
    if (!end.empty()) text.push_back(end);
  }
  while (text.size() < static_cast<size_t>(lines)) text.push_back(BodyLines[body++ % std::size(BodyLines)]);
  std::string file;
  for (const std::string& line : text) file += line + "\r\n";
  return file;
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

Project::Project(int lines, int procedures, int includes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
  root_ = mkdtemp(pattern.data());
  std::filesystem::create_directory(drive());
  std::filesystem::create_directory(home());
  WriteFile(drive() / "MAIN.BAS", ProgramText(lines, procedures, includes));
  for (int i = 1; i <= includes; ++i) {
    const std::string name = "INC" + std::to_string(i);
    WriteFile(drive() / (name + ".INC"), "' " + name + ".INC\r\nSUB " + name + "Helper\r\nEND SUB\r\n");
  }
}

Project::~Project() { std::filesystem::remove_all(root_); }

void Steps::Keys(std::string_view names) {
  std::istringstream words{std::string(names)};
  for (std::string name; words >> name;) {
    const std::optional<pc::KeyEvent> key = pc::KeyFromName(name, pc::Layout::Us);
    if (!key) {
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
  if (machine.waitingForTime()) {
    machine.timer().AdvanceToNextTick();
    return;
  }
  if (quietPolls < IdlePolls || machine.keyboard().Waiting() != 0 || machine.InputPending()) return;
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
  host::Session session(options, pc::ClockKind::Virtual);
  steps.Attach(&session.popup());
  const bool ended = session.Run(steps);
  steps.Attach(nullptr);
  if (!steps.failure().empty()) return steps.failure();
  return ended ? "the programs ended before the steps did" : "";
}

}  // namespace bench
