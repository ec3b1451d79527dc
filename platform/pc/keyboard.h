// The keyboard: the interrupt that takes key events through the hook chain
// into the BIOS ring at 0040:001E, and the BIOS keyboard service (int 16h).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/pc/bda.h"
#include "platform/pc/keys.h"
#include "platform/pc/speaker.h"

namespace pc {

class Keyboard {
 public:
  // A hook sees each key before the ring does; answering true swallows it.
  using Hook = std::function<bool(const KeyEvent&)>;

  // emptyPoll runs whenever a program asks for a key and none is waiting.
  Keyboard(Bda& bda, Speaker& speaker, std::function<void()> emptyPoll);

  void PowerOn();

  int AddHook(Hook hook);
  void RemoveHook(int id);
  // The hook that sees keys first, 0 when there is none: whoever hooked last.
  int NewestHook() const { return hooks_.empty() ? 0 : hooks_.back().first; }

  // The keyboard interrupt. A full ring drops the key and beeps.
  void Press(const KeyEvent& key);

  // Puts a word into the ring as a program does, past the hook chain and
  // with no modifiers held; false when the ring is full.
  bool Store(uint16_t word);

  // Interrupt 16h.
  std::optional<uint16_t> Check();  // 01h: the waiting key, left in the ring
  uint16_t Read();                  // 00h: waits for a key
  uint8_t ShiftFlags() const;       // 02h

  int Waiting() const;

 private:
  struct Ring {
    uint16_t start, end;
  };
  Ring Bounds() const;
  uint16_t Next(uint16_t offset) const;
  std::optional<uint16_t> Peek() const;
  bool Put(const KeyEvent& key);  // false when the ring is full

  Bda& bda_;
  Speaker& speaker_;
  std::function<void()> emptyPoll_;
  std::vector<std::pair<int, Hook>> hooks_;
  int nextHookId_ = 1;
  std::array<KeyEvent, Bda::Size / 2> recorded_{};  // the event behind each slot's word
};

}  // namespace pc
