// FILETEST: the real DOS's path operations on files (platform/real/dos),
// one line per check, in the folder WORK of the current drive, which holds
// OLD.TXT ("old") and NEW.TXT ("new"). (DOSBox's drives keep no
// attributes, so a read-only destination cannot be shown there.)
// The checks run in order, each on what the ones before left.
#include <string>
#include <string_view>

#include "host/dos/program.h"
#include "platform/dos/files.h"

namespace {

constexpr std::string_view Made = "WORK\\MADE.TXT", Old = "WORK\\OLD.TXT", New = "WORK\\NEW.TXT",
                           Gone = "WORK\\GONE.TXT";

// The file's bytes, or "(none)" when it cannot be read.
std::string Contents(dos::Files& files, std::string_view path) {
  const dos::Result<dos::Handle> handle = files.Open(path, dos::Access::Read);
  if (!handle) return "(none)";
  std::string bytes(64, '\0');
  const dos::Result<size_t> read = files.Read(*handle, bytes);
  files.Close(*handle);
  bytes.resize(read ? *read : 0);
  return bytes;
}

bool Missing(dos::Files& files, std::string_view path) {
  return files.GetAttributes(path).error() == dos::DosError::FileNotFound;
}

struct Check {
  std::string_view name;
  bool (*passes)(dos::Files& files);
};

constexpr Check Checks[] = {
    {"create new makes a file and refuses an existing one",
     [](dos::Files& files) {
       const dos::Result<dos::Handle> made = files.CreateNew(Made, 0);
       if (!made) return false;
       files.Write(*made, "made");
       files.Close(*made);
       return files.CreateNew(Made, 0).error() == dos::DosError::FileExists && Contents(files, Made) == "made";
     }},
    {"rename refuses an existing destination",
     [](dos::Files& files) {
       return files.Rename(Made, Old) != dos::DosError::None && Contents(files, Old) == "old" &&
              Contents(files, Made) == "made";
     }},
    {"rename with replace puts the file in the destination's place",
     [](dos::Files& files) {
       return files.Rename(Made, Old, true) == dos::DosError::None && Contents(files, Old) == "made" &&
              Missing(files, Made);
     }},
    {"a rename with replace that fails puts the destination back",
     [](dos::Files& files) {
       return files.Rename(Gone, New, true) == dos::DosError::FileNotFound && Contents(files, New) == "new";
     }},
    {"delete removes a file, and a missing one is not found",
     [](dos::Files& files) {
       return files.Delete(New) == dos::DosError::None && Missing(files, New) &&
              files.Delete(New) == dos::DosError::FileNotFound;
     }},
};

}  // namespace

int DosMain() {
  dos::Files files;
  for (const Check& check : Checks) {
    const std::string line = std::string(check.name) + (check.passes(files) ? ": ok\r\n" : ": FAILED\r\n");
    files.Write(dos::handle::StdOut, line);
  }
  return 0;
}
