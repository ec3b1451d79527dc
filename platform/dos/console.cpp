#include "platform/dos/console.h"

namespace dos {

void Console::Write(std::string_view text) {
  for (char ch : text) machine_.video().Teletype(static_cast<uint8_t>(ch));
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

uint16_t Console::ReadKey() { return machine_.keyboard().Read(); }

}  // namespace dos
