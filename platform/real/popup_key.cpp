#include "platform/real/popup_key.h"

#include <array>

namespace real {
namespace {

constexpr uint8_t BothShifts = 0x03;
constexpr uint8_t Ctrl = 0x04;
constexpr uint8_t Alt = 0x08;
constexpr uint8_t AllModifiers = Alt | Ctrl | BothShifts;

// The BIOS's words of F1 to F10 and of F11 and F12: plain, with Shift,
// with Ctrl, with Alt.
constexpr std::array<uint8_t, 4> FirstTen = {0x3B, 0x54, 0x5E, 0x68};
constexpr std::array<uint8_t, 4> LastTwo = {0x85, 0x87, 0x89, 0x8B};
constexpr uint8_t F1 = 0x3B, F10 = 0x44, F11 = 0x57, F12 = 0x58;

uint8_t EitherShiftAsBoth(uint8_t state) { return state & BothShifts ? state | BothShifts : state; }

struct Column {
  int index;     // into the tables above
  uint8_t told;  // the modifiers whose state the word tells
};

// Alt wins over Ctrl, Ctrl over Shift, as the BIOS chooses the word.
Column ColumnFor(uint8_t mask) {
  if (mask & Alt) return {3, Alt};
  if (mask & Ctrl) return {2, Alt | Ctrl};
  if (mask & BothShifts) return {1, AllModifiers};
  return {0, AllModifiers};
}

}  // namespace

RingKey RingKeyFor(uint8_t shift, uint8_t scan, uint8_t ignore) {
  const auto counted = static_cast<uint8_t>(~ignore);
  const auto mask = static_cast<uint8_t>(EitherShiftAsBoth(shift) & counted);
  const bool firstTen = scan >= F1 && scan <= F10;
  if (!firstTen && scan != F11 && scan != F12) return {scan, mask, counted};
  const Column column = ColumnFor(mask);
  const auto base = firstTen ? FirstTen[column.index] : LastTwo[column.index];
  const auto rest = static_cast<uint8_t>(counted & ~column.told);
  return {static_cast<uint8_t>(base + scan - (firstTen ? F1 : F11)), static_cast<uint8_t>(mask & rest), rest};
}

}  // namespace real
