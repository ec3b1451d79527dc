// The pop-up service: what lets a program stay resident and pop up over
// whichever program runs. A program takes a Client in its Main; through it
// it resizes its memory, issues interrupt 2Fh, names its pop-up key and
// multiplex identity, and goes to sleep for the first time by handing over
// its wake-up handler and ending its Main resident. Each wake-up then runs
// that handler on the one thread, nested inside the poll in which the
// pop-up key arrived or inside the 2Fh call that named the identity: the
// interrupted program stays frozen in its call stack, and continues when
// the handler returns, which is the program going back to sleep.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/resident/interruption.h"
#include "platform/resident/keys.h"
#include "platform/resident/multiplex.h"

namespace resident {

// Conventional memory as DOS lays it out: DOS and the command interpreter
// at the bottom, then the resident programs, then the free rest.
constexpr uint32_t ConventionalBytes = 655360;
constexpr uint32_t DosBytes = 16384;
constexpr uint32_t CommandBytes = 4096;
// What stays of a resident program in conventional memory while its image
// is swapped out: the service's own code and data.
constexpr uint32_t KernelBytes = 6144;
constexpr uint32_t ExpandedPageBytes = 16384;

struct ResidentBlock {
  std::string name;         // the image file's name without its extension; "(DEV)" without one
  uint32_t bytes = 0;       // in conventional memory
  uint32_t imageBytes = 0;  // swapped out while it sleeps
  std::string swapFile;     // where it is swapped to; empty for expanded memory
};

// What MEM shows.
struct MemoryMap {
  std::vector<ResidentBlock> residents;  // in the order they went resident
  uint32_t freeBytes = 0;                // of conventional memory
  uint32_t expandedBytes = 0, freeExpandedBytes = 0;
};

// Runs at each wake-up with the program's registers: the caller's AX and DX
// when a 2Fh call woke it, else as the program left them. The AX and DX it
// leaves are the answer a 2Fh caller receives. Returning is going back to
// sleep.
using WakeHandler = std::function<void(Registers&)>;

class Client;

class PopupService {
 public:
  explicit PopupService(dos::Dos& dos);
  PopupService(const PopupService&) = delete;
  PopupService& operator=(const PopupService&) = delete;
  // Ends the resident programs it serves, so DOS must outlive it.
  ~PopupService();

  dos::Dos& dos() { return dos_; }
  // Interrupt 2Fh, for any program to issue and to hook.
  Multiplex& multiplex() { return multiplex_; }
  // A wake-up is running. Meanwhile no other program wakes, pop-up keys
  // are ordinary keys and no keys are fed.
  bool awake() const { return awake_ != nullptr; }

  MemoryMap Memory() const;

 private:
  friend class Client;

  uint32_t FreeBytes() const;  // conventional memory no resident program holds
  uint32_t FreeExpandedBytes() const;

  dos::Dos& dos_;
  Multiplex multiplex_;
  std::vector<Client*> clients_;  // in the order they arrived
  const Client* awake_ = nullptr;
};

class Client {
 public:
  // Made in the program's Main, with its process current: its memory block
  // is all the free memory, and imageBytes the least it can shrink to.
  Client(PopupService& service, dos::Program& program, uint32_t imageBytes);
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  // The program's end, resident or not, takes it out of the service: its
  // hooks go, and its swap file or expanded memory.
  ~Client();

  // Shrinks (negative) or grows the memory block by that many bytes, as
  // far as it goes; answers the block's new size.
  uint32_t ResizeMemory(int32_t bytes);
  uint32_t blockBytes() const { return blockBytes_; }

  // The register values interrupts are issued with, and exchanged at
  // wake-ups.
  Registers& registers() { return registers_; }
  // Issues a software interrupt with the registers, which then hold its
  // answer. Only 2Fh is there; false for any other number.
  bool Interrupt(uint8_t number);

  // The three-byte pop-up key (shift mask, scan code, bits to ignore).
  void SetPopupKey(std::string_view key);
  // A 2Fh call with this AX and DX wakes the program once it sleeps.
  void SetPopupMultiplex(uint16_t ax, uint16_t dx);

  // The first sleep: the memory image goes to expanded memory when that is
  // preferred and enough is free, else into the swap file, created hidden
  // at swapPath (a drive, a colon and a backslash first) and filled out to
  // the image's size at once. On success Main is to answer
  // Termination::Resident; on an error (PathNotFound for a path of another
  // form, or what DOS answered) nothing has changed.
  dos::DosError GoResident(std::string_view swapPath, bool preferExpanded, WakeHandler onWake);

  // Keys to type into the interrupted program once this one sleeps again:
  // at each timer tick as many as the BIOS ring takes (KeystrokeWords).
  // Keys of an earlier string not yet fed are dropped.
  void Feed(std::string_view keys);
  // -1 when the program can be removed, 0 when another program has hooked
  // the keyboard, the timer tick or interrupt 2Fh after it.
  int16_t RemovalCheck() const;
  // From the wake-up handler: when it returns the program is removed,
  // object and process, and wakes no more. Elsewhere it does nothing.
  void End();

  bool resident() const { return resident_; }
  bool awake() const { return service_.awake_ == this; }

 private:
  friend class PopupService;  // its bookkeeping of memory

  bool CanWake() const { return resident_ && service_.awake_ == nullptr; }
  dos::DosError PlaceImage(std::string_view swapPath, bool preferExpanded);
  void Hook();
  void Unhook();
  bool OnKey(const pc::KeyEvent& key);
  bool OnMultiplex(Registers& registers);
  void FeedAtTick();
  // Runs the handler; answers the registers it left. The client may be
  // gone when it returns.
  Registers Wake(bool keepCursorPosition);

  PopupService& service_;
  dos::Program& program_;
  dos::Process* process_;
  dos::DiskTransferArea* dta_;
  std::string name_;
  uint32_t blockBytes_, leastBytes_;
  Registers registers_;
  std::optional<PopupKey> popupKey_;
  std::optional<std::pair<uint16_t, uint16_t>> identity_;
  WakeHandler onWake_;
  bool resident_ = false;
  bool ending_ = false;
  bool wakeRequested_ = false;
  uint32_t expandedBytes_ = 0;
  std::string swapFile_;
  std::deque<uint16_t> feeding_;
  int keyboardHook_ = 0, tickHook_ = 0, pollHook_ = 0, pendingHook_ = 0, multiplexHook_ = 0;
};

}  // namespace resident
