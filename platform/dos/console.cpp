/*
 * Text goes out one character at a time through the video teletype, and ReadLine echoes the keys
 * it accepts through Write.
 */
#include "platform/dos/console.h"

namespace dos {
namespace {

constexpr size_t MaxLine = 127;

}  // namespace

void Console::Write(std::string_view text) {
  pc::Video& video = machine_.video();
  for (char ch : text) {
    if (ch != '\t') {
      video.Teletype(static_cast<uint8_t>(ch));
      continue;
    }
    const uint8_t page = machine_.bda().Byte(pc::bda::ActivePage);
    // A tab on a stop still moves on: from column 8 the cursor goes to 16, from column 5 to 8.
    do video.Teletype(' ');
    while (video.CursorPosition(page).col % 8 != 0);
  }
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

uint16_t Console::ReadKey() { return machine_.keyboard().Read(); }

std::string Console::ReadLine() {
  std::string line;
  for (;;) {
    const auto ch = static_cast<char>(ReadKey() & 0xFF);
    if (ch == '\r') break;
    if (ch == '\b') {
      if (!line.empty()) {
        line.pop_back();
        // The teletype's backspace only moves the cursor, so a space blanks the character and a
        // second backspace returns.
        Write("\b \b");
      }
    } else if (ch != 0 && line.size() < MaxLine) {
      line += ch;
      Write(std::string_view(&ch, 1));
    }
  }
  Write("\r\n");
  return line;
}

}  // namespace dos
