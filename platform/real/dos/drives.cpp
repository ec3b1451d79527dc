/*
 * Answers drive questions by asking DOS at each call, keeping no state of its own. Canonical
 * builds on the other two queries: the current drive and a drive's current directory complete a
 * relative path.
 */
#include "platform/dos/drives.h"

#include <vector>

#include "platform/real/dos/calls.h"

namespace dos {
namespace {

using calls::Dos;
using calls::ErrorOf;

constexpr size_t DirectoryBytes = 64;  // what 47h writes, its NUL included

// DOS\BIN gives DOS and BIN; the root's empty text gives no names.
std::vector<std::string> NamesOf(std::string_view directory) {
  std::vector<std::string> names;
  while (!directory.empty()) {
    const size_t slash = directory.find('\\');
    names.emplace_back(directory.substr(0, slash));
    directory.remove_prefix(slash == std::string_view::npos ? directory.size() : slash + 1);
  }
  return names;
}

}  // namespace

// DOS numbers drives from 0 here, so 2 is C.
char Drives::currentDrive() const { return static_cast<char>('A' + real::Low(Dos({.ax = 0x1900}).ax)); }

Result<std::string> Drives::CurrentDirectory(uint8_t drive) const {
  const real::TransferBuffer buffer = real::Transfer();
  // DOS writes the path at DS:SI without drive letter or leading backslash. In DL, 0 is the
  // current drive and 1 is A.
  const real::Registers answer = Dos({.ax = 0x4700, .dx = drive, .si = 0, .ds = buffer.segment});
  if (const DosError error = ErrorOf(answer); error != DosError::None) return error;
  const auto* text = reinterpret_cast<const char*>(buffer.data);
  return std::string(text, calls::LengthUpTo(text, DirectoryBytes));
}

DosError Drives::ChangeDirectory(std::string_view path) { return ErrorOf(Dos(calls::WithPath({.ax = 0x3B00}, path))); }

Result<FreeSpace> Drives::DiskFree(uint8_t drive) const {
  const real::Registers answer = Dos({.ax = 0x3600, .dx = drive});
  // This call reports a bad drive by FFFFh in AX, not by the carry, so ErrorOf would miss it.
  if (answer.ax == 0xFFFF) return DosError::InvalidDrive;
  return FreeSpace{answer.ax, answer.bx, answer.cx, answer.dx};
}

Result<DosPath> Drives::Canonical(std::string_view path) const {
  return Canonicalise(path, currentDrive(), [this](char drive) {
    // C becomes 3, the numbering 47h takes. A drive whose directory can't be read counts as at its
    // root.
    return NamesOf(CurrentDirectory(static_cast<uint8_t>(drive - 'A' + 1)).value_or(""));
  });
}

}  // namespace dos
