// The pop-up service of the real PC, over the resident kernel. The kernel
// keeps a few kilobytes in conventional memory: its interrupt hooks, the
// pop-up key, the multiplex identity and the keys to feed; the program's
// 32-bit image and its working memory stay in an XMS block above 1 MB,
// where they sleep between wake-ups. A program takes a Client in its Main,
// names its pop-up key and multiplex identity, and goes to sleep for the
// first time by handing over its wake-up handler and ending its Main
// resident. Each wake-up runs that handler in the 32-bit code, at a safe
// moment after the pop-up key or inside the 2Fh call that named the
// identity; returning from it is going back to sleep.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/resident/interruption.h"
#include "platform/resident/keys.h"
#include "platform/resident/registers.h"
#include "platform/real/realmode.h"

namespace resident {

// Runs at each wake-up with the program's registers: the caller's AX and DX
// when a 2Fh call woke it, else as the program left them. The AX and DX it
// leaves are the answer a 2Fh caller receives. Returning is going back to
// sleep.
using WakeHandler = std::function<void(Registers&)>;

class Client;

class PopupService {
 public:
  explicit PopupService(dos::Dos& dos) : dos_(dos) {}
  PopupService(const PopupService&) = delete;
  PopupService& operator=(const PopupService&) = delete;

  dos::Dos& dos() { return dos_; }

 private:
  dos::Dos& dos_;
};

// Each call does what the model's does (platform/resident/popup_service.h);
// where the real PC differs, it says so here.
class Client {
 public:
  Client(PopupService& service, dos::Program& program, uint32_t imageBytes);
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client();

  // A figure only: it starts at the image's size and moves by what is
  // asked, never below it. The XMS block was sized when the program
  // started and stays so.
  uint32_t ResizeMemory(int32_t bytes);
  uint32_t blockBytes() const { return blockBytes_; }

  Registers& registers() { return registers_; }
  // Issued in real mode.
  bool Interrupt(uint8_t number);

  void SetPopupKey(std::string_view key);
  void SetPopupMultiplex(uint16_t ax, uint16_t dx);

  // The image already lives in XMS, where it sleeps: the swap path and the
  // preference for expanded memory are settings the real PC does not use,
  // and nothing fails.
  dos::DosError GoResident(std::string_view swapPath, bool preferExpanded, WakeHandler onWake);

  void Feed(std::string_view keys);
  int16_t RemovalCheck() const;
  // When the wake-up returns the program gives back its conventional
  // memory and its XMS block; while a later program holds its vectors it
  // stays in conventional memory, asleep for good.
  void End();

  bool resident() const { return resident_; }
  bool awake() const { return awake_; }

 private:
  // The kernel's call at each wake-up.
  static void OnWake(real::Wake& wake, void* client);
  void Wake(real::Wake& wake);

  PopupService& service_;
  uint32_t blockBytes_, leastBytes_;
  Registers registers_;
  WakeHandler onWake_;
  bool resident_ = false;
  bool awake_ = false;
};

}  // namespace resident
