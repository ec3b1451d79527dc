// The terminal input decoder over arbitrary byte streams, fed in two pieces
// as a terminal's reads may split them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/terminal/decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t split = data[0] % (bytes.size() + 1);
  host::Decoder decoder("xterm-256color", pc::Layout::Us);
  decoder.Push(bytes.substr(0, split));
  decoder.Take(false);
  decoder.Push(bytes.substr(split));
  for (const host::TerminalInput& input : decoder.Take(true)) {
    if (const auto* mouse = std::get_if<host::MouseInput>(&input); mouse && (mouse->button < -1 || mouse->button > 1)) {
      std::abort();
    }
  }
  if (decoder.HasPartial()) std::abort();  // a forced take leaves nothing behind
  return 0;
}
