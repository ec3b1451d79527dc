// The C++ start-up, from the image's start entry (crt.asm): the heap over
// the memory the link gave it, or the kernel when it grew the heap, the
// constructors, then the program.
#include <cstddef>

#include "host/dos/program.h"
#include "host/dos/runtime.h"
#include "platform/real/kernel.h"
#include "platform/real/realmode.h"

extern "C" {
extern std::byte __heap_start[];
extern void (*__init_array_start[])();
extern void (*__init_array_end[])();

int korvex_start() {
  real::detail::imageBase = korvex_image.base;
  runtime::TheHeap().Reset({__heap_start, reinterpret_cast<std::byte*>(korvex_image.heapEnd)});
  for (auto* constructor = __init_array_start; constructor != __init_array_end; ++constructor) (*constructor)();
  return DosMain();
}
}
