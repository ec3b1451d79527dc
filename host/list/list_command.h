// korvex list: the source scanner as a command. It scans one BASIC file
// through the same DOS layer as the session and prints the procedure and
// include lists as the pop-up shows them, or as one JSON object.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/drive_mounts.h"
#include "host/scan/scan_job.h"

namespace host {

struct ListOptions {
  bool help = false;
  bool version = false;
  std::vector<DriveMount> drives;  // with none, C: is the current directory
  std::string cd;                  // a DOS directory made current; empty for none
  ScanOptions scan;
  bool details = false;            // the information window's lines under each procedure
  bool json = false;
  std::string file;  // a DOS path (with a drive, or a "\"), else a path of this machine
};

struct ParsedList {
  ListOptions options;
  std::string error;  // empty when the command line is good
};

// Pure: the arguments after "list".
ParsedList ParseListOptions(std::span<const std::string_view> args);

// Scans and prints to out; errors go to err. Answers the exit code: 0, 1
// when the file cannot be opened, 2 when the drives or --cd are wrong.
int RunList(const ListOptions& options, std::string& out, std::string& err);

// The whole command: parsing, --help, --version, usage errors (exit 2) and RunList.
int ListMain(std::span<const std::string_view> args, std::string& out, std::string& err);

extern const char* const ListUsage;

}  // namespace host
