/*
 * Issues interrupt 21h calls on a copy of the caller's registers and puts their paths in the
 * shared transfer buffer, which the next path or data block overwrites.
 */
#include "platform/real/dos/calls.h"

#include <algorithm>
#include <cstring>

namespace dos::calls {
namespace {

constexpr size_t MaxPath = 128;

// The path, cut as WithPath says, at an offset of the transfer buffer.
void PutPath(std::string_view path, uint16_t offset) {
  // Without a NUL, find gives npos, which min passes over. At most 127 bytes and the NUL fill 128,
  // so the second path of WithPaths, at offset 128, never touches the first.
  path = path.substr(0, std::min({path.find('\0'), path.size(), MaxPath - 1}));
  uint8_t* const at = real::Transfer().data + offset;
  std::memcpy(at, path.data(), path.size());
  at[path.size()] = 0;
}

}  // namespace

real::Registers Dos(real::Registers registers) {
  real::Interrupt(0x21, registers);
  return registers;
}

DosError ErrorOf(const real::Registers& answer) {
  // AX holds an error only when the carry is set; otherwise it may be the call's result, such as a
  // handle.
  return answer.carry() ? static_cast<DosError>(answer.ax) : DosError::None;
}

real::Registers WithPath(real::Registers registers, std::string_view path) {
  PutPath(path, 0);
  registers.ds = real::Transfer().segment;
  registers.dx = 0;
  return registers;
}

real::Registers WithPaths(real::Registers registers, std::string_view first, std::string_view second) {
  registers = WithPath(registers, first);
  PutPath(second, MaxPath);
  registers.es = registers.ds;
  registers.di = MaxPath;
  return registers;
}

// With no NUL in range, find returns text + max, so the length is max.
size_t LengthUpTo(const char* text, size_t max) { return static_cast<size_t>(std::find(text, text + max, '\0') - text); }

}  // namespace dos::calls
