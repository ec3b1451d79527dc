// KVX as a program of the session: the entry that puts KVX.EXE on the system
// drive, and the program that runs for it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dos/programs.h"
#include "services/libinit.h"
#include "shell/setup.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "toolkit/toolkit.h"

namespace shell {

dos::ProgramEntry KvxEntry();

// The program: its start-up, then going resident. Its library, toolkit,
// state and setup record last as long as the program object, which stays
// while the program is resident.
class Kvx : public dos::Program {
 public:
  // stringBytes: the string space the library gets.
  explicit Kvx(size_t stringBytes = services::StringSpace::DefaultBytes) : stringBytes_(stringBytes) {}

  dos::ExitStatus Main(dos::Dos& dos) override;

 private:
  // The hand-over from the start-up. Until the pop-up service exists it
  // does only what needs none: the summary, the save step, and the end.
  dos::ExitStatus GoResident(dos::Dos& dos, Startup& startup);
  // The save's fatal path: the "OOPS!" box.
  void ShowFatalBox(dos::Dos& dos, std::string_view title, std::string_view first, std::string_view second);

  size_t stringBytes_;
  std::optional<services::Library> library_;
  // The menu's result array: element 1 (index 0) receives the choice made at
  // the outermost menu level.
  std::array<int16_t, toolkit::MaxMenuLevels> menuResults_{};
  std::optional<toolkit::Toolkit> toolkit_;
  State state_;
  SetupRecord setup_;
};

}  // namespace shell
