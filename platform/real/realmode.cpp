#include "platform/real/realmode.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/real/kernel.h"
#include "platform/real/popup_key.h"

namespace real {

namespace detail {
uint32_t imageBase = 0;
}  // namespace detail

namespace {

using kernel::Service;

// The call block (kernel.inc's Call) is a Registers.
static_assert(sizeof(Registers) == 20 && offsetof(Registers, ds) == 14 && offsetof(Registers, flags) == 18);

WakeHandler wakeHandler = nullptr;
void* wakeContext = nullptr;

uint32_t Call(Service service, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
  return korvex_kernel_call(service, b, c, d);
}

Registers& CallBlock() { return *reinterpret_cast<Registers*>(Memory(korvex_image.callBlock)); }

}  // namespace

void Interrupt(uint8_t number, Registers& registers) {
  std::memcpy(&CallBlock(), &registers, sizeof registers);
  Call(Service::Interrupt, number);
  std::memcpy(&registers, &CallBlock(), sizeof registers);
}

TransferBuffer Transfer() {
  return {korvex_image.transfer, Memory(Linear(korvex_image.transfer, 0)), korvex_image.transferBytes};
}

uint16_t ProgramSegment() { return korvex_image.psp; }

void Abort(std::string_view message) {
  const TransferBuffer buffer = Transfer();
  const size_t bytes = std::min(message.size(), buffer.size);
  std::memcpy(buffer.data, message.data(), bytes);
  Call(Service::Abort, 0, bytes);
  __builtin_unreachable();
}

uint8_t InPort(uint16_t port) {
  uint8_t value;
  asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

void OutPort(uint16_t port, uint8_t value) { asm volatile("outb %0, %1" : : "a"(value), "Nd"(port)); }

void WaitForInterrupt() { asm volatile("sti; hlt" ::: "memory"); }

void SetPopupKey(uint8_t shift, uint8_t scan, uint8_t ignore) {
  const RingKey key = RingKeyFor(shift, scan, ignore);
  Call(Service::PopupKey, static_cast<uint32_t>(key.scan | key.shift << 8), key.counted);
}

void SetMultiplexIdentity(uint16_t ax, uint16_t dx) { Call(Service::Identity, ax, dx); }

void GoResident(WakeHandler handler, void* context) {
  wakeHandler = handler;
  wakeContext = context;
  Call(Service::Resident);
}

void Feed(std::span<const uint16_t> words) {
  const TransferBuffer buffer = Transfer();
  const size_t count = std::min({words.size(), MaxFeedKeys, buffer.size / sizeof(uint16_t)});
  std::memcpy(buffer.data, words.data(), count * sizeof(uint16_t));
  Call(Service::Feed, 0, count);
}

bool CanRemove() { return Call(Service::CanRemove) != 0; }

void End() { Call(Service::End); }

}  // namespace real

// The image's wake entry (host/dos/crt.asm) calls this with the reason.
extern "C" void korvex_wake(uint32_t reason) {
  if (real::wakeHandler == nullptr) return;
  real::Registers& caller = real::CallBlock();
  real::Wake wake{.reason = reason == real::kernel::WakeMultiplex ? real::WakeReason::Multiplex : real::WakeReason::PopupKey,
                  .ax = caller.ax, .bx = caller.bx, .cx = caller.cx, .dx = caller.dx};
  real::wakeHandler(wake, real::wakeContext);
  caller.ax = wake.ax;
  caller.dx = wake.dx;
}
