/*
 * Passes keystrokes through a ring of two-byte words in the BIOS data area. Press offers a key to
 * the hooks and then lets Put append it at the tail; Read and Check look at the head, and run
 * emptyPoll_ when the ring is empty so that input can arrive. Programs may alter the ring
 * directly, so its pointers and bounds are fetched from memory at each use. recorded_ runs beside
 * the ring and keeps the modifiers that a bare word cannot hold.
 */
#include "platform/pc/keyboard.h"

#include <algorithm>

namespace pc {
namespace {
constexpr uint16_t DefaultStart = bda::KeyboardBuffer;
// 32 bytes make 16 slots, of which 15 can hold keys, since Put keeps one free.
constexpr uint16_t DefaultEnd = bda::KeyboardBuffer + 32;
constexpr uint16_t InsertKey = 0x5200;
}  // namespace

Keyboard::Keyboard(Bda& bda, Speaker& speaker, std::function<void()> emptyPoll)
    : bda_(bda), speaker_(speaker), emptyPoll_(std::move(emptyPoll)) {}

void Keyboard::PowerOn() {
  bda_.SetWord(bda::KeyboardStart, DefaultStart);
  bda_.SetWord(bda::KeyboardEnd, DefaultEnd);
  bda_.SetWord(bda::KeyboardHead, DefaultStart);
  bda_.SetWord(bda::KeyboardTail, DefaultStart);
  bda_.SetByte(bda::ShiftFlags, 0);
}

int Keyboard::AddHook(Hook hook) {
  hooks_.emplace_back(nextHookId_, std::move(hook));
  return nextHookId_++;
}

void Keyboard::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const auto& entry) { return entry.first == id; });
}

// A ring whose bounds a program has spoilt falls back to the standard one.
Keyboard::Ring Keyboard::Bounds() const {
  const uint16_t start = bda_.Word(bda::KeyboardStart);
  const uint16_t end = bda_.Word(bda::KeyboardEnd);
  // At least two slots are needed because one stays free, and an even length lets steps of 2 land
  // exactly on the end.
  if (start >= end || end > Bda::Size || (end - start) % 2 != 0 || end - start < 4) return {DefaultStart, DefaultEnd};
  return {start, end};
}

uint16_t Keyboard::Next(uint16_t offset) const {
  const Ring ring = Bounds();
  const auto next = static_cast<uint16_t>(offset + 2);
  // The second test catches offsets below the ring and a sum that wrapped past FFFFh.
  return next >= ring.end || next < ring.start ? ring.start : next;
}

void Keyboard::Press(const KeyEvent& key) {
  // Newest hook first, as a chain of interrupt handlers runs.
  for (auto it = hooks_.rbegin(); it != hooks_.rend(); ++it) {
    if (it->second(key)) return;
  }
  // Ins toggles its flag even if the ring then proves full, but not if a hook swallowed the key.
  if (key.word == InsertKey) bda_.SetByte(bda::ShiftFlags, bda_.Byte(bda::ShiftFlags) ^ shift::Insert);
  if (!Put(key)) speaker_.Beep();
}

bool Keyboard::Store(uint16_t word) { return Put({word, 0}); }

bool Keyboard::Put(const KeyEvent& key) {
  const uint16_t tail = bda_.Word(bda::KeyboardTail);
  const uint16_t next = Next(tail);
  // Head equal to tail means empty, so filling the last slot would make a full ring look empty.
  if (next == bda_.Word(bda::KeyboardHead)) return false;
  bda_.SetWord(tail, key.word);
  recorded_[(tail / 2) % recorded_.size()] = key;
  bda_.SetWord(bda::KeyboardTail, next);
  return true;
}

std::optional<uint16_t> Keyboard::Peek() const {
  const uint16_t head = bda_.Word(bda::KeyboardHead);
  if (head == bda_.Word(bda::KeyboardTail)) return std::nullopt;
  return bda_.Word(head);
}

std::optional<uint16_t> Keyboard::Check() {
  if (auto key = Peek()) return key;
  emptyPoll_();
  return Peek();
}

uint16_t Keyboard::Read() {
  // Loops until a poll brings in a key or throws.
  std::optional<uint16_t> key;
  while (!(key = Peek())) emptyPoll_();
  const uint16_t head = bda_.Word(bda::KeyboardHead);
  // A word put into the slot by a program rather than the keyboard holds no modifiers.
  const KeyEvent& event = recorded_[(head / 2) % recorded_.size()];
  const uint8_t held = event.word == *key ? event.shifts : 0;
  // The modifiers follow the key being read, not the latest one pressed, so keys typed ahead keep
  // their own; the other flag bits stay.
  bda_.SetByte(bda::ShiftFlags,
               static_cast<uint8_t>((bda_.Byte(bda::ShiftFlags) & ~shift::Modifiers) | (held & shift::Modifiers)));
  bda_.SetWord(bda::KeyboardHead, Next(head));
  return *key;
}

uint8_t Keyboard::ShiftFlags() const { return bda_.Byte(bda::ShiftFlags); }

int Keyboard::Waiting() const {
  int count = 0;
  const uint16_t tail = bda_.Word(bda::KeyboardTail);
  // The count limit ends the walk when a program has set a tail that the steps never meet.
  for (uint16_t at = bda_.Word(bda::KeyboardHead); at != tail && count < Bda::Size; at = Next(at)) ++count;
  return count;
}

}  // namespace pc
