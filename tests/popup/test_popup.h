// What the pop-up tests share: the keys a user types (a character as its key
// on the US layout, Alt plus a letter) and the scan a pop-up starts with,
// over the working settings and the facts from the IDE's screen.
#pragma once

#include <cstdint>

#include "analysis/scanner.h"
#include "platform/pc/keys.h"
#include "shell/state.h"
#include "toolkit/focus.h"

namespace popup {

inline uint16_t Ch(char ch) { return pc::KeyForChar(static_cast<unsigned char>(ch), {}, pc::Layout::Us)->word; }
inline uint16_t Alt(char letter) { return static_cast<uint16_t>(toolkit::AltCode(static_cast<uint8_t>(letter)) << 8); }

inline analysis::ScanSettings ScanSettingsOf(const shell::State& state) {
  return {
      .EditorFileName = state.EditorFileName,
      .EditorModified = state.EditorModified != 0,
      .IncludeDisplay = state.IncludeDisplay != 0,
      .HeaderDisplay = state.HeaderDisplay != 0,
      .IncludeDirectory = state.IncludeDirectory,
      .HeaderDirectory = state.HeaderDirectory,
      .SortOrder = state.SortOrder,
  };
}

}  // namespace popup
