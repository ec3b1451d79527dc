// Loading and saving the stored setup over arbitrary executable files. The
// first byte chooses a read-only program file, or development mode with the
// bytes as the setup file beside the delivered executable. Loading changes
// no file; a save writes the 224 bytes of the record where the header puts
// them and nothing else, keeps the date, time and read-only state, and a
// save that fails changes nothing. No file takes the save to its fatal path.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/setup.h"
#include "fuzz/check.h"
#include "tests/dos/fixture.h"

namespace {

using fuzz::Check;

struct SetupDrive {
  dos::TestDos pc;
  services::StringSpace strings;
  services::Files files{pc.dos, strings};
  shell::SetupStore store{pc.dos, files};
};

// Settings of their own, every one unlike the defaults.
shell::SetupRecord Settings() {
  return {.Signature = std::string(shell::SignatureText),
          .HeaderDir = "C:\\PB\\H\\",
          .IncludeDir = "C:\\PB\\INC\\",
          .SwapFile = "C:\\KVX.SWP",
          .HotShift = 4,
          .HotScan = 64,
          .Palette = 2};
}

struct FileState {
  std::string bytes;
  uint8_t attributes = 0;
  uint16_t date = 0, time = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(SetupDrive& drive) {
  Check(drive.files.FindFirst("C:\\KVX.EXE") != 0);
  return {drive.pc.c.Read("KVX.EXE"), drive.pc.dos.files().GetAttributes("C:\\KVX.EXE").value_or(0),
          drive.files.FoundDate(), drive.files.FoundTime()};
}

// The executable after a good save: the record written at its position.
std::string Saved(std::string executable, std::string_view record) {
  const std::optional<uint32_t> position =
      shell::RecordPosition(std::string_view(executable).substr(0, 16), static_cast<uint32_t>(executable.size()));
  Check(position.has_value());
  if (executable.size() < *position + record.size()) executable.resize(*position + record.size());
  return executable.replace(*position, record.size(), record);
}

// Each file afresh: an earlier one's attributes go with it.
void Put(SetupDrive& drive, const char* name, std::string_view bytes) {
  std::filesystem::remove(drive.pc.c.path() / name);
  drive.pc.c.Write(name, bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SetupDrive drive;
  if (size == 0) return 0;
  const bool readOnly = (data[0] & 1) != 0;
  const bool development = (data[0] & 2) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  drive.pc.dos.process().programPath = development ? "" : "C:\\KVX.EXE";
  Put(drive, "KVX.EXE", development ? std::string_view(shell::KvxImage()) : bytes);
  Put(drive, "KVX-CNF.DAT", bytes);  // read only in development mode
  if (readOnly) drive.pc.dos.files().SetAttributes("C:\\KVX.EXE", dos::attr::ReadOnly);
  const FileState before = StateOf(drive);
  const std::string setupFile = drive.pc.c.Read("KVX-CNF.DAT");

  const shell::SetupRecord loaded = drive.store.LoadSetup();
  Check(!loaded.SwapFile.empty() && loaded.Signature.starts_with(shell::SignatureText));
  Check(StateOf(drive) == before && drive.pc.c.Read("KVX-CNF.DAT") == setupFile);

  const std::string record = shell::EncodeSetup(Settings());
  const shell::SaveResult result = drive.store.SaveSetup(record, {});
  drive.pc.machine.speaker().TakeEvents();
  Check(!result.endProgram);
  const FileState after = StateOf(drive);
  Check(after.date == before.date && after.time == before.time);
  Check((after.attributes & dos::attr::ReadOnly) == (before.attributes & dos::attr::ReadOnly));
  if (result.saved == shell::False) {
    Check(after.bytes == before.bytes);
    return 0;
  }
  Check(after.bytes == Saved(before.bytes, record));
  if (development) Check(drive.pc.c.Read("KVX-CNF.DAT") == record + setupFile.substr(std::min(setupFile.size(), record.size())));
  Check(drive.store.LoadSetup() == Settings());
  return 0;
}
