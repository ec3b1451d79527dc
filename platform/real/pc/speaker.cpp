#include "platform/pc/speaker.h"

#include "platform/pc/bda_fields.h"
#include "platform/real/realmode.h"

namespace pc {
namespace {

constexpr uint32_t TimerHz = 1193182;
constexpr uint16_t TimerCommand = 0x43, TimerChannel2 = 0x42, SpeakerPort = 0x61;
constexpr uint8_t Channel2SquareWave = 0xB6;  // channel 2, low then high byte, mode 3
constexpr uint8_t SpeakerOn = 0x03;           // gate of channel 2 and the speaker's data

// Interrupt 15h AH=86h waits CX:DX microseconds; where the BIOS lacks it,
// whole ticks pass instead.
void Wait(int ms) {
  const uint32_t micros = static_cast<uint32_t>(ms) * 1000;
  real::Registers registers{.ax = 0x8600, .cx = static_cast<uint16_t>(micros >> 16), .dx = static_cast<uint16_t>(micros)};
  real::Interrupt(0x15, registers);
  if (!registers.carry()) return;
  const uint32_t ticks = (static_cast<uint32_t>(ms) * 182 + 9999) / 10000;
  const uint32_t start = real::Peek32(real::Linear(0x40, bda::TickCount));
  while (real::Peek32(real::Linear(0x40, bda::TickCount)) - start < ticks) real::WaitForInterrupt();
}

}  // namespace

void Speaker::Tone(int hz, int ms) {
  if (hz <= 0) return;
  const auto divisor = static_cast<uint16_t>(TimerHz / static_cast<uint32_t>(hz));
  real::OutPort(TimerCommand, Channel2SquareWave);
  real::OutPort(TimerChannel2, real::Low(divisor));
  real::OutPort(TimerChannel2, real::High(divisor));
  const uint8_t port = real::InPort(SpeakerPort);
  real::OutPort(SpeakerPort, port | SpeakerOn);
  Wait(ms);
  real::OutPort(SpeakerPort, port & ~SpeakerOn);
}

void Speaker::Beep() {
  real::Registers registers{.ax = real::Word(0x0E, 0x07)};
  real::Interrupt(0x10, registers);
}

}  // namespace pc
