// The C library functions the compiler and the standard library's headers
// call: memory and strings, strtod and nearbyint (numbers.h), abort.
#include <cstddef>
#include <cstdint>

#include "host/dos/numbers.h"
#include "platform/real/realmode.h"

extern "C" {

void* memcpy(void* target, const void* source, size_t bytes) {
  void* result = target;
  asm volatile("rep movsb" : "+D"(target), "+S"(source), "+c"(bytes) : : "memory");
  return result;
}

void* memmove(void* target, const void* source, size_t bytes) {
  if (target <= source || static_cast<const char*>(source) + bytes <= target) return memcpy(target, source, bytes);
  void* result = target;
  auto* last = static_cast<char*>(target) + bytes - 1;
  const auto* from = static_cast<const char*>(source) + bytes - 1;
  asm volatile("std; rep movsb; cld" : "+D"(last), "+S"(from), "+c"(bytes) : : "memory");
  return result;
}

void* memset(void* target, int value, size_t bytes) {
  void* result = target;
  asm volatile("rep stosb" : "+D"(target), "+c"(bytes) : "a"(value) : "memory");
  return result;
}

int memcmp(const void* left, const void* right, size_t bytes) {
  const auto* a = static_cast<const unsigned char*>(left);
  const auto* b = static_cast<const unsigned char*>(right);
  for (size_t i = 0; i < bytes; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* memory, int value, size_t bytes) {
  const auto* at = static_cast<const unsigned char*>(memory);
  for (size_t i = 0; i < bytes; ++i) {
    if (at[i] == static_cast<unsigned char>(value)) return const_cast<unsigned char*>(at + i);
  }
  return nullptr;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

double strtod(const char* text, char** end) {
  const runtime::ParsedNumber number = runtime::ParseNumber(text);
  if (end != nullptr) *end = const_cast<char*>(text + number.length);
  return number.value;
}

double nearbyint(double value) { return runtime::NearestInteger(value); }

void abort() { real::Abort("abort"); }

}
