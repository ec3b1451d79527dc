// The headless script parser over arbitrary bytes: it answers commands or
// the first malformed line, and every command it answers is in range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const host::Script script = host::ParseScript(text, pc::Layout::Us, 25, 80);
  for (const host::ScriptCommand& command : script.commands) {
    if (command.row < 0 || command.row > 25 || command.col < 0 || command.col > 80 || command.count < 0) std::abort();
  }
  return 0;
}
