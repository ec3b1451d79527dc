// Interrupt 21h for the real DOS's units: a call and the error it answered,
// and a path put into the transfer buffer as DOS reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/dos/errors.h"
#include "platform/real/realmode.h"

namespace dos::calls {

real::Registers Dos(real::Registers registers);

// None without the carry, else the error in AX.
DosError ErrorOf(const real::Registers& answer);

// The registers with DS:DX at the path, ending in a NUL at its first NUL,
// in the transfer buffer. A path longer than DOS takes is cut there.
real::Registers WithPath(real::Registers registers, std::string_view path);

// The same with ES:DI at a second path, after the first in the buffer
// (for a rename).
real::Registers WithPaths(real::Registers registers, std::string_view first, std::string_view second);

// The length of a NUL-ended text DOS wrote, at most max.
size_t LengthUpTo(const char* text, size_t max);

}  // namespace dos::calls
