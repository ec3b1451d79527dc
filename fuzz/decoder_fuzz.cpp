// The terminal input decoder over arbitrary byte streams, fed in two pieces
// as a terminal's reads may split them. Mouse buttons are in range, a forced
// take leaves nothing behind, and the printable characters of the stream,
// sent alone, come out as as many keys: none is lost however long the paste.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "host/terminal/decoder.h"

namespace {

using fuzz::Check;

size_t Decode(std::string_view bytes, size_t split, bool& mouseInRange) {
  // A forced take leaves nothing behind, so one decoder serves every input.
  static host::Decoder decoder("xterm-256color", pc::Layout::Us);
  decoder.Push(bytes.substr(0, split));
  std::vector<host::TerminalInput> events = decoder.Take(false);
  decoder.Push(bytes.substr(split));
  for (host::TerminalInput& input : decoder.Take(true)) events.push_back(input);
  Check(!decoder.HasPartial());
  mouseInRange = true;
  for (const host::TerminalInput& input : events) {
    if (const auto* mouse = std::get_if<host::MouseInput>(&input)) mouseInRange &= mouse->button >= -1 && mouse->button <= 1;
  }
  return events.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = data[0] % (bytes.size() + 1);
  bool mouseInRange = false;
  Decode(bytes, split, mouseInRange);
  Check(mouseInRange);

  std::string printable;
  for (const char ch : bytes) {
    if (ch >= 0x20 && ch <= 0x7E) printable += ch;
  }
  Check(Decode(printable, split % (printable.size() + 1), mouseInRange) == printable.size());
  return 0;
}
