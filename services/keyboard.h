// Keyboard input: keys taken from the BIOS keyboard ring while the host
// program's idle work runs, the insert flag, and the most recently taken key,
// which stays readable (and replaceable) in its ring slot.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "platform/pc/keys.h"
#include "services/screen.h"

namespace services {

// Key codes the library produces or tests: scan code high, character low.
using pc::KeyDel, pc::KeyDown, pc::KeyEnd, pc::KeyEnter, pc::KeyEsc, pc::KeyF10, pc::KeyF12, pc::KeyF5, pc::KeyHome,
    pc::KeyIns, pc::KeyLeft, pc::KeyPadEnter, pc::KeyPgDn, pc::KeyPgUp, pc::KeyRight, pc::KeyShiftTab, pc::KeySpace,
    pc::KeyTab, pc::KeyUp;

// The grey cursor keys as some keyboards deliver them (E0h in the low byte)
// and keypad Enter become the standard codes.
uint16_t NormalKey(uint16_t code);

// At most this many keys fit the BIOS ring at once.
constexpr int MaxStuffedKeys = 15;

class Keys {
 public:
  explicit Keys(Screen& screen);

  // Waits for a key, running the host idle procedure meanwhile.
  uint16_t GetKey();
  // Runs the idle procedures, then answers -1 if a key is waiting, else 0.
  int KeyReady();
  // The one extra idle procedure KeyReady runs; an empty one removes it. Answers -1.
  int SetIdleHook(std::function<void()> hook);

  int InsertState();          // -1 when the BIOS insert flag is set, else 0
  void SetInsert(int mode);   // 0 clears, 1 sets, any other value toggles

  // The ring then holds exactly these keys (the first 15); waiting keys are discarded.
  void StuffKeys(std::span<const uint16_t> codes);

  // The key most recently taken from the ring, read from the slot before the head.
  uint16_t LastKey();
  void SetLastKey(uint16_t key);

 private:
  uint16_t LastSlot();

  Screen& screen_;
  pc::Machine& machine_;
  std::function<void()> idleHook_;
  bool hookRunning_ = false;
};

}  // namespace services
