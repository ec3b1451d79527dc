// Keys a user types, for the pop-up tests: a character as its key on the
// US layout, and Alt plus a letter.
#pragma once

#include <cstdint>

#include "platform/pc/keys.h"
#include "toolkit/focus.h"

namespace popup {

inline uint16_t Ch(char ch) { return pc::KeyForChar(static_cast<unsigned char>(ch), {}, pc::Layout::Us)->word; }
inline uint16_t Alt(char letter) { return static_cast<uint16_t>(toolkit::AltCode(static_cast<uint8_t>(letter)) << 8); }

}  // namespace popup
