#include "services/keyboard.h"

#include <algorithm>
#include <array>

namespace services {
namespace {

constexpr std::array<uint16_t, 10> GreyKeys = {0x52E0, 0x53E0, 0x4BE0, 0x47E0, 0x4FE0,
                                               0x48E0, 0x50E0, 0x49E0, 0x51E0, 0x4DE0};

}  // namespace

uint16_t NormalKey(uint16_t code) {
  if (code == KeyPadEnter) return KeyEnter;
  if (std::find(GreyKeys.begin(), GreyKeys.end(), code) != GreyKeys.end()) return code & 0xFF00;
  return code;
}

Keys::Keys(Screen& screen) : screen_(screen), machine_(screen.machine()) {}

uint16_t Keys::GetKey() {
  pc::Keyboard& keyboard = machine_.keyboard();
  while (!keyboard.Check()) {
    if (screen_.host().idle) screen_.host().idle();
  }
  const uint16_t code = keyboard.Read();
  // Alt+Space reads as Space, but leaves F12 behind for LastKey: the key that opens the start menu.
  if ((keyboard.ShiftFlags() & pc::shift::Alt) != 0 && code == KeySpace) SetLastKey(KeyF12);
  return code;
}

int Keys::KeyReady() {
  if (screen_.host().idle) screen_.host().idle();
  if (idleHook_ && !hookRunning_) {
    // The hook may wait for keys itself, and so come back here: the mark keeps
    // it from nesting. It runs from a copy, since it may replace itself.
    const std::function<void()> hook = idleHook_;
    hookRunning_ = true;
    hook();
    hookRunning_ = false;
  }
  return machine_.keyboard().Check() ? -1 : 0;
}

int Keys::SetIdleHook(std::function<void()> hook) {
  idleHook_ = std::move(hook);
  return -1;
}

int Keys::InsertState() { return (machine_.bda().Byte(pc::bda::ShiftFlags) & pc::shift::Insert) != 0 ? -1 : 0; }

void Keys::SetInsert(int mode) {
  pc::Bda& bda = machine_.bda();
  const uint8_t flags = bda.Byte(pc::bda::ShiftFlags);
  uint8_t insert = flags & pc::shift::Insert;
  if (mode == 0) insert = 0;
  else if (mode == 1) insert = pc::shift::Insert;
  else insert ^= pc::shift::Insert;
  bda.SetByte(pc::bda::ShiftFlags, static_cast<uint8_t>((flags & ~pc::shift::Insert) | insert));
}

void Keys::StuffKeys(std::span<const uint16_t> codes) {
  pc::Bda& bda = machine_.bda();
  const size_t count = std::min(codes.size(), static_cast<size_t>(MaxStuffedKeys));
  for (size_t i = 0; i < count; ++i) bda.SetWord(static_cast<uint16_t>(pc::bda::KeyboardBuffer + 2 * i), codes[i]);
  bda.SetWord(pc::bda::KeyboardHead, pc::bda::KeyboardBuffer);
  bda.SetWord(pc::bda::KeyboardTail, static_cast<uint16_t>(pc::bda::KeyboardBuffer + 2 * count));
}

// The slot before the head; before the first slot comes the last one.
uint16_t Keys::LastSlot() {
  const pc::Bda& bda = machine_.bda();
  const uint16_t head = bda.Word(pc::bda::KeyboardHead);
  if (head == bda.Word(pc::bda::KeyboardStart)) return static_cast<uint16_t>(bda.Word(pc::bda::KeyboardEnd) - 2);
  return static_cast<uint16_t>(head - 2);
}

uint16_t Keys::LastKey() { return NormalKey(machine_.bda().Word(LastSlot())); }

void Keys::SetLastKey(uint16_t key) { machine_.bda().SetWord(LastSlot(), key); }

}  // namespace services
