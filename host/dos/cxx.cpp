// The C++ runtime's hooks: operator new and delete over the heap, the
// standard library's throw hooks, which end the program with a message
// since nothing is thrown, pure virtual calls, static guards, and static
// destructors, which never run: a resident program does not end normally.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "host/dos/runtime.h"
#include "platform/real/realmode.h"

namespace runtime {

Heap& TheHeap() {
  static constinit Heap heap;
  return heap;
}

}  // namespace runtime

namespace {

void* Allocate(size_t bytes) {
  void* pointer = runtime::TheHeap().Allocate(bytes == 0 ? 1 : bytes);
  if (pointer == nullptr) real::Abort("out of memory");
  return pointer;
}

[[noreturn]] void Fail(std::string_view what, const char* detail) {
  std::string_view text = detail == nullptr ? "" : detail;
  char message[160];
  size_t length = 0;
  for (std::string_view part : {what, std::string_view(": "), text}) {
    for (char ch : part) {
      if (length < sizeof message) message[length++] = ch;
    }
  }
  real::Abort({message, text.empty() ? what.size() : length});
}

}  // namespace

void* operator new(size_t bytes) { return Allocate(bytes); }
void* operator new[](size_t bytes) { return Allocate(bytes); }
void* operator new(size_t bytes, const std::nothrow_t&) noexcept { return runtime::TheHeap().Allocate(bytes == 0 ? 1 : bytes); }
void* operator new[](size_t bytes, const std::nothrow_t&) noexcept { return runtime::TheHeap().Allocate(bytes == 0 ? 1 : bytes); }
void operator delete(void* pointer) noexcept { runtime::TheHeap().Free(pointer); }
void operator delete[](void* pointer) noexcept { runtime::TheHeap().Free(pointer); }
void operator delete(void* pointer, size_t) noexcept { runtime::TheHeap().Free(pointer); }
void operator delete[](void* pointer, size_t) noexcept { runtime::TheHeap().Free(pointer); }

namespace std {

const nothrow_t nothrow{};

void __throw_bad_alloc() { real::Abort("out of memory"); }
void __throw_bad_array_new_length() { real::Abort("bad array length"); }
void __throw_bad_function_call() { real::Abort("call of an empty function"); }
void __throw_length_error(const char* what) { Fail("length error", what); }
void __throw_logic_error(const char* what) { Fail("logic error", what); }
void __throw_out_of_range(const char* what) { Fail("out of range", what); }
void __throw_out_of_range_fmt(const char* format, ...) { Fail("out of range", format); }
void __throw_invalid_argument(const char* what) { Fail("invalid argument", what); }

}  // namespace std

extern "C" {

void* __dso_handle = nullptr;

int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }

void __cxa_pure_virtual() { real::Abort("pure virtual function called"); }

// One thread: a guard's first byte says its object is made.
int __cxa_guard_acquire(uint64_t* guard) { return *reinterpret_cast<uint8_t*>(guard) == 0 ? 1 : 0; }
void __cxa_guard_release(uint64_t* guard) { *reinterpret_cast<uint8_t*>(guard) = 1; }
void __cxa_guard_abort(uint64_t*) {}

}
