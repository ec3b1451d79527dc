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

class Client {
 public:
  // Made in the program's Main. imageBytes: what its code and data take.
  Client(PopupService& service, dos::Program& program, uint32_t imageBytes);
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client();

  // The block is the XMS block that holds the image and the working memory:
  // it shrinks (negative) or grows by that many bytes, as far as the image
  // and the XMS driver allow; answers the block's new size.
  uint32_t ResizeMemory(int32_t bytes);
  uint32_t blockBytes() const { return blockBytes_; }

  // The register values interrupts are issued with, and exchanged at
  // wake-ups.
  Registers& registers() { return registers_; }
  // Issues a software interrupt in real mode with the registers, which then
  // hold its answer. Only 2Fh is there; false for any other number.
  bool Interrupt(uint8_t number);

  // The three-byte pop-up key (shift mask, scan code, bits to ignore).
  void SetPopupKey(std::string_view key);
  // A 2Fh call with this AX and DX wakes the program once it sleeps.
  void SetPopupMultiplex(uint16_t ax, uint16_t dx);

  // The first sleep. The image already lives in XMS, where it sleeps: the
  // swap path and the preference for expanded memory are the program's
  // settings, which the real PC does not use. On success Main is to answer
  // Termination::Resident.
  dos::DosError GoResident(std::string_view swapPath, bool preferExpanded, WakeHandler onWake);

  // Keys to type into the interrupted program once this one sleeps again:
  // at each timer tick as many as the BIOS ring takes (KeystrokeWords).
  // Keys of an earlier string not yet fed are dropped.
  void Feed(std::string_view keys);
  // -1 when the program can be removed, 0 when another program has hooked
  // the keyboard, the timer tick or interrupt 2Fh after it.
  int16_t RemovalCheck() const;
  // From the wake-up handler: when it returns the program is removed and
  // gives back its memory, conventional and XMS. Elsewhere it does nothing.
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
