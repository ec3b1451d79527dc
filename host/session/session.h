// A session: the PC, DOS over the mounted drives and the system drive, and
// the prompt, wired as the options say, shown by whichever front-end runs it.
#pragma once

#include <string>
#include <string_view>

#include "host/session/options.h"
#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "platform/resident/popup_service.h"

namespace host {

// Makes the system drive's directory when it is missing; answers an error, or empty.
std::string PrepareHome(const std::string& directory);

class Session {
 public:
  // options.home names the system drive's directory, which exists.
  Session(const SessionOptions& options, pc::ClockKind clock);

  pc::Machine& machine() { return machine_; }
  dos::Dos& dos() { return dos_; }
  resident::PopupService& popup() { return popup_; }

  // Runs the prompt until EXIT, or until the front-end ends the session;
  // answers true when the programs ended on their own.
  bool Run(pc::FrontEnd& frontEnd);

 private:
  static pc::MachineConfig MachineFor(const SessionOptions& options, pc::ClockKind clock);

  SessionOptions options_;
  pc::Machine machine_;
  dos::Dos dos_;
  resident::PopupService popup_;  // after DOS: it ends its resident programs first
  std::string installError_;  // shown at the start when the program files could not be written
};

}  // namespace host
