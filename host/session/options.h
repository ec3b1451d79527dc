// The korvex command line: session options shared by both front-ends.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/drive_mounts.h"
#include "platform/pc/machine.h"

namespace host {

struct SessionOptions {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::string script;
  std::vector<DriveMount> drives;  // with none, C: is the current directory
  std::optional<std::string> home;  // the system drive Z:
  std::vector<std::pair<std::string, std::string>> environment;
  pc::MachineConfig machine;
  std::vector<std::string> commands;  // typed at the prompt at start
};

struct ParsedOptions {
  SessionOptions options;
  std::string error;  // empty when the command line is good
};

// Pure: checks the syntax and values, not the file system.
ParsedOptions ParseOptions(std::span<const std::string_view> args);

// The directories the options name must exist; answers an error, or empty.
std::string CheckDirectories(const SessionOptions& options);

// The system drive's directory: --home, else $XDG_DATA_HOME/korvex (when
// that is an absolute path), else $HOME/.local/share/korvex; empty when
// there is none of them.
std::string HomeDirectory(const SessionOptions& options, const char* xdgDataHome, const char* home);

extern const char* const Usage;

}  // namespace host
