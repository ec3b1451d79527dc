#include "host/session/session.h"

#include <filesystem>

#include "apps/prompt/prompt.h"

namespace host {

pc::MachineConfig Session::MachineFor(const SessionOptions& options, pc::ClockKind clock) {
  pc::MachineConfig config = options.machine;
  config.clock = clock;
  return config;
}

Session::Session(const SessionOptions& options, pc::ClockKind clock)
    : options_(options), machine_(MachineFor(options, clock)), dos_(machine_) {
  dos::Drives& drives = dos_.drives();
  if (options.drives.empty()) drives.Mount('C', std::filesystem::current_path());
  for (const DriveMount& mount : options.drives) {
    drives.Mount(mount.letter, std::filesystem::absolute(mount.directory).lexically_normal());
  }
  if (!drives.Mounted('C') && !options.drives.empty()) drives.SetCurrentDrive(options.drives.front().letter);
  dos::Environment& environment = dos_.environment();
  environment.Set("COMSPEC", "Z:\\COMMAND.COM");
  environment.Set("PATH", "Z:\\");
  environment.Set("PROMPT", "$P$G");
  for (const auto& [name, value] : options.environment) environment.Set(name, value);
}

bool Session::Run(pc::FrontEnd& frontEnd) {
  machine_.SetFrontEnd(&frontEnd);
  try {
    dos_.console().WriteLine("Korvex " + std::string(kVersion) + " - type HELP for the commands, EXIT to leave.");
    dos_.console().WriteLine("");
    apps::RunPrompt(dos_, options_.commands);
  } catch (const pc::PowerOff&) {
    machine_.SetFrontEnd(nullptr);
    return false;
  }
  machine_.SetFrontEnd(nullptr);
  return true;
}

}  // namespace host
