/*
 * Runs Korvex from start-up to removal. Main builds the parts it works with, lets the start-up
 * step end the program or go on, and then GoResident looks for a copy already installed, saves a
 * changed setup and stays in memory. From then on control enters through WakeUp, for the hotkey as
 * well as for another copy's install query, and the registers tell the two apart. State kept in
 * the object links these calls: the popup leaves keystrokes or a removal request there, and WakeUp
 * acts on them afterwards.
 */
#include "kvx/program.h"

#include <memory>
#include <string>

#include "analysis/scanner.h"
#include "popup/main_window.h"
#include "popup/start_menu.h"
#include "shell/errors.h"
#include "shell/hotkey.h"
#include "shell/ide_screen.h"

namespace kvx {
namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr uint8_t MonoMode = 7;
constexpr uint8_t LastColourTextMode = 3;

// Light grey on black, the cursor at the top.
void ClearScreen(pc::Video& video) {
  const pc::DisplayState display = video.Display();
  // A scroll by zero lines blanks the whole window, as in the PC BIOS. The corners are inclusive,
  // so 25 rows by 80 columns end at 24, 79.
  video.ScrollUp(0, 0x07, 0, 0, static_cast<uint8_t>(display.rows - 1), static_cast<uint8_t>(display.columns - 1));
  video.SetCursorPosition(0, 0, 0);
}

}  // namespace

dos::ProgramEntry KvxEntry(resident::PopupService& service) {
  // The factory keeps a reference to service, which must therefore outlive the entry.
  return {shell::ExecutableName(), shell::KvxImage(), [&service] { return std::make_unique<Kvx>(service); }};
}

dos::ExitStatus Kvx::Main(dos::Dos& dos) {
  dos_ = &dos;
  // The order is fixed: each part is built from ones made before it, and popup_ needs them all.
  library_.emplace(dos.machine(), stringBytes_);
  toolkit_.emplace(*library_);
  files_.emplace(dos, library_->strings);
  popup_.emplace(popup::Popup{*toolkit_, state_, tables_, *files_, menuResults_});
  shell::Startup startup(dos, *toolkit_, state_, setup_);
  // An ending that holds a value finishes the program with that status; an empty one means go on
  // and stay resident.
  if (const shell::Ending end = startup.Run(menuResults_)) return *end;
  return GoResident(startup);
}

void Kvx::Print(std::string_view text) { dos_->files().Write(dos::handle::StdOut, text); }

dos::ExitStatus Kvx::GoResident(shell::Startup& startup) {
  client_.emplace(service_, *this, ImageBytes);
  client_->ResizeMemory(-900000);
  client_->ResizeMemory(WorkingMemory);
  resident::Registers& registers = client_->registers();
  // Asks over the multiplex interrupt whether a copy is resident. Its WakeUp recognises this pair
  // and replaces it with InstalledAx and InstalledDx; with no answer the registers keep the
  // query's values.
  registers = {.ax = InstallQueryAx, .bx = 0, .cx = 0, .dx = InstallQueryDx};
  client_->Interrupt(0x2F);
  // A copy already resident has answered, and said so itself.
  if (registers.ax != InstallQueryAx && registers.dx != InstallQueryDx) return {};
  client_->SetPopupKey(shell::PopupKey(setup_));
  // Registers the same pair this program has just sent, so that a later copy's query wakes this
  // one.
  client_->SetPopupMultiplex(InstallQueryAx, InstallQueryDx);
  Print(startup.summary() + std::string(LineEnd));
  if (state_.SetupChanged != shell::False) {
    const shell::FatalReporter fatal = [this](std::string_view title, std::string_view first, std::string_view second) {
      ShowFatalBox(title, first, second);
    };
    // Saved before going resident, while a failure can still end the program with code 1.
    if (startup.store().SaveStep(setup_, startup.defaultRequest(), fatal).endProgram) return {.code = 1};
  }
  // WakeUp takes the query's pair in these registers for another copy asking, so it must not be
  // left in them.
  registers.ax = registers.dx = 0;
  const dos::DosError error =
      client_->GoResident(state_.SwapPath, true, [this](resident::Registers& r) { WakeUp(r); });
  // Without the swap file nothing stays in memory: the user is told and the program ends with code
  // 1.
  if (error != dos::DosError::None) {
    Print("Swap-file " + state_.SwapPath + " cannot be made: " + std::string(shell::ShortName) + " not installed." +
          std::string(LineEnd));
    return {.code = 1};
  }
  return {.code = 0, .how = dos::Termination::Resident};
}

