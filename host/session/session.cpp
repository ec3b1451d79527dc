/*
 * Sets up a DOS session on the emulated PC and runs it to its end. The constructor mounts the
 * drives, registers and installs the programs on Z: and fills the environment; Run then attaches
 * the front-end, prints the greeting and starts the command interpreter. An installation error is
 * kept as text until Run, where there is a front-end to show it.
 */
#include "host/session/session.h"

#include <filesystem>

#include "apps/ide/ide.h"
#include "apps/prompt/prompt.h"
#include "host/common/version.h"
#include "kvx/program.h"

namespace host {

std::string PrepareHome(const std::string& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  // An existing directory is no error to create_directories; the second test makes sure that a
  // directory is really there.
  if (error || !std::filesystem::is_directory(directory, error)) {
    return "cannot make the system drive's directory \"" + directory + "\"";
  }
  return {};
}

pc::MachineConfig Session::MachineFor(const SessionOptions& options, pc::ClockKind clock) {
  pc::MachineConfig config = options.machine;
  config.clock = clock;
  return config;
}

Session::Session(const SessionOptions& options, pc::ClockKind clock)
    : options_(options), machine_(MachineFor(options, clock)), dos_(machine_), popup_(dos_) {
  dos::Drives& drives = dos_.drives();
  if (options.drives.empty()) drives.Mount('C', std::filesystem::current_path());
  for (const DriveMount& mount : options.drives) drives.Mount(mount.letter, mount.directory);
  // Without a C: the session starts on the first drive named: D: for "--drive D=a --drive E=b".
  if (!drives.Mounted('C') && !options.drives.empty()) drives.SetCurrentDrive(options.drives.front().letter);
  // The programs are registered only if Z: could be mounted.
  if (options.home && drives.Mount(dos::Drives::SystemDrive, *options.home)) {
    dos_.programs().Register(apps::CommandEntry(popup_));
    dos_.programs().Register(kvx::KvxEntry(popup_));
    dos_.programs().Register(apps::IdeEntry());
    if (dos_.InstallProgramFiles() != dos::DosError::None) {
      installError_ = "The program files could not be written to Z:.";
    }
  }
  dos::Environment& environment = dos_.environment();
  environment.Set("COMSPEC", "Z:\\COMMAND.COM");
  environment.Set("PATH", "Z:\\");
  environment.Set("PROMPT", "$P$G");
  // Comes last, so --env is applied after the defaults for COMSPEC, PATH and PROMPT.
  for (const auto& [name, value] : options.environment) environment.Set(name, value);
}

bool Session::Run(pc::FrontEnd& frontEnd) {
  machine_.SetFrontEnd(&frontEnd);
  try {
    dos_.console().WriteLine("Korvex " + std::string(Version()) + " - type HELP for the commands, EXIT to leave.");
    if (!installError_.empty()) dos_.console().WriteLine(installError_);
    dos_.console().WriteLine("");
    dos_.Run(apps::MakeCommand(options_.commands, popup_), "Z:\\COMMAND.COM", "");
  } catch (const pc::PowerOff&) {
    // A power-off arrives as an exception from within the running programs. The front-end belongs
    // to the caller, so it is detached on this return as on the normal one.
    machine_.SetFrontEnd(nullptr);
    return false;
  }
  machine_.SetFrontEnd(nullptr);
  return true;
}

}  // namespace host
