#include "platform/real/dos/calls.h"

#include <algorithm>
#include <cstring>

namespace dos::calls {
namespace {

constexpr size_t MaxPath = 128;

}  // namespace

real::Registers Dos(real::Registers registers) {
  real::Interrupt(0x21, registers);
  return registers;
}

DosError ErrorOf(const real::Registers& answer) {
  return answer.carry() ? static_cast<DosError>(answer.ax) : DosError::None;
}

real::Registers WithPath(real::Registers registers, std::string_view path) {
  path = path.substr(0, std::min({path.find('\0'), path.size(), MaxPath - 1}));
  const real::TransferBuffer buffer = real::Transfer();
  std::memcpy(buffer.data, path.data(), path.size());
  buffer.data[path.size()] = 0;
  registers.ds = buffer.segment;
  registers.dx = 0;
  return registers;
}

size_t LengthUpTo(const char* text, size_t max) { return static_cast<size_t>(std::find(text, text + max, '\0') - text); }

}  // namespace dos::calls
