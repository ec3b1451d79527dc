// KVX as a program of the session: the entry that puts KVX.EXE on the system
// drive, and the program that runs for it: its start-up, going resident, and
// each pop-up over the IDE until it is removed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "analysis/tables.h"
#include "platform/dos/programs.h"
#include "platform/resident/popup_service.h"
#include "popup/popup.h"
#include "services/files.h"
#include "services/libinit.h"
#include "shell/setup.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "toolkit/toolkit.h"

namespace kvx {

// The installation query between two copies, and the resident copy's answer.
constexpr uint16_t InstallQueryAx = 0xC00A;
constexpr uint16_t InstallQueryDx = 0x00E7;
constexpr uint16_t InstalledAx = 0xC002;
constexpr uint16_t InstalledDx = 0x007C;

// The memory the resident program keeps for its windows, lists and texts,
// and what its code and data take beside it.
constexpr int32_t WorkingMemory = 20000;
constexpr uint32_t ImageBytes = 48000;

dos::ProgramEntry KvxEntry(resident::PopupService& service);

// Its library, toolkit, state, tables and setup record last as long as the
// program object, which stays while the program is resident.
class Kvx : public dos::Program {
 public:
  // stringBytes: the string space the library gets.
  explicit Kvx(resident::PopupService& service, size_t stringBytes = services::StringSpace::DefaultBytes)
      : service_(service), stringBytes_(stringBytes) {}

  dos::ExitStatus Main(dos::Dos& dos) override;

 private:
  // From the start-up's summary to the first sleep.
  dos::ExitStatus GoResident(shell::Startup& startup);
  // One pop-up: the hotkey, or the installation query of a new copy.
  void WakeUp(resident::Registers& registers);
  void PopUpOverTheIde();
  void Remove();
  void Print(std::string_view text);
  // The save's fatal path: the "OOPS!" box.
  void ShowFatalBox(std::string_view title, std::string_view first, std::string_view second);

  resident::PopupService& service_;
  size_t stringBytes_;
  dos::Dos* dos_ = nullptr;
  std::optional<services::Library> library_;
  // The menu's result array: element 1 (index 0) receives the choice made at
  // the outermost menu level.
  std::array<int16_t, toolkit::MaxMenuLevels> menuResults_{};
  std::optional<toolkit::Toolkit> toolkit_;
  shell::State state_;
  shell::SetupRecord setup_;
  analysis::Tables tables_;
  std::optional<services::Files> files_;
  std::optional<popup::Popup> popup_;
  std::optional<resident::Client> client_;
};

}  // namespace kvx
