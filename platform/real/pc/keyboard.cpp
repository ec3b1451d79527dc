/*
 * Wraps the BIOS keyboard interrupt, turning enhanced key words into standard ones as they are
 * read.
 */
#include "platform/pc/keyboard.h"

#include "platform/pc/keys.h"
#include "platform/real/realmode.h"

namespace pc {
namespace {

constexpr uint8_t KeyboardInterrupt = 0x16;

real::Registers Call(uint8_t function, uint16_t cx = 0) {
  real::Registers registers{.ax = real::Word(function, 0), .cx = cx};
  real::Interrupt(KeyboardInterrupt, registers);
  return registers;
}

}  // namespace

std::optional<uint16_t> Keyboard::Check() {
  const real::Registers answer = Call(0x11);
  // The zero flag means no key is waiting. A key found stays in the buffer until Read takes it.
  if (answer.zero()) return std::nullopt;
  return StandardKeyWord(answer.ax);
}

// Waits in the BIOS until there is a key.
uint16_t Keyboard::Read() { return StandardKeyWord(Call(0x10).ax); }

uint8_t Keyboard::ShiftFlags() const { return real::Low(Call(0x02).ax); }

// CX carries the key word; AL comes back nonzero when the buffer is full.
bool Keyboard::Store(uint16_t word) { return real::Low(Call(0x05, word).ax) == 0; }

}  // namespace pc
