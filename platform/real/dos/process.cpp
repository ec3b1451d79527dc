#include "platform/dos/process.h"

#include <algorithm>
#include <string_view>

#include "platform/real/dos/calls.h"

namespace dos {
namespace {

constexpr uint16_t TailLength = 0x80, Tail = 0x81, EnvironmentSegment = 0x2C;
constexpr size_t MaxEnvironment = 32768;

// The strings up to the empty one, the count word after it, and the
// program's path with its NUL.
std::string BlockAt(uint16_t segment) {
  if (segment == 0) return {};
  const auto* bytes = reinterpret_cast<const char*>(real::Memory(real::Linear(segment, 0)));
  size_t at = 0;
  while (at < MaxEnvironment && bytes[at] != '\0') at += calls::LengthUpTo(bytes + at, MaxEnvironment - at) + 1;
  at += 3;
  at += calls::LengthUpTo(bytes + at, MaxEnvironment - at) + 1;
  return std::string(bytes, at);
}

void Fill(Environment& environment, std::string_view block) {
  while (!block.empty() && block.front() != '\0') {
    const std::string_view entry = block.substr(0, block.find('\0'));
    const size_t equals = entry.find('=');
    if (equals != std::string_view::npos) environment.Set(entry.substr(0, equals), entry.substr(equals + 1));
    block.remove_prefix(entry.size() + 1);
  }
}

}  // namespace

Process CurrentProcess() {
  const uint16_t prefix = real::ProgramSegment();
  Process process;
  const uint8_t length = real::Peek8(real::Linear(prefix, TailLength));
  const auto* tail = reinterpret_cast<const char*>(real::Memory(real::Linear(prefix, Tail)));
  process.commandTail.assign(tail, std::min<size_t>(length, 126));
  process.environmentBlock = BlockAt(real::Peek16(real::Linear(prefix, EnvironmentSegment)));
  Fill(process.environment, process.environmentBlock);
  return process;
}

}  // namespace dos
