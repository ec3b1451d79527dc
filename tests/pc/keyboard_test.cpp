/*
 * Checks the keyboard of the emulated PC, whose waiting keys lie as words in a ring in the BIOS
 * data area. Keys enter through PressKey, which passes the hooks and records the modifiers held,
 * or through Store, which does neither. Read takes the oldest word and sets the shift flags from
 * what was recorded with it. A program may also write to the ring or its bounds directly, and the
 * keyboard has to cope with that.
 */
#include "platform/pc/keyboard.h"

#include <gtest/gtest.h>

#include "platform/pc/machine.h"

namespace pc {
namespace {

TEST(Keyboard, RingHoldsFifteenKeysThenBeepsAndDrops) {
  Machine machine({});
  // Sixteen keys for fifteen places: a ring whose equal head and tail mean "empty" has to leave
  // one of its 16 slots free. The words count up so that the reads below also prove the order.
  for (uint16_t i = 0; i < 16; ++i) machine.PressKey({static_cast<uint16_t>(0x1E61 + i), 0});
  EXPECT_EQ(machine.keyboard().Waiting(), 15);
  EXPECT_EQ(machine.speaker().TakeEvents(), (std::vector<SoundEvent>{{SoundEvent::Kind::Beep, 0, 0}}));
  for (uint16_t i = 0; i < 15; ++i) EXPECT_EQ(machine.keyboard().Read(), 0x1E61 + i);
  // The ring wraps: head and tail go round the buffer's 16 slots.
  machine.PressKey({0x011B, 0});
  // Fifteen reads of two bytes each have moved the head to offset 30, the last slot. Reading the
  // key there takes it back to the start of the buffer.
  EXPECT_EQ(machine.bda().Word(bda::KeyboardHead), bda::KeyboardBuffer + 30);
  EXPECT_EQ(machine.keyboard().Read(), 0x011B);
  EXPECT_EQ(machine.bda().Word(bda::KeyboardHead), bda::KeyboardBuffer);
}

TEST(Keyboard, ReadingAKeySetsTheShiftStateRecordedWithIt) {
  Machine machine({});
  machine.PressKey({0x6900, shift::Alt});
  machine.PressKey({0x1E61, 0});
  // Both keys were pressed before the first read, so the flags must follow the key being read and
  // not the last one pressed. The mask leaves out other bits of the flags, such as Insert.
  EXPECT_EQ(machine.keyboard().Read(), 0x6900);
  EXPECT_EQ(machine.keyboard().ShiftFlags() & shift::Modifiers, shift::Alt);
  EXPECT_EQ(machine.keyboard().Read(), 0x1E61);
  EXPECT_EQ(machine.keyboard().ShiftFlags() & shift::Modifiers, 0);
}

TEST(Keyboard, StoredWordsPassNoHookAndCarryNoModifiers) {
  Machine machine({});
  int seen = 0;
  // The comma expression counts the call and then returns false, which lets the key pass.
  machine.keyboard().AddHook([&](const KeyEvent&) { return ++seen, false; });
  for (uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(machine.keyboard().Store(0x6900));
  EXPECT_FALSE(machine.keyboard().Store(0x6900));  // full, without a beep
  EXPECT_TRUE(machine.speaker().TakeEvents().empty());
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(machine.keyboard().Read(), 0x6900);
  // The word is that of Alt+F2, yet no Alt appears: the flags come from the record, not from the
  // word.
  EXPECT_EQ(machine.keyboard().ShiftFlags() & shift::Modifiers, 0);
}

TEST(Keyboard, TheNewestHookIsTheOneAddedLast) {
  Machine machine({});
  EXPECT_EQ(machine.keyboard().NewestHook(), 0);
  const int first = machine.keyboard().AddHook([](const KeyEvent&) { return false; });
  const int second = machine.keyboard().AddHook([](const KeyEvent&) { return false; });
  EXPECT_EQ(machine.keyboard().NewestHook(), second);
  machine.keyboard().RemoveHook(second);
  EXPECT_EQ(machine.keyboard().NewestHook(), first);
}

TEST(Keyboard, WordsWrittenByAProgramCarryNoModifiers) {
  Machine machine({});
  machine.PressKey({0x6900, shift::Alt});
  // The first slot holds the waiting Alt+F2. Once a program has overwritten it, the Alt recorded
  // with the old word must not be applied to the new one.
  machine.bda().SetWord(bda::KeyboardBuffer, 0x011B);
  EXPECT_EQ(machine.keyboard().Read(), 0x011B);
  EXPECT_EQ(machine.keyboard().ShiftFlags() & shift::Modifiers, 0);
}

TEST(Keyboard, InsTogglesTheInsertBitAndIsStillDelivered) {
  Machine machine({});
  machine.PressKey({0x5200, 0});
  // Nothing has been read yet, so the bit flips when the key is pressed.
  EXPECT_EQ(machine.keyboard().ShiftFlags() & shift::Insert, shift::Insert);
  machine.PressKey({0x5200, 0});
  EXPECT_EQ(machine.keyboard().ShiftFlags() & shift::Insert, 0);
  EXPECT_EQ(machine.keyboard().Waiting(), 2);
}

TEST(Keyboard, HooksSeeKeysNewestFirstAndMaySwallowThem) {
  Machine machine({});
  std::vector<int> seen;
  machine.keyboard().AddHook([&](const KeyEvent&) {
    seen.push_back(1);
    return false;
  });
  const int swallower = machine.keyboard().AddHook([&](const KeyEvent& key) {
    seen.push_back(2);
    return key.word == 0x6900;
  });
  machine.PressKey({0x6900, shift::Alt});
  EXPECT_EQ(machine.keyboard().Waiting(), 0);
  // The hook added last runs first, and as it swallows the key the older one is not called. After
  // its removal the same key reaches hook 1 and then the ring.
  EXPECT_EQ(seen, (std::vector<int>{2}));
  machine.keyboard().RemoveHook(swallower);
  machine.PressKey({0x6900, shift::Alt});
  EXPECT_EQ(machine.keyboard().Waiting(), 1);
  EXPECT_EQ(seen, (std::vector<int>{2, 1}));
}

TEST(Keyboard, SpoiltRingBoundsFallBackToTheStandardRing) {
  Machine machine({});
  // The usual bounds, 1E and 3E, the wrong way round: the start lies beyond the end, so no ring
  // can be made of them.
  machine.bda().SetWord(bda::KeyboardStart, 0x3E);
  machine.bda().SetWord(bda::KeyboardEnd, 0x1E);
  machine.PressKey({0x1E61, 0});
  EXPECT_EQ(machine.keyboard().Read(), 0x1E61);
}

}  // namespace
}  // namespace pc
