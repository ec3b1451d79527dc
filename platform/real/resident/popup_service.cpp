#include "platform/resident/popup_service.h"

#include <algorithm>

namespace resident {
Client::Client(PopupService& service, dos::Program&, uint32_t imageBytes)
    : service_(service), blockBytes_(imageBytes), leastBytes_(imageBytes) {}

Client::~Client() = default;

// The figure of the block, kept within what the image needs: the image and
// its heap were placed in XMS when the program started, and stay as large.
uint32_t Client::ResizeMemory(int32_t bytes) {
  if (resident_) return blockBytes_;
  const int64_t wanted = static_cast<int64_t>(blockBytes_) + bytes;
  blockBytes_ = static_cast<uint32_t>(std::max<int64_t>(wanted, leastBytes_));
  return blockBytes_;
}

bool Client::Interrupt(uint8_t number) {
  if (number != 0x2F) return false;
  real::Registers registers{.ax = registers_.ax, .bx = registers_.bx, .cx = registers_.cx, .dx = registers_.dx};
  real::Interrupt(number, registers);
  registers_ = {registers.ax, registers.bx, registers.cx, registers.dx};
  return true;
}

// A key the text does not name stays unset: nothing wakes the program.
void Client::SetPopupKey(std::string_view key) {
  if (const std::optional<PopupKey> popupKey = ParsePopupKey(key)) {
    real::SetPopupKey(popupKey->shift, popupKey->scan, popupKey->ignore);
  }
}

void Client::SetPopupMultiplex(uint16_t ax, uint16_t dx) { real::SetMultiplexIdentity(ax, dx); }

dos::DosError Client::GoResident(std::string_view, bool, WakeHandler onWake) {
  if (resident_) return dos::DosError::None;
  onWake_ = std::move(onWake);
  resident_ = true;
  real::GoResident(&Client::OnWake, this);
  return dos::DosError::None;
}

void Client::OnWake(real::Wake& wake, void* client) { static_cast<Client*>(client)->Wake(wake); }

void Client::Wake(real::Wake& wake) {
  const bool called = wake.reason == real::WakeReason::Multiplex;
  if (called) {
    registers_.ax = wake.ax;
    registers_.dx = wake.dx;
  }
  // The kernel keeps the program's PSP, disk transfer area and handlers of
  // Ctrl-Break and critical errors apart; the screen and mouse are kept here.
  const Interruption interruption(service_.dos().machine(), called);
  awake_ = true;
  onWake_(registers_);
  awake_ = false;
  wake.ax = registers_.ax;
  wake.dx = registers_.dx;
}

void Client::Feed(std::string_view keys) {
  real::Feed(KeystrokeWords(keys));
}

int16_t Client::RemovalCheck() const { return !resident_ || real::CanRemove() ? -1 : 0; }

void Client::End() {
  if (awake_) real::End();
}

}  // namespace resident
