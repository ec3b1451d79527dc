/*
 * Checks how key words travel through the BIOS keyboard ring to GetKey, WaitKey and LastKey, and
 * how the Insert flag and the idle procedures behave. A key word holds the scan code in its high
 * byte and the character in its low byte. LastKey reads the ring slot just before the head, so it
 * tells of a key already taken, and SetLastKey overwrites that same slot.
 */
#include "services/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/services/test_user.h"

namespace services {
namespace {

TEST(Keys, AltSpaceReadsAsSpaceAndLeavesF12AsTheLastKey) {
  struct Case {
    uint16_t word;
    uint8_t shifts;
    uint16_t last;
  };
  // GetKey returns a plain space for Alt+Space, so the F12 left for LastKey is what tells the two
  // apart. Ctrl+Space and Alt+A keep their own word.
  const Case cases[] = {
      {KeySpace, pc::shift::Alt, KeyF12},
      {KeySpace, 0, KeySpace},
      {KeySpace, pc::shift::Ctrl, KeySpace},
      {0x1E00, pc::shift::Alt, 0x1E00},  // Alt+A
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shifts);
    TestPc pc;
    int idle = 0;
    pc.lib.screen.SetHostProcedures({{}, [&] { ++idle; }});
    pc.user.Key(c.word, c.shifts);
    EXPECT_EQ(pc.lib.keys.GetKey(), c.word);
    EXPECT_EQ(pc.lib.keys.LastKey(), c.last);
    EXPECT_GT(idle, 0);  // the host kept its idle work while the key was awaited
  }
}

TEST(Keys, WaitKeyNormalisesGreyKeysAndKeypadEnterWhereGetKeyDoesNot) {
  // A low byte of 0xE0 marks a grey key and is cleared, so 0x48E0 becomes 0x4800; keypad Enter,
  // 0xE00D, becomes 0x1C0D.
  const std::pair<uint16_t, uint16_t> cases[] = {
      {0x52E0, KeyIns},  {0x53E0, KeyDel},  {0x4BE0, KeyLeft}, {0x47E0, KeyHome},  {0x4FE0, KeyEnd},
      {0x48E0, KeyUp},   {0x50E0, KeyDown}, {0x49E0, KeyPgUp}, {0x51E0, KeyPgDn},  {0x4DE0, KeyRight},
      {0xE00D, KeyEnter}, {0x1E61, 0x1E61}, {0x00E0, 0x00E0},  // Alt+224 on the keypad is a character
  };
  for (const auto& [typed, read] : cases) {
    SCOPED_TRACE(typed);
    TestPc pc;
    // Typed twice: WaitKey takes the first, and LastKey is read before GetKey takes the second,
    // unconverted.
    pc.user.Key(typed).Key(typed);
    EXPECT_EQ(pc.lib.input.WaitKey(-1), read);
    EXPECT_EQ(pc.lib.keys.LastKey(), read);
    EXPECT_EQ(pc.lib.keys.GetKey(), typed);
  }
}

TEST(Keys, LastKeyNormalisesTheWordInItsSlot) {
  // 0x1AE0 stays as it is, so a low byte of 0xE0 is not enough by itself; the scan code counts
  // too.
  const std::pair<uint16_t, uint16_t> cases[] = {
      {0x4800, 0x4800}, {0x48E0, 0x4800}, {0x4DE0, 0x4D00}, {0xE00D, 0x1C0D},
      {0x1C0D, 0x1C0D}, {0x2C19, 0x2C19}, {0x00E0, 0x00E0}, {0x1AE0, 0x1AE0},
  };
  TestPc pc;
  for (const auto& [word, last] : cases) {
    SCOPED_TRACE(word);
    pc.lib.keys.SetLastKey(word);
    EXPECT_EQ(pc.lib.keys.LastKey(), last);
  }
}

// The slot before the head is the key just taken; once the head has come
// round to the start of the buffer, that is the buffer's last slot.
TEST(Keys, LastKeyFollowsTheRingAcrossItsWrap) {
  struct Case {
    uint16_t start, end;
  };
  // Rings of 16, 4 and 5 slots of two bytes, so neither the usual length nor the usual start may
  // be assumed.
  for (const Case ring : {Case{0x1E, 0x3E}, Case{0x1E, 0x26}, Case{0x30, 0x3A}}) {
    SCOPED_TRACE(ring.end);
    TestPc pc;
    pc::Bda& bda = pc.machine.bda();
    bda.SetWord(pc::bda::KeyboardStart, ring.start);
    bda.SetWord(pc::bda::KeyboardEnd, ring.end);
    bda.SetWord(pc::bda::KeyboardHead, ring.start);
    bda.SetWord(pc::bda::KeyboardTail, ring.start);
    const int slots = (ring.end - ring.start) / 2;
    for (int i = 0; i < slots + 1; ++i) {
      const auto word = static_cast<uint16_t>(0x1E61 + i);
      pc.user.Key(word);
      ASSERT_EQ(pc.lib.keys.GetKey(), word);
      EXPECT_EQ(pc.lib.keys.LastKey(), word);
      // In the ring 0x1E-0x26 the fourth key brings the head back to 0x1E, and the key just taken
      // lies at 0x26 - 2 = 0x24.
      if (i == slots - 1) {
        EXPECT_EQ(bda.Word(pc::bda::KeyboardHead), ring.start);
        pc.lib.keys.SetLastKey(KeyEnter);
        EXPECT_EQ(bda.Word(static_cast<uint16_t>(ring.end - 2)), KeyEnter);
        EXPECT_EQ(pc.lib.keys.LastKey(), KeyEnter);
      }
    }
    EXPECT_EQ(bda.Word(ring.start), 0x1E61 + slots);  // the key after the wrap went to the first slot
  }
}

TEST(Keys, StuffKeysKeepsFifteenOfSixteenAndDiscardsWaitingKeys) {
  TestPc pc;
  pc.machine.PressKey({KeyEsc, 0});
  std::vector<uint16_t> codes;
  for (uint16_t i = 0; i < 16; ++i) codes.push_back(static_cast<uint16_t>(0x1E61 + i));
  pc.lib.keys.StuffKeys(codes);
  const pc::Bda& bda = pc.machine.bda();
  EXPECT_EQ(bda.Word(pc::bda::KeyboardHead), 0x1E);
  // Fifteen keys of two bytes each. One slot stays free because a head equal to the tail means an
  // empty buffer.
  EXPECT_EQ(bda.Word(pc::bda::KeyboardTail), 0x1E + 30);
  for (int i = 0; i < MaxStuffedKeys; ++i) EXPECT_EQ(pc.lib.keys.GetKey(), codes[static_cast<size_t>(i)]);
  EXPECT_EQ(pc.lib.keys.KeyReady(), 0);
  pc.lib.keys.StuffKeys({});
  EXPECT_EQ(pc.machine.keyboard().Waiting(), 0);
}

TEST(Keys, SetInsertClearsSetsOrToggles) {
  TestPc pc;
  Keys& keys = pc.lib.keys;
  ASSERT_EQ(keys.InsertState(), -1);  // LibInit turned it on
  // 0 clears, 1 sets and the other values toggle, so -1, 2, 7 and -32768 flip the state left by
  // the step before.
  const std::pair<int, int> steps[] = {{0, 0}, {0, 0}, {1, -1}, {1, -1}, {-1, 0}, {2, -1}, {7, 0}, {-32768, -1}};
  for (const auto& [mode, state] : steps) {
    SCOPED_TRACE(mode);
    keys.SetInsert(mode);
    EXPECT_EQ(keys.InsertState(), state);
  }
  pc.machine.PressKey({KeyIns, 0});  // the keyboard toggles it too
  EXPECT_EQ(keys.InsertState(), 0);
  EXPECT_EQ(pc.machine.bda().Byte(pc::bda::ShiftFlags), 0);  // and nothing else changed
}

TEST(Keys, KeyReadyRunsTheHostIdleThenTheExtraProcedureWithoutNesting) {
  TestPc pc;
  Keys& keys = pc.lib.keys;
  std::vector<char> calls;
  pc.lib.screen.SetHostProcedures({{}, [&] { calls.push_back('h'); }});
  EXPECT_EQ(keys.SetIdleHook([&] {
    calls.push_back('x');
    // This inner call runs the host's procedure but not the hook again, giving h, x, h instead of
    // endless recursion.
    keys.KeyReady();  // an idle procedure that waits for keys itself
  }),
            -1);
  EXPECT_EQ(keys.KeyReady(), 0);
  EXPECT_EQ(calls, (std::vector<char>{'h', 'x', 'h'}));

  calls.clear();
  keys.SetIdleHook([&] {
    calls.push_back('y');
    // The hook must stay alive until it returns, although it is no longer installed.
    keys.SetIdleHook({});  // removing itself while it runs
  });
  // Idle work runs even when a key is already waiting.
  pc.machine.PressKey({KeyEsc, 0});
  EXPECT_EQ(keys.KeyReady(), -1);
  EXPECT_EQ(keys.KeyReady(), -1);
  EXPECT_EQ(calls, (std::vector<char>{'h', 'y', 'h'}));  // the host procedure keeps running
}

}  // namespace
}  // namespace services
