// Keyboard input: keys taken from the BIOS keyboard ring while the host
// program's idle work runs, the insert flag, and the most recently taken key,
// which stays readable (and replaceable) in its ring slot.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "services/screen.h"

namespace services {

// Key codes the library produces or tests: scan code high, character low.
constexpr uint16_t KeyEnter = 0x1C0D;
constexpr uint16_t KeyEsc = 0x011B;
constexpr uint16_t KeyTab = 0x0F09;
constexpr uint16_t KeyShiftTab = 0x0F00;
constexpr uint16_t KeySpace = 0x3920;
constexpr uint16_t KeyUp = 0x4800;
constexpr uint16_t KeyDown = 0x5000;
constexpr uint16_t KeyLeft = 0x4B00;
constexpr uint16_t KeyRight = 0x4D00;
constexpr uint16_t KeyHome = 0x4700;
constexpr uint16_t KeyEnd = 0x4F00;
constexpr uint16_t KeyPgUp = 0x4900;
constexpr uint16_t KeyPgDn = 0x5100;
constexpr uint16_t KeyIns = 0x5200;
constexpr uint16_t KeyDel = 0x5300;
constexpr uint16_t KeyF5 = 0x3F00;
constexpr uint16_t KeyF10 = 0x4400;
constexpr uint16_t KeyF12 = 0x8600;  // also what LastKey reports after Alt+Space
constexpr uint16_t KeyPadEnter = 0xE00D;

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