void Kvx::WakeUp(resident::Registers& registers) {
  services::Screen& screen = library_->screen;
  const int mode = screen.VideoMode();
  // Lets through modes 0 to 3 and 7, the PC's text modes. Mode 4, for instance, is graphics, where
  // text boxes cannot be drawn, so it gets a beep.
  if (mode > LastColourTextMode && mode != MonoMode) {
    shell::ErrorBeep(screen.machine());
    return;
  }
  // Emptied before the popup runs, so that Feed below passes on what this wake-up produced and no
  // keys from an earlier one.
  state_.IdeKeystrokes.clear();
  if (registers.ax == InstallQueryAx && registers.dx == InstallQueryDx) {
    const std::string hotkey = shell::HotkeyText(setup_);
    Print("Korvex already installed!" + std::string(LineEnd) + "Start PowerBASIC and push " + hotkey + " or push " +
          hotkey + " now to remove KVX." + std::string(LineEnd));
    screen.machine().speaker().Beep();
  } else if (shell::CheckIdeScreen(*toolkit_, state_) != 0) {
    PopUpOverTheIde();
  }
  // Checked after the popup has closed, since it is there that removal may be asked for; no keys
  // are fed in that case.
  if (state_.RemoveRequested != shell::False) {
    Remove();
    return;
  }
  registers.ax = InstalledAx;
  registers.dx = InstalledDx;
  client_->Feed(state_.IdeKeystrokes);
}

void Kvx::PopUpOverTheIde() {
  services::Screen& screen = library_->screen;
  // The cursor is put back at the end whether or not the scan succeeds, so the IDE finds it where
  // it was.
  const int row = screen.CursorRow();
  const int col = screen.CursorCol();
  const analysis::ScanReporter reporter{
      .errorBeep = [&screen] { shell::ErrorBeep(screen.machine()); },
      .msgOk = [this](std::string_view line1, std::string_view line2) { toolkit_->msgbox.MsgOk(line1, line2); }};
  if (analysis::ScanSource(*dos_, *files_, shell::ScanSettingsOf(state_), tables_, reporter)) {
    // With blinking off, the attribute's top bit selects bright backgrounds instead, until it is
    // turned back on after the window closes.
    screen.SetBlink(0);
    if (state_.FirstPopup != shell::False) {
      popup::AboutBox(*popup_);
      // Cleared after the first showing, so later popups go straight to the main window.
      state_.FirstPopup = shell::False;
    }
    popup::MainWindow(*popup_);
    screen.SetBlink(-1);
  }
  screen.Locate(row, col);
}

void Kvx::Remove() {
  // The check comes before the message because its result decides the second line; End comes last,
  // as the box still needs the program running.
  const std::string_view second = client_->RemovalCheck() != 0 ? "" : "Unable to release memory!";
  toolkit_->settings.MsgTitle = " INFORMATION";
  toolkit_->msgbox.MsgOk("Korvex removed.", second);
  client_->End();
}

// The box on a cleared screen, then blinking back on and the screen cleared again.
void Kvx::ShowFatalBox(std::string_view title, std::string_view first, std::string_view second) {
  pc::Video& video = dos_->machine().video();
  ClearScreen(video);
  // The message box takes its title from the shared settings, so it must be set before the call.
  toolkit_->settings.MsgTitle = std::string(title);
  toolkit_->msgbox.MsgOk(first, second);
  library_->screen.SetBlink(-1);
  ClearScreen(video);
}

}  // namespace kvx
