#include "shell/program.h"

#include <memory>
#include <string>

namespace shell {

dos::ProgramEntry KvxEntry() {
  return {ExecutableName(), KvxImage(), [] { return std::make_unique<Kvx>(); }};
}

dos::ExitStatus Kvx::Main(dos::Dos& dos) {
  library_.emplace(dos.machine(), stringBytes_);
  toolkit_.emplace(*library_);
  Startup startup(dos, *toolkit_, state_, setup_);
  if (const Ending end = startup.Run(menuResults_)) return *end;
  return GoResident(dos, startup);
}

// Going resident begins, before the summary, with the program's memory cut
// to its working 20,000 bytes, the installation query (a copy already
// resident ends this one here) and the hotkey and multiplex identity
// registered with the pop-up service; after the save step it sets AX and DX
// to 0 and sleeps for the first time instead of ending.
dos::ExitStatus Kvx::GoResident(dos::Dos& dos, Startup& startup) {
  dos.files().Write(dos::handle::StdOut, startup.summary() + "\r\n");
  if (state_.SetupChanged == False) return {};
  const FatalReporter fatal = [&](std::string_view title, std::string_view first, std::string_view second) {
    ShowFatalBox(dos, title, first, second);
  };
  const SaveResult saved = startup.store().SaveStep(setup_, startup.defaultRequest(), fatal);
  return saved.endProgram ? dos::ExitStatus{.code = 1} : dos::ExitStatus{};
}

namespace {

// Light grey on black, the cursor at the top.
void ClearScreen(pc::Video& video) {
  const pc::DisplayState display = video.Display();
  video.ScrollUp(0, 0x07, 0, 0, static_cast<uint8_t>(display.rows - 1), static_cast<uint8_t>(display.columns - 1));
  video.SetCursorPosition(0, 0, 0);
}

}  // namespace

// The save's fatal path: the message box on a cleared screen, then
// blinking back on and the screen cleared again.
void Kvx::ShowFatalBox(dos::Dos& dos, std::string_view title, std::string_view first, std::string_view second) {
  pc::Video& video = dos.machine().video();
  ClearScreen(video);
  toolkit_->settings.MsgTitle = std::string(title);
  toolkit_->msgbox.MsgOk(first, second);
  library_->screen.SetBlink(-1);
  ClearScreen(video);
}

}  // namespace shell
