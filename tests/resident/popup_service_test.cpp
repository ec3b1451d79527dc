/*
 * Starts a small program that goes resident on an emulated PC, wakes it, and checks what it and
 * the program it interrupted find afterwards. Start runs the program until it sleeps; a hotkey
 * taken up at a poll, or a multiplex call with its AX and DX, then runs the code a test put in
 * probe.onWake. What the handler saw collects in probe.wakes, and the rest is read from the
 * keyboard, DOS and popup.Memory(). A test therefore sets onWake before it presses or calls, and
 * polls after a press. Two groups of table tests cover the parsing of hotkeys and of keystroke
 * strings without any machine.
 */
#include "platform/resident/popup_service.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/resident/fixture.h"

namespace resident {
namespace {

// The low byte is the character code and the high byte the BIOS code of the key. Alt+F2 has no
// character and its high byte is 0x69, while the program's hotkey string names the same key by its
// scan code, 0x3C.
constexpr uint16_t AltF2 = 0x6900, KeyX = 0x2D78, KeyQ = 0x1071;
constexpr uint8_t Alt = pc::shift::Alt;

// Inheriting the PC gives each test a fresh one and lets it name machine, dos, popup and probe
// directly. ReadKey waits by polling, so a key must be in the ring already or come from a step
// queued in frontEnd.
struct PopupServiceTest : testing::Test, ResidentPc {
  uint16_t ReadKey() { return machine.keyboard().Read(); }
};

TEST_F(PopupServiceTest, GoingResidentKeepsTheProgramAndItsShrunkBlock) {
  EXPECT_EQ(Start(), (dos::ExitStatus{0, dos::Termination::Resident}));
  EXPECT_EQ(dos.residentCount(), 1u);
  EXPECT_EQ(probe.blockAfterShrink, 40000u);  // as far as it goes: the image
  EXPECT_EQ(probe.blockAfterGrow, 60000u);
  EXPECT_TRUE(client().resident());
  const MemoryMap map = popup.Memory();
  ASSERT_EQ(map.residents.size(), 1u);
  EXPECT_EQ(map.residents[0].name, "POPTEST");
  // Asleep, the program holds only the kernel in conventional memory. Its image of 40,000 + 20,000
  // bytes is swapped out and counted apart, so the free memory falls by KernelBytes and not by
  // 60,000.
  EXPECT_EQ(map.residents[0].bytes, KernelBytes);
  EXPECT_EQ(map.residents[0].imageBytes, 60000u);
  EXPECT_EQ(map.freeBytes, ConventionalBytes - DosBytes - CommandBytes - KernelBytes);
  EXPECT_TRUE(probe.wakes.empty());
}

TEST_F(PopupServiceTest, ABlockGrowsNoFurtherThanTheFreeMemory) {
  struct Growing : dos::Program {
    PopupService& popup;
    // The result goes out through a reference because dos.Run takes ownership of the program,
    // which the test cannot ask afterwards.
    uint32_t& size;
    Growing(PopupService& p, uint32_t& s) : popup(p), size(s) {}
    dos::ExitStatus Main(dos::Dos&) override {
      Client client(popup, *this, 1000);
      client.ResizeMemory(-900000);
      size = client.ResizeMemory(1000000);
      return {};
    }
  };
  Start();
  uint32_t grown = 0;
  dos.Run(std::make_unique<Growing>(popup, grown), "C:\\GROW.COM", "");
  // Memory is read after the growing program has ended, when its block is free again. The sleeping
  // program's kernel is still taken, so the limit is what is free beside it, not the whole of
  // conventional memory.
  EXPECT_EQ(grown, popup.Memory().freeBytes);
}

TEST_F(PopupServiceTest, TheHotkeyWakesTheProgramInsideThePollOfTheWaitingProgram) {
  Start();
  bool interruptedWaits = false;
  bool wokeWhileItWaited = false;
  uint16_t popupKey = 0;
  probe.onWake = [&](TestProgram&, Registers&) {
    wokeWhileItWaited = interruptedWaits;
    popupKey = ReadKey();  // the woken program waits for keys of its own
  };
  // Each poll takes one step off the queue before running it, so polls may nest. The outer ReadKey
  // polls and the hotkey wakes the program; the handler's ReadKey polls in turn and gets Q; only
  // when the handler has returned does the outer wait go on and get X.
  frontEnd.Press(AltF2, Alt).Press(KeyQ).Press(KeyX);
  // The flag is up only during the outer ReadKey, so a handler that sees it set must have run
  // inside that wait.
  interruptedWaits = true;
  const uint16_t key = ReadKey();
  interruptedWaits = false;
  ASSERT_EQ(probe.wakes.size(), 1u);
  EXPECT_TRUE(wokeWhileItWaited);
  EXPECT_EQ(popupKey, KeyQ);
  EXPECT_EQ(key, KeyX);  // the hotkey itself was swallowed
  EXPECT_TRUE(probe.wakes[0].ownProcess);
  EXPECT_TRUE(probe.wakes[0].ownDta);
  EXPECT_EQ(probe.wakes[0].registers.ax, 0);  // as the program left them before its first sleep
  EXPECT_EQ(machine.keyboard().Waiting(), 0);
}

TEST_F(PopupServiceTest, WhileAwakeItsOwnHotkeyIsAnOrdinaryKey) {
  Start();
  uint16_t inside = 0;
  probe.onWake = [&](TestProgram&, Registers&) { inside = ReadKey(); };
  // The first Alt+F2 wakes the program and the second comes while its handler is reading, so it
  // lands in the ring as a key. If it woke the program again, inside would hold X and the outer
  // read would find no key left.
  frontEnd.Press(AltF2, Alt).Press(AltF2, Alt).Press(KeyX);
  EXPECT_EQ(ReadKey(), KeyX);
  EXPECT_EQ(inside, AltF2);
  EXPECT_EQ(probe.wakes.size(), 1u);
}

TEST_F(PopupServiceTest, OtherModifiersPassTheKeyOnAndLockStatesDoNotMatter) {
  Start();
  struct Case {
    uint16_t word;
    uint8_t shifts, locks;
    bool wakes;
  };
  const Case cases[] = {
      {AltF2, Alt, 0, true},
      {AltF2, Alt, 0x70, true},  // Scroll, Num and Caps Lock
      {AltF2, Alt | pc::shift::Ctrl, 0, false},
      {AltF2, Alt | pc::shift::LeftShift, 0, false},
      {0x3C00, 0, 0, false},  // F2 alone
      {0x6A00, Alt, 0, false},  // Alt+F3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << int{c.shifts});
    probe.wakes.clear();
    // The lock bits are put into the BIOS flag byte directly, as a press brings only its
    // modifiers. With 0x70 set, Alt makes the state 0x78; the hotkey ignores 0xF0, which leaves
    // 0x08, a match. Ctrl added gives 0x0C, which is not.
    machine.bda().SetByte(pc::bda::ShiftFlags, c.locks);
    machine.PressKey({c.word, c.shifts});
    machine.Poll();
    EXPECT_EQ(probe.wakes.size(), c.wakes ? 1u : 0u);
    EXPECT_EQ(machine.keyboard().Waiting(), c.wakes ? 0 : 1);
    // A key that was passed on is taken out here, or the next case would count it as its own.
    if (machine.keyboard().Waiting() > 0) ReadKey();
  }
}

TEST(PopupKey, EitherShiftCountsAsBothAndTheIgnoredBitsTakeNoPart) {
  struct Case {
    const char* key;  // shift mask, scan code, bits to ignore
    uint16_t word;
    uint8_t state;  // the whole shift byte
    bool matches;
  };
  // The ignored bits are dropped first and the rest must equal the mask, with 0x01 and 0x02, the
  // two Shift keys, treated as one. So mask 0x01 matches state 0x02, and mask 0x03 matches 0x01,
  // but state 0x07 fails for its Ctrl bit. Key words are traced back to a scan code: 0x6300 and
  // 0x6D00 both belong to F6, scan code 0x40.
  const Case cases[] = {
      {"\x08\x3C\xF0", 0x6900, 0x08, true},  {"\x08\x3C\xF0", 0x6900, 0xF8, true},
      {"\x08\x3C\xF0", 0x6900, 0x0C, false}, {"\x08\x3C\xF0", 0x6900, 0x09, false},
      {"\x08\x3C\x00", 0x6900, 0x48, false},  // Caps Lock counts when not ignored
      {"\x03\x44\xF0", 0x5D00, 0x01, true},  {"\x03\x44\xF0", 0x5D00, 0x02, true},
      {"\x03\x44\xF0", 0x5D00, 0x03, true},  {"\x01\x44\xF0", 0x5D00, 0x02, true},
      {"\x03\x44\xF0", 0x5D00, 0x07, false}, {"\x04\x40\xF0", 0x6300, 0x04, true},
      {"\x04\x40\xF0", 0x6D00, 0x04, true},   // the scan code is the key's, whatever the BIOS word
      {"\x04\x40\xF0", 0x6200, 0x04, false},  // Ctrl+F5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << int{c.state});
    // The length is given because the third byte may be zero: measured as a C string, the key that
    // ignores nothing would be two bytes long and be refused.
    const std::optional<PopupKey> key = ParsePopupKey(std::string_view(c.key, 3));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(Matches(*key, c.word, c.state), c.matches);
  }
  // A key needs all three bytes, and a scan code of zero names no key.
  EXPECT_FALSE(ParsePopupKey(std::string_view("\x08\x3C", 2)));
  EXPECT_FALSE(ParsePopupKey(std::string_view("\x08\x00\xF0", 3)));
}

TEST_F(PopupServiceTest, MultiplexCallsWakeTheProgramWithTheCallersRegisters) {
  Registers unanswered{.ax = 0xC0AA, .bx = 0x1234, .cx = 0, .dx = 0x00E7};
  popup.multiplex().Call(unanswered);
  // Registers that come back unchanged are how a caller learns that nobody answered.
  EXPECT_EQ(unanswered, (Registers{0xC0AA, 0x1234, 0, 0x00E7}));  // nothing resident yet
  Start();
  probe.onWake = [&](TestProgram&, Registers& registers) {
    registers.ax = 0xC002;
    registers.dx = 0x007C;
  };
  Registers call{.ax = 0xC0AA, .bx = 0x1234, .cx = 0, .dx = 0x00E7};
  popup.multiplex().Call(call);
  ASSERT_EQ(probe.wakes.size(), 1u);
  EXPECT_EQ(probe.wakes[0].registers.ax, 0xC0AA);
  EXPECT_EQ(probe.wakes[0].registers.dx, 0x00E7);
  EXPECT_TRUE(probe.wakes[0].ownProcess);
  // The handler changed AX and DX only, and BX returns as the caller passed it: the woken program
  // works on the caller's whole register set.
  EXPECT_EQ(call, (Registers{0xC002, 0x1234, 0, 0x007C}));
  // Another DX is not its identity; a handler hooked over it that passes changes nothing.
  popup.multiplex().Hook([](Registers& registers) { return ++registers.bx, false; });
  Registers other{.ax = 0xC0AA, .bx = 0, .cx = 0, .dx = 0x00E8};
  popup.multiplex().Call(other);
  // The hook adds one to BX at each call and answers false, yet BX is still 0 here. What a handler
  // does to the registers before passing the call on is dropped.
  EXPECT_EQ(other, (Registers{0xC0AA, 0, 0, 0x00E8}));
  Registers again{.ax = 0xC0AA, .bx = 0, .cx = 0, .dx = 0x00E7};
  popup.multiplex().Call(again);
  EXPECT_EQ(again.ax, 0xC002);
  EXPECT_EQ(probe.wakes.size(), 2u);
  // A hotkey wake-up finds the registers as the last wake-up left them.
  machine.PressKey({AltF2, Alt});
  machine.Poll();
  // The three wake-ups are the first call, the repeated call and the hotkey; the call with DX
  // 0x00E8 added none.
  ASSERT_EQ(probe.wakes.size(), 3u);
  EXPECT_EQ(probe.wakes[2].registers.ax, 0xC002);
}

TEST_F(PopupServiceTest, AProgramThatCannotWakeNowAnswersAxZero) {
  Start();
  // Declared outside the handler so that its registers can be checked after the wake-up is over.
  Registers nested{.ax = 0xC0AA, .bx = 0, .cx = 0, .dx = 0x00E7};
  probe.onWake = [&](TestProgram&, Registers& registers) {
    popup.multiplex().Call(nested);  // awake already
    registers.ax = 0xC002;
  };
  Registers call{.ax = 0xC0AA, .bx = 0, .cx = 0, .dx = 0x00E7};
  popup.multiplex().Call(call);
  // AX zero means resident but busy, which differs from an unanswered call, where AX keeps 0xC0AA.
  // DX is left alone.
  EXPECT_EQ(nested, (Registers{0, 0, 0, 0x00E7}));
  EXPECT_EQ(call.ax, 0xC002);
  EXPECT_EQ(probe.wakes.size(), 1u);
}

TEST_F(PopupServiceTest, ASecondCopyFindsTheFirstThroughItsInstallationQuery) {
  Start();
  probe.onWake = [&](TestProgram&, Registers& registers) {
    registers.ax = 0xC002;
    registers.dx = 0x007C;
  };
  // The second copy asks before it would go resident. It takes the first as installed only if both
  // AX and DX have changed, so the handler has to set both. It then ends normally, and the probe
  // stays with the first copy.
  EXPECT_EQ(Start(), dos::ExitStatus{});
  EXPECT_TRUE(probe.installedCopyFound);
  ASSERT_EQ(probe.wakes.size(), 1u);
  EXPECT_EQ(probe.wakes[0].registers.ax, 0xC0AA);
  EXPECT_EQ(dos.residentCount(), 1u);
  EXPECT_EQ(popup.Memory().residents.size(), 1u);
}

TEST(Keystrokes, ZeroBytesIntroduceKeyWords) {
  struct Case {
    std::string keys;
    std::vector<uint16_t> words;
  };
  // A plain character becomes a word with a zero high byte. After a zero byte the next two are
  // taken low byte first, so 0x0D, 0x1C gives 0x1C0D; if fewer than two follow, the key is dropped
  // and those before it stay. Words past MaxKeystrokes are dropped too. Strings with zero bytes
  // inside need their length spelled out.
  const Case cases[] = {
      {"", {}},
      {"ab", {0x0061, 0x0062}},
      {std::string("\0\x0D\x1C", 3) + "x", {0x1C0D, 0x0078}},
      {std::string("\0\x00\x76", 3), {0x7600}},  // Ctrl+PgDn: character code first
      {std::string("a\0\x41", 3), {0x0061}},     // a key word cut short
      {std::string(300, 'k'), std::vector<uint16_t>(MaxKeystrokes, 0x006B)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys.size());
    EXPECT_EQ(KeystrokeWords(c.keys), c.words);
  }
}

TEST_F(PopupServiceTest, KeysAreFedAtEachTickAsTheRingTakesThem) {
  Start();
  // The ring holds 15 keys, so the 20 go in as 15, then 2 after two are read, none at a tick that
  // finds the ring full, and the last 3 after three more are read. A full ring must delay keys,
  // never lose them.
  const std::string keys = std::string("\0\x0D\x1C", 3) + "b" + std::string(18, 'c');  // 20 keys
  probe.onWake = [&](TestProgram& program, Registers&) { program.client().Feed(keys); };
  machine.PressKey({AltF2, Alt});
  machine.Poll();
  ASSERT_EQ(probe.wakes.size(), 1u);
  EXPECT_EQ(machine.keyboard().Waiting(), 0);  // nothing before the next tick
  EXPECT_TRUE(machine.InputPending());
  PollToNextTick();
  EXPECT_EQ(machine.keyboard().Waiting(), 15);
  EXPECT_TRUE(machine.InputPending());
  EXPECT_EQ(ReadKey(), 0x1C0D);
  EXPECT_EQ(ReadKey(), 0x0062);
  PollToNextTick();
  EXPECT_EQ(machine.keyboard().Waiting(), 15);
  PollToNextTick();
  EXPECT_EQ(machine.keyboard().Waiting(), 15);
  for (int i = 0; i < 3; ++i) ReadKey();
  PollToNextTick();
  EXPECT_EQ(machine.keyboard().Waiting(), 15);  // the last three came
  // Fifteen keys still wait in the ring, so InputPending speaks only of keys not yet fed.
  EXPECT_FALSE(machine.InputPending());
  EXPECT_EQ(machine.keyboard().ShiftFlags() & pc::shift::Modifiers, 0);
}

TEST_F(PopupServiceTest, FedKeysPassNoHookAndAnEmptyStringFeedsNothing) {
  Start();
  std::string keys = std::string("\0\x00\x69", 3);  // the hotkey's own word
  // The string is captured by reference, so clearing it below changes what the second wake-up
  // feeds.
  probe.onWake = [&](TestProgram& program, Registers&) { program.client().Feed(keys); };
  machine.PressKey({AltF2, Alt});
  machine.Poll();
  PollToNextTick();
  // The fed word reaches the reader although it is the hotkey's. Had it gone through the key
  // hooks, it would have been swallowed and have woken the program a second time.
  EXPECT_EQ(ReadKey(), AltF2);
  EXPECT_EQ(probe.wakes.size(), 1u);
  keys.clear();
  machine.PressKey({AltF2, Alt});
  machine.Poll();
  EXPECT_FALSE(machine.InputPending());
  PollToNextTick();
  EXPECT_EQ(machine.keyboard().Waiting(), 0);
}

TEST_F(PopupServiceTest, TheInterruptedProgramGetsBackItsCursorMouseDtaAndProcess) {
  Start();
  pc::Video& video = machine.video();
  pc::MouseDriver& mouse = machine.mouse();
  uint16_t buttons = 0;
  mouse.Reset(buttons);
  mouse.ShowPointer();
  mouse.SetHorizontalRange(8, 400);
  mouse.SetTextPointer(0, 0x00FF, 0x4E00);
  mouse.SetPosition(100, 40);
  video.SetCursorPosition(0, 5, 7);
  video.SetCursorShape(0x0B, 0x0C);
  dos::DiskTransferArea interruptedDta;
  dos.SetDta(interruptedDta);
  dos::Process& interrupted = dos.process();
  const pc::MouseState mouseBefore = mouse.SaveState();
  std::vector<bool> foundItsSpareDta;
  // The handler changes each thing set up above and restores none of it, so whatever matches
  // afterwards was put back by the service.
  probe.onWake = [&](TestProgram& program, Registers&) {
    foundItsSpareDta.push_back(&dos.dta() == &program.spareDta());
    video.SetCursorPosition(0, 20, 30);
    video.SetCursorShape(0x20, 0x00);
    mouse.HidePointer();
    mouse.SetHorizontalRange(0, 639);
    mouse.SetTextPointer(0, 0x77FF, 0x7700);
    mouse.SetPosition(0, 0);
    dos.SetDta(program.spareDta());
  };
  // The hotkey must go first: it puts the cursor back at row 5, column 7, while the multiplex call
  // leaves it at 20, 30. In the other order the hotkey would restore 20, 30 and the expected
  // values would be wrong.
  for (const bool byHotkey : {true, false}) {
    SCOPED_TRACE(byHotkey);
    if (byHotkey) {
      machine.PressKey({AltF2, Alt});
      machine.Poll();
    } else {
      Registers call{.ax = 0xC0AA, .bx = 0, .cx = 0, .dx = 0x00E7};
      popup.multiplex().Call(call);
    }
    EXPECT_EQ(mouse.SaveState(), mouseBefore);
    EXPECT_EQ(&dos.dta(), &interruptedDta);
    EXPECT_EQ(&dos.process(), &interrupted);
    const pc::CursorState cursor = video.CursorPosition(0);
    EXPECT_EQ(cursor.startLine, 0x0B);
    EXPECT_EQ(cursor.endLine, 0x0C);
    // After a 2Fh call the cursor stays after what the woken program printed.
    EXPECT_EQ(cursor.row, byHotkey ? 5 : 20);
    EXPECT_EQ(cursor.col, byHotkey ? 7 : 30);
  }
  // Its own area at first, then the one it left set.
  EXPECT_EQ(foundItsSpareDta, (std::vector<bool>{false, true}));
  EXPECT_TRUE(probe.wakes[0].ownDta);
}

TEST_F(PopupServiceTest, TheRemovalCheckSaysNoOnceAnotherProgramHookedOverIt) {
  Start();
  // The answer is -1 for yes and 0 for no. A hook on the keys, the ticks or the multiplex
  // interrupt is enough for a no, so each is added and taken away by itself.
  EXPECT_EQ(client().RemovalCheck(), -1);
  pc::Keyboard& keyboard = machine.keyboard();
  const int keyHook = keyboard.AddHook([](const pc::KeyEvent&) { return false; });
  EXPECT_EQ(client().RemovalCheck(), 0);
  keyboard.RemoveHook(keyHook);
  EXPECT_EQ(client().RemovalCheck(), -1);
  const int tickHook = machine.AddTickHook([] {});
  EXPECT_EQ(client().RemovalCheck(), 0);
  machine.RemoveHook(tickHook);
  const int multiplexHook = popup.multiplex().Hook([](Registers&) { return false; });
  EXPECT_EQ(client().RemovalCheck(), 0);
  popup.multiplex().Unhook(multiplexHook);
  EXPECT_EQ(client().RemovalCheck(), -1);

  // A second resident program hooks over the first.
  TestSetup setup;
  // The second program needs a hotkey and an AX of its own. With AX 0xC0AA its installation query
  // would wake the first program instead of going unanswered. DX may stay the same, since both
  // registers together make the identity.
  setup.popupKey = {'\x04', '\x40', '\xF0'};
  setup.ax = 0xC0BB;
  drive.Write("OTHER.COM", "\xCD\x20");
  dos.programs().Register(TestEntry(popup, secondProbe, setup, "OTHER.COM"));
  dos.Exec("C:\\OTHER.COM", "");
  EXPECT_EQ(client().RemovalCheck(), 0);
  // Only the program hooked last can go; the one beneath has to wait for it.
  EXPECT_EQ(secondProbe.program->client().RemovalCheck(), -1);
  machine.PressKey({0x6300, pc::shift::Ctrl});
  machine.Poll();
  EXPECT_EQ(secondProbe.wakes.size(), 1u);
  EXPECT_EQ(probe.wakes.size(), 0u);
  EXPECT_EQ(popup.Memory().residents.size(), 2u);
}

TEST_F(PopupServiceTest, EndingWhileResidentRemovesTheProgram) {
  Start();
  probe.onWake = [&](TestProgram& program, Registers& registers) {
    program.client().End();
    // AX is set after End on purpose: ending must not cut the wake-up short, and the caller still
    // gets this answer.
    registers.ax = 0xC002;
  };
  Registers call{.ax = 0xC0AA, .bx = 0, .cx = 0, .dx = 0x00E7};
  popup.multiplex().Call(call);
  EXPECT_EQ(call.ax, 0xC002);  // the answer still reaches the caller
  EXPECT_TRUE(probe.destroyed);
  EXPECT_EQ(dos.residentCount(), 0u);
  EXPECT_TRUE(popup.Memory().residents.empty());
  // The kernel is given back as well, so the free memory is what it was before the program
  // started.
  EXPECT_EQ(popup.Memory().freeBytes, ConventionalBytes - DosBytes - CommandBytes);
  EXPECT_FALSE(machine.InputPending());
  // No more wake-ups: the hotkey is an ordinary key, the identity unanswered.
  machine.PressKey({AltF2, Alt});
  machine.Poll();
  EXPECT_EQ(ReadKey(), AltF2);
  Registers after{.ax = 0xC0AA, .bx = 0, .cx = 0, .dx = 0x00E7};
  popup.multiplex().Call(after);
  EXPECT_EQ(after.ax, 0xC0AA);
  EXPECT_EQ(probe.wakes.size(), 1u);
}

TEST_F(PopupServiceTest, EndOutsideAWakeUpDoesNothing) {
  Start();
  // No handler is running, so the request is ignored, not kept for later: the next hotkey wakes
  // the program and leaves it resident.
  client().End();
  machine.PressKey({AltF2, Alt});
  machine.Poll();
  EXPECT_EQ(probe.wakes.size(), 1u);
  EXPECT_FALSE(probe.destroyed);
}

struct SwapCase {
  int emsKb;
  bool preferExpanded;
  const char* swapPath;
  dos::DosError error;
  bool swapFile;  // else expanded memory, or nothing when the sleep failed
};

// Expanded memory is used if it is preferred and the image fits, and then the path is not even
// looked at. Otherwise the path must name a drive and start at its root, in a directory that
// exists; a bare name or C: without a backslash is refused.
const SwapCase SwapCases[] = {
    {4096, true, "C:\\TEST-SWP.$$$", dos::DosError::None, false},
    {4096, true, "no path needed", dos::DosError::None, false},
    {0, true, "C:\\TEST-SWP.$$$", dos::DosError::None, true},
    {48, true, "C:\\TEST-SWP.$$$", dos::DosError::None, true},  // 60,000 bytes need 64 KB
    {4096, false, "C:\\TEST-SWP.$$$", dos::DosError::None, true},
    {0, true, "TEST-SWP.$$$", dos::DosError::PathNotFound, false},
    {0, true, "C:TEST-SWP.$$$", dos::DosError::PathNotFound, false},
    {0, true, "C:\\NODIR\\TEST-SWP.$$$", dos::DosError::PathNotFound, false},
    {0, true, "Q:\\TEST-SWP.$$$", dos::DosError::NotReady, false},
};

TEST(PopupServiceSwap, TheImageGoesToExpandedMemoryOrToAHiddenSwapFileOfItsSize) {
  for (const SwapCase& c : SwapCases) {
    SCOPED_TRACE(testing::Message() << c.emsKb << " " << c.swapPath);
    pc::MachineConfig config;
    config.emsKb = c.emsKb;
    TestSetup setup;
    setup.preferExpanded = c.preferExpanded;
    setup.swapPath = c.swapPath;
    // The expanded memory is fixed when the machine is built, so each case gets a PC of its own.
    ResidentPc pc(config, setup);
    const dos::ExitStatus status = pc.Start();
    EXPECT_EQ(pc.probe.sleepError, c.error);
    const std::filesystem::path file = pc.drive.path() / "TEST-SWP.$$$";
    EXPECT_EQ(std::filesystem::exists(file), c.swapFile);
    // A failed sleep must leave nothing behind: the program ends normally, no swap file exists and
    // all the expanded memory is free again.
    if (c.error != dos::DosError::None) {
      EXPECT_EQ(status.how, dos::Termination::Normal);
      EXPECT_EQ(pc.dos.residentCount(), 0u);
      EXPECT_EQ(pc.popup.Memory().freeExpandedBytes, static_cast<uint32_t>(c.emsKb) * 1024);
      continue;
    }
    const MemoryMap map = pc.popup.Memory();
    ASSERT_EQ(map.residents.size(), 1u);
    if (c.swapFile) {
      EXPECT_EQ(std::filesystem::file_size(file), 60000u);
      EXPECT_EQ(*pc.dos.files().GetAttributes("C:\\TEST-SWP.$$$") & dos::attr::Hidden, dos::attr::Hidden);
      EXPECT_EQ(map.residents[0].swapFile, "C:\\TEST-SWP.$$$");
      EXPECT_EQ(map.freeExpandedBytes, map.expandedBytes);
    } else {
      EXPECT_EQ(map.residents[0].swapFile, "");
      // Expanded memory is given out in pages of 16 KB: 60,000 / 16,384 is 3.7, so the image takes
      // four.
      EXPECT_EQ(map.freeExpandedBytes, map.expandedBytes - 4 * ExpandedPageBytes);
    }
  }
}

TEST(PopupServiceSwap, RemovalDeletesTheSwapFile) {
  pc::MachineConfig config;
  // Without expanded memory the image has to go to the swap file, which is what this test needs.
  config.emsKb = 0;
  ResidentPc pc(config);
  const std::filesystem::path file = pc.drive.path() / "TEST-SWP.$$$";
  pc.Start();
  pc.probe.onWake = [](TestProgram& program, Registers&) { program.client().End(); };
  pc.machine.PressKey({AltF2, Alt});
  pc.machine.Poll();
  EXPECT_TRUE(pc.probe.destroyed);
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(PopupServiceSwap, TheServicesEndEndsItsResidentProgramsAndDeletesTheirSwapFiles) {
  dos::TempDir c;
  pc::MachineConfig config;
  config.emsKb = 0;
  pc::Machine machine(config);
  dos::Dos dos(machine);
  dos.drives().Mount('C', c.path());
  c.Write("POPTEST.COM", "\xCD\x20");
  Probe probe;
  // The service is held in an optional so that it can be ended while DOS and the probe live on;
  // the program's destructor still writes to the probe. The entry registered next keeps a
  // reference to the service, so the program must not be started again after the reset.
  std::optional<PopupService> popup(std::in_place, dos);
  dos.programs().Register(TestEntry(*popup, probe, {}));
  dos.Exec("C:\\POPTEST.COM", "");
  EXPECT_TRUE(std::filesystem::exists(c.path() / "TEST-SWP.$$$"));
  popup.reset();
  EXPECT_TRUE(probe.destroyed);
  EXPECT_EQ(dos.residentCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(c.path() / "TEST-SWP.$$$"));
}

}  // namespace
}  // namespace resident
