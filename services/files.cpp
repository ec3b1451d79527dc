#include "services/files.h"

namespace services {
namespace {

// DOS's drive number for a drive string: "a" and "A" are 1, and a first
// character of 40h or 60h is 0, the current drive, as DL takes it.
uint8_t DriveNumber(char drive) { return static_cast<uint8_t>((drive | 0x20) - 0x60); }

bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

}  // namespace

std::string Files::ProgramPath() { return dos::ProgramPathOf(dos_.process().EnvironmentBlock()); }

std::string Files::CurDrive() { return {dos_.drives().currentDrive(), ':'}; }

std::string Files::CurDir(std::string_view drive) {
  if (drive.empty()) return {};
  const dos::Result<std::string> directory = dos_.drives().CurrentDirectory(DriveNumber(drive.front()));
  if (!directory) return {};
  std::string text = "\\" + *directory;
  if (text.back() != '\\') text += '\\';
  return text;
}

int Files::DriveReady(std::string_view drive) {
  if (drive.empty()) return 0;
  return dos_.drives().DiskFree(DriveNumber(drive.front())) ? -1 : 0;
}

int Files::DirExists(std::string_view path) {
  if (path.empty()) return 0;
  const bool root = path.size() == 1 || (path.size() == 3 && path[1] == ':');
  if (path.back() == '\\' && !root) path.remove_suffix(1);
  dos::Drives& drives = dos_.drives();
  // The drive DOS reads from the path, blanks before it and all, is the one
  // whose current directory the change moves.
  const dos::Result<dos::DosPath> named = drives.Canonical(path);
  if (!named) return 0;
  const char letter = named->drive;
  const dos::Result<std::string> remembered = drives.CurrentDirectory(DriveNumber(letter));
  if (drives.ChangeDirectory(path) != dos::DosError::None) return 0;
  drives.ChangeDirectory(std::string{letter, ':', '\\'} + remembered.value_or(""));
  return -1;
}

int Files::FindFirst(std::string_view pattern) {
  if (dos_.FindFirst(pattern, 0x37) != dos::DosError::None) return 0;
  found_ = &dos_.dta();
  return -1;
}

uint16_t Files::FoundDate() const { return found_ ? found_->found.stamp.date : 0; }

uint16_t Files::FoundTime() const { return found_ ? found_->found.stamp.time : 0; }

void Files::FileStamp(int handle, uint16_t& date, uint16_t& time, int set) {
  if (handle >= dos::handle::StdIn && handle <= dos::handle::StdPrn) return;
  dos::Files& files = dos_.files();
  const auto dosHandle = static_cast<dos::Handle>(handle);
  if ((set & 0xFF) != 0) {
    files.SetStamp(dosHandle, {date, time});
    return;
  }
  if (const dos::Result<dos::Stamp> stamp = files.GetStamp(dosHandle)) {
    date = stamp->date;
    time = stamp->time;
  }
}

int Files::SplitPath(std::string_view path, std::string& drive, std::string& dir, std::string& name) {
  drive.clear();
  dir.clear();
  name.clear();
  if (path.empty()) return SplitEmpty;
  if (path.size() > MaxPath) return SplitTooLong;
  if (path.size() >= 2 && path[1] == ':') {
    if (!IsLetter(path[0])) return SplitBadDrive;
    if (!strings_.CanSupply(2)) return SplitNoSpace;
    drive = path.substr(0, 2);
    path.remove_prefix(2);
  }
  const size_t slash = path.rfind('\\');
  const std::string_view directory = slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
  // Each part takes string space after the ones before it.
  if (!strings_.CanSupply(drive.size() + directory.size())) return SplitNoSpace;
  dir = directory;
  const std::string_view rest = path.substr(directory.size());
  if (!strings_.CanSupply(drive.size() + dir.size() + rest.size())) return SplitNoSpace;
  name = rest;
  return SplitDone;
}

}  // namespace services
