// The korvex command line and korvex list's over arbitrary arguments (the
// bytes split at each NUL). A command line they accept holds only values in
// range: drive letters A to Y given once, the rows and memory the PC can
// have, a FILE to list.
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "host/list/list_command.h"
#include "host/session/options.h"

namespace {

using fuzz::Check;

void CheckDrives(const std::vector<host::DriveMount>& drives, char last) {
  std::set<char> letters;
  for (const host::DriveMount& mount : drives) {
    Check(mount.letter >= 'A' && mount.letter <= last && !mount.directory.empty());
    Check(letters.insert(mount.letter).second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string_view> args;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\0'), rest.size());
    args.push_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }

  const host::ParsedOptions session = host::ParseOptions(args);
  if (session.error.empty()) {
    const host::SessionOptions& options = session.options;
    CheckDrives(options.drives, 'Y');
    const int rows = options.machine.rows;
    Check(rows == 25 || rows == 28 || rows == 43 || rows == 50);
    Check(options.machine.emsKb >= 0 && options.machine.emsKb <= 32768);
    Check(options.help || options.version || options.headless == !options.script.empty());
  }

  const host::ParsedList list = host::ParseListOptions(args);
  if (list.error.empty()) {
    CheckDrives(list.options.drives, 'Z');
    Check(list.options.help || list.options.version || !list.options.file.empty());
    host::IsDosPath(list.options.file);
  }
  return 0;
}
