// The runtime of the 32-bit image: the heap operator new draws on. The
// rest of it is what the compiler and the standard library's headers call
// by name: the C library's memory, string and number functions (libc.cpp)
// and the C++ ABI's hooks (cxx.cpp), each failure a clear fatal message.
#pragma once

#include "host/dos/heap.h"

namespace runtime {

Heap& TheHeap();

}  // namespace runtime
