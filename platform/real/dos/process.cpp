/*
 * Copies the command tail and environment out of the program segment prefix and the segment it
 * names, so the Process owns its text.
 */
#include "platform/dos/process.h"

#include <algorithm>
#include <string_view>

#include "platform/real/realmode.h"

namespace dos {
namespace {

constexpr uint16_t TailLength = 0x80, Tail = 0x81, EnvironmentSegment = 0x2C;
// From 81h, 126 bytes reach FEh, inside the 256-byte prefix even if the length byte is larger.
constexpr size_t MaxTail = 126;
constexpr size_t MaxEnvironment = 32768;

std::string BlockAt(uint16_t segment) {
  // Segment 0 means no environment; reading it would take the interrupt table for text.
  if (segment == 0) return {};
  const std::string_view memory(reinterpret_cast<const char*>(real::Memory(real::Linear(segment, 0))), MaxEnvironment);
  return std::string(memory.substr(0, EnvironmentBlockBytes(memory)));
}

}  // namespace

Process CurrentProcess() {
  const uint16_t prefix = real::ProgramSegment();
  Process process;
  const auto* tail = reinterpret_cast<const char*>(real::Memory(real::Linear(prefix, Tail)));
  process.commandTail.assign(tail, std::min<size_t>(real::Peek8(real::Linear(prefix, TailLength)), MaxTail));
  process.environmentBlock = BlockAt(real::Peek16(real::Linear(prefix, EnvironmentSegment)));
  // Parsed from the copied block, so that must be filled first.
  process.environment = EnvironmentOf(process.environmentBlock);
  return process;
}

}  // namespace dos
