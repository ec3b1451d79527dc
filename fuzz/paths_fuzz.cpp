// DOS path resolution over arbitrary DOS paths: a few commands a line, each
// a change of directory or drive, a search, an open, the file services'
// directory test, or a path located. The
// drives hold symlinks that lead out of them, to a sibling directory whose
// name begins with the drive's own, and to a file whose bytes must never be
// read through a drive. Whatever a path says, nothing it resolves to lies
// outside its drive, and the directory test leaves every current directory
// where it was.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "platform/dos/dos.h"
#include "services/files.h"
#include "tests/dos/fixture.h"

namespace {

using fuzz::Check;

constexpr std::string_view Secret = "outside every drive";
constexpr size_t MaxCommands = 16;

// Under one temporary directory: C: in c, D: in c-d beside it, and the
// secret beside both.
struct Drives {
  Drives() : machine(pc::MachineConfig{}), dos(machine) {
    top.Write("secret/key.txt", Secret);
    top.Write("c-d/FILE.TXT", "d");
    top.Directory("c-d/SUB");
    top.Write("c/WORK/SRC/APP.BAS", "SUB Draw\r\n");
    top.Write("c/Gr\xC3\xB6\xC3\x9F" "e.txt", "cp437");
    top.Directory("c/EMPTY");
    const std::filesystem::path c = top.path() / "c";
    for (const auto& [name, target] : {std::pair{"out", "../secret"}, {"key", "../secret/key.txt"},
                                       {"sibling", "../c-d"}, {"inside", "WORK"}, {"loop", "loop"},
                                       {"root", "/"}, {"dangling", "nowhere"}, {"WORK/up", "../.."}}) {
      std::filesystem::create_directory_symlink(target, c / name);
    }
    dos.drives().Mount('C', c);
    dos.drives().Mount('D', top.path() / "c-d");
    roots = {*dos.drives().HostRoot('C'), *dos.drives().HostRoot('D')};
  }

  const std::filesystem::path& Root(char drive) const { return drive == 'C' ? roots[0] : roots[1]; }

  dos::TempDir top;
  pc::Machine machine;
  dos::Dos dos;
  std::array<std::filesystem::path, 2> roots;
};

bool Inside(const std::filesystem::path& path, const std::filesystem::path& root) {
  const std::filesystem::path relative = path.lexically_normal().lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

void CheckCanonical(const dos::DosPath& path) {
  Check(dos::DriveLetter(path.drive) == path.drive);
  for (size_t i = 0; i < path.names.size(); ++i) {
    const std::string& name = path.names[i];
    Check(dos::ValidName(name) && name != "." && dos::PackedName(name) == name);
    Check(i + 1 == path.names.size() || !dos::HasWildcards(name));
  }
}

void Locate(Drives& drives, std::string_view path) {
  const dos::Result<dos::DosPath> canonical = drives.dos.drives().Canonical(path);
  if (canonical) CheckCanonical(*canonical);
  const dos::Result<dos::Location> location = drives.dos.drives().Locate(path);
  if (!location) return;
  Check(canonical && location->path.drive == canonical->drive);
  const std::filesystem::path& root = drives.Root(location->path.drive);
  Check(Inside(location->host, root));
  const dos::host_files::Kind kind = location->entry.kind;
  if (kind == dos::host_files::Kind::File || kind == dos::host_files::Kind::Directory) {
    Check(Inside(std::filesystem::canonical(location->entry.real), root));
  }
}

void Find(Drives& drives, std::string_view pattern, uint8_t mask) {
  if (drives.dos.FindFirst(pattern, mask) != dos::DosError::None) return;
  for (int found = 0; found < 8; ++found) {
    const dos::DiskTransferArea& area = drives.dos.dta();
    Check(Inside(area.search.directory, drives.Root(area.search.drive)));
    Check(area.found.name == "." || area.found.name == ".." || dos::ValidName(area.found.name));
    if (drives.dos.FindNext() != dos::DosError::None) break;
  }
}

void DirExists(Drives& drives, std::string_view path) {
  const std::string before = drives.dos.drives().CurrentPath();
  const std::string c = drives.dos.drives().CurrentDirectory(3).value_or("?");
  const std::string d = drives.dos.drives().CurrentDirectory(4).value_or("?");
  services::StringSpace strings;
  services::Files(drives.dos, strings).DirExists(path);
  Check(drives.dos.drives().CurrentPath() == before);
  Check(drives.dos.drives().CurrentDirectory(3).value_or("?") == c && drives.dos.drives().CurrentDirectory(4).value_or("?") == d);
}

void Open(Drives& drives, std::string_view path) {
  dos::Files& files = drives.dos.files();
  const dos::Result<dos::Handle> handle = files.Open(path, dos::Access::Read);
  if (!handle) return;
  std::string bytes(Secret.size(), '\0');
  const dos::Result<size_t> read = files.Read(*handle, bytes);
  Check(!read || bytes.substr(0, *read) != Secret);
  files.Close(*handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Drives drives;
  dos::Drives& dosDrives = drives.dos.drives();
  dosDrives.SetCurrentDrive('C');
  dosDrives.ChangeDirectory("C:\\");
  dosDrives.ChangeDirectory("D:\\");

  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (size_t command = 0; command < MaxCommands && !input.empty(); ++command) {
    const size_t end = std::min(input.find('\n'), input.size());
    const std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (line.empty()) continue;
    const std::string_view path = line.substr(1);
    switch (line[0]) {
      case 'c': dosDrives.ChangeDirectory(path); break;
      case 'd': dosDrives.SetCurrentDrive(path.empty() ? 'C' : path[0]); break;
      case 'f': Find(drives, path.substr(std::min<size_t>(1, path.size())), path.empty() ? 0 : path[0]); break;
      case 'o': Open(drives, path); break;
      case 'e': DirExists(drives, path); break;
      default: Locate(drives, line); break;
    }
    for (const char drive : {'C', 'D'}) Locate(drives, std::string{drive, ':', '.'});
  }
  return 0;
}
