#include "platform/pc/mouse_driver.h"

#include <cstring>

#include "platform/real/realmode.h"

namespace pc {
namespace {

constexpr uint8_t MouseInterrupt = 0x33;
constexpr uint8_t Iret = 0xCF;

real::Registers Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  real::Registers registers{.ax = ax, .bx = bx, .cx = cx, .dx = dx};
  real::Interrupt(MouseInterrupt, registers);
  return registers;
}

// A vector of 0, or one at an IRET, as DOS leaves it without a driver.
bool DriverHooked() {
  const uint32_t vector = real::Peek32(MouseInterrupt * 4);
  if (vector == 0) return false;
  return real::Peek8(real::Linear(static_cast<uint16_t>(vector >> 16), static_cast<uint16_t>(vector))) != Iret;
}

ButtonRecord RecordOf(const real::Registers& answer) {
  return {answer.ax, answer.bx, static_cast<int16_t>(answer.cx), static_cast<int16_t>(answer.dx)};
}

}  // namespace

int16_t MouseDriver::Reset(uint16_t& buttonCount) {
  installed_ = false;
  buttonCount = 0;
  if (!DriverHooked()) return 0;
  const real::Registers answer = Call(0x0000);
  installed_ = answer.ax == 0xFFFF;
  if (installed_) buttonCount = answer.bx;
  return installed_ ? -1 : 0;
}

void MouseDriver::ShowPointer() {
  if (installed_) Call(0x0001);
}

void MouseDriver::HidePointer() {
  if (installed_) Call(0x0002);
}

MouseStatus MouseDriver::Status() {
  if (!installed_) return {};
  const real::Registers answer = Call(0x0003);
  return {answer.bx, static_cast<int16_t>(answer.cx), static_cast<int16_t>(answer.dx)};
}

void MouseDriver::SetPosition(int16_t x, int16_t y) {
  if (installed_) Call(0x0004, 0, static_cast<uint16_t>(x), static_cast<uint16_t>(y));
}

ButtonRecord MouseDriver::PressInfo(uint16_t button) { return installed_ ? RecordOf(Call(0x0005, button)) : ButtonRecord{}; }

ButtonRecord MouseDriver::ReleaseInfo(uint16_t button) {
  return installed_ ? RecordOf(Call(0x0006, button)) : ButtonRecord{};
}

void MouseDriver::SetHorizontalRange(int16_t min, int16_t max) {
  if (installed_) Call(0x0007, 0, static_cast<uint16_t>(min), static_cast<uint16_t>(max));
}

void MouseDriver::SetVerticalRange(int16_t min, int16_t max) {
  if (installed_) Call(0x0008, 0, static_cast<uint16_t>(min), static_cast<uint16_t>(max));
}

void MouseDriver::SetTextPointer(uint16_t type, uint16_t screenMask, uint16_t cursorMask) {
  if (installed_) Call(0x000A, type, screenMask, cursorMask);
}

std::vector<uint8_t> MouseDriver::SaveState() {
  if (!installed_) return {};
  const size_t size = Call(0x0015).bx;
  const real::TransferBuffer buffer = real::Transfer();
  if (size > buffer.size) return {};
  real::Registers registers{.ax = 0x0016, .dx = 0, .es = buffer.segment};
  real::Interrupt(MouseInterrupt, registers);
  return {buffer.data, buffer.data + size};
}

void MouseDriver::RestoreState(const std::vector<uint8_t>& state) {
  const real::TransferBuffer buffer = real::Transfer();
  if (!installed_ || state.empty() || state.size() > buffer.size) return;
  std::memcpy(buffer.data, state.data(), state.size());
  real::Registers registers{.ax = 0x0017, .dx = 0, .es = buffer.segment};
  real::Interrupt(MouseInterrupt, registers);
}

}  // namespace pc
