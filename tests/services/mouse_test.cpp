#include "services/mouse.h"

#include <gtest/gtest.h>

#include <vector>

#include "services/input.h"
#include "tests/services/test_user.h"

namespace services {
namespace {

constexpr uint16_t KeyA = 0x1E61;
constexpr uint16_t KeyB = 0x3062;

pc::MachineConfig NoMouse() {
  pc::MachineConfig config;
  config.mouse = false;
  return config;
}

// The pointer and the left button put where they are before a program looks.
void PressAt(pc::Machine& machine, int row, int col) {
  machine.MoveMouse(static_cast<int16_t>((col - 1) * 8), static_cast<int16_t>((row - 1) * 8));
  machine.MouseButton(0, true);
}

TEST(Mouse, ShowAndHideDoNotNest) {
  TestPc pc;
  Mouse& mouse = pc.lib.mouse;
  mouse.MouseShow();
  mouse.MouseShow();
  mouse.MouseHide();
  EXPECT_FALSE(pc.machine.mouse().PointerShown());
  mouse.MouseHide();
  mouse.MouseShow();
  EXPECT_TRUE(pc.machine.mouse().PointerShown());
}

TEST(Mouse, PositionsPressesAndRangesAreInCells) {
  TestPc pc;
  Mouse& mouse = pc.lib.mouse;
  PressAt(pc.machine, 7, 12);
  EXPECT_EQ(mouse.MousePos(), (Cell{7, 12}));
  EXPECT_EQ(mouse.MouseLeft(), -1);
  EXPECT_EQ(mouse.MouseRight(), 0);  // which records the right button's last press instead
  EXPECT_EQ(mouse.MouseClickPos().count, 0);
  EXPECT_EQ(mouse.MouseLeft(), -1);
  pc.machine.MouseButton(0, false);
  pc.machine.MouseButton(0, true);
  EXPECT_EQ(mouse.MouseLeft(), -1);
  const ClickInfo click = mouse.MouseClickPos();
  EXPECT_EQ((Cell{click.row, click.col}), (Cell{7, 12}));
  EXPECT_EQ(click.count, 1);
  EXPECT_EQ(mouse.MouseClickRow(), 7);

  mouse.MouseRange(3, 4, 2, 5);
  pc.machine.MoveMouse(0, 1000);
  EXPECT_EQ(mouse.MousePos(), (Cell{4, 4}));
  pc.machine.MoveMouse(1000, 0);
  EXPECT_EQ(mouse.MousePos(), (Cell{3, 8}));
  mouse.MouseWholeScreen();
  pc.machine.MoveMouse(1000, 1000);
  EXPECT_EQ(mouse.MousePos(), (Cell{25, 80}));
}

TEST(Mouse, WaitReleaseWaitsThroughIdleAndEmptiesTheRecords) {
  TestPc pc;
  PressAt(pc.machine, 2, 2);
  pc.user.Wait(3).Release();
  const uint32_t start = pc.machine.timer().Ticks();
  pc.lib.mouse.MouseWaitRelease();
  EXPECT_GE(pc.machine.timer().Ticks() - start, 3u);
  EXPECT_EQ(pc.machine.mouse().PressInfo(0).count, 0);
  EXPECT_EQ(pc.machine.mouse().ReleaseInfo(0).count, 0);
}

TEST(Zones, AFullTableTakesNoMore) {
  TestPc pc;
  Mouse& mouse = pc.lib.mouse;
  for (int n = 1; n <= Mouse::MaxZones; ++n) ASSERT_EQ(mouse.ZoneAdd(1, n % 80 + 1, 1, 1, static_cast<uint16_t>(n)), n);
  EXPECT_EQ(mouse.ZoneAdd(2, 2, 1, 1, KeyEsc), 0);
  EXPECT_EQ(mouse.ZoneCount(), Mouse::MaxZones);
  EXPECT_EQ(mouse.zone(Mouse::MaxZones).key, Mouse::MaxZones);
  mouse.ZoneDrop(2);
  EXPECT_EQ(mouse.ZoneAdd(2, 2, 1, 1, KeyEsc), 99);
  mouse.ZoneDrop(500);
  EXPECT_EQ(mouse.ZoneCount(), 0);
  EXPECT_EQ(mouse.ZoneAdd(3, 3, 1, 1, KeyEsc), 1);
}

TEST(Zones, HitPosMoveAndDisable) {
  TestPc pc;
  Mouse& mouse = pc.lib.mouse;
  mouse.ZoneAdd(5, 10, 2, 3, KeyA);    // 1: before the first zone moved
  mouse.ZoneAdd(5, 10, 2, 3, KeyA);    // 2: at the rectangle's top-left
  mouse.ZoneAdd(8, 20, 1, 1, KeyA);    // 3: at its far corner, both ends counting
  mouse.ZoneAdd(9, 10, 1, 1, KeyA);    // 4: a row below it
  mouse.ZoneAdd(4, 12, 1, 1, KeyA);    // 5: a row above it
  mouse.ZoneAdd(250, 1, 1, 1, KeyA);   // 6: far down, for the byte arithmetic

  EXPECT_EQ(mouse.ZoneHit(6, 12, 2), -1);
  EXPECT_EQ(mouse.ZoneHit(7, 12, 2), 0);  // past the last row
  EXPECT_EQ(mouse.ZoneHit(6, 13, 2), 0);  // past the last column
  EXPECT_EQ(mouse.ZonePos(2, 0x0102), 0x060C);
  EXPECT_EQ(mouse.ZonePos(6, 0x0A00), 0x0401);  // the row wraps within its byte

  mouse.ZoneMove(5, 10, 3, 10, 0x02FD, 2);  // two rows down, three columns left
  const Cell expected[] = {{5, 10}, {7, 7}, {10, 17}, {9, 10}, {4, 12}, {250, 1}};
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ((Cell{mouse.zone(n).row, mouse.zone(n).col}), expected[n - 1]);
  }
  mouse.ZoneDisable(2, 3);
  EXPECT_EQ(mouse.zone(2).disabled, 1);
  EXPECT_EQ(mouse.ZoneHit(7, 7, 2), -1);  // a disabled zone still holds its cells
  mouse.ZoneDisable(2, 2);
  EXPECT_EQ(mouse.zone(2).disabled, 0);
}

// Zone 1 (rows 5-9, columns 5-14) gives "a"; zone 2 (rows 7-8, columns 7-8),
// newer and on top of it, gives "b". A click that gives no key is followed by Esc.
TEST(Dispatcher, TheNewestEnabledZoneUnderTheClickAnswers) {
  struct Case {
    int row, col;
    int zones;
    bool disableNewer;
    uint16_t key;
  };
  const Case cases[] = {
      {8, 8, -1, false, KeyB},  {8, 8, -1, true, KeyA},  {8, 8, 0, false, KeyB},  {9, 9, -1, false, KeyA},
      {5, 5, -1, false, KeyA},  {10, 5, -1, false, KeyEsc}, {6, 6, 1, false, KeyEsc}, {8, 8, 1, false, KeyB},
      {6, 6, 2, false, KeyA},   {6, 6, 7, false, KeyA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.col << " zones " << c.zones << " disabled " << c.disableNewer);
    TestPc pc;
    const int older = pc.lib.mouse.ZoneAdd(5, 5, 5, 10, KeyA);
    const int newer = pc.lib.mouse.ZoneAdd(7, 7, 2, 2, KeyB);
    pc.lib.mouse.ZoneDisable(newer, c.disableNewer ? 1 : 0);
    pc.user.Click(c.row, c.col).Key(KeyEsc);
    EXPECT_EQ(pc.lib.input.WaitKey(c.zones), c.key);
    EXPECT_EQ(pc.lib.input.ZoneClicked(), c.key == KeyA ? older : c.key == KeyB ? newer : 0);
    EXPECT_EQ(pc.lib.input.LastZone(), pc.lib.input.ZoneClicked());
  }
}

// The dispatcher looks at the pointer at the third poll of its call (after
// the keyboard and the button) and again at the fourth, before it delivers.
TEST(Dispatcher, AClickThatLeavesItsZoneBeforeTheDispatchGivesNoKey) {
  const std::pair<int, int> cases[] = {{3, 0}, {4, 0}, {5, -1}};  // moved away at poll: answer
  for (const auto& [poll, answer] : cases) {
    SCOPED_TRACE(poll);
    TestPc pc;
    pc.lib.mouse.ZoneAdd(10, 10, 1, 5, KeyA);
    PressAt(pc.machine, 10, 11);
    pc.user.Move(20, 40).AtPoll(poll);
    EXPECT_EQ(pc.lib.input.MouseCheck(-1), answer);
    EXPECT_EQ(pc.machine.keyboard().Waiting(), answer == -1 ? 1 : 0);
  }
}

TEST(Dispatcher, ClickStillTellsWhetherThePointerStayedOnThePressedCell) {
  for (const bool moved : {false, true}) {
    SCOPED_TRACE(moved);
    TestPc pc;
    const int zone = pc.lib.mouse.ZoneAdd(10, 10, 1, 5, KeyA);
    PressAt(pc.machine, 10, 11);
    if (moved) pc.machine.MoveMouse(8 * 12, 8 * 9);  // to 10,13: the same zone
    EXPECT_EQ(pc.lib.input.MouseCheck(-1), -1);
    EXPECT_EQ(pc.lib.input.ZoneClicked(), zone);
    EXPECT_EQ(pc.lib.input.ClickStill(), moved ? 0 : -1);
    EXPECT_EQ(pc.lib.keys.GetKey(), KeyA);
    pc.machine.MouseButton(0, false);
    pc.machine.PressKey({KeyEsc, 0});
    EXPECT_EQ(pc.lib.input.MouseCheck(-1), -1);
    EXPECT_EQ(pc.lib.input.ZoneClicked(), 0);  // a typed key
  }
}

// Also across midnight, where the BIOS tick counter starts again from 0.
TEST(Dispatcher, AHeldButtonRepeatsAfterFiveTicksThenEveryTick) {
  for (const uint32_t start : {0u, pc::Timer::TicksPerDay - 2}) {
    SCOPED_TRACE(start);
    TestPc pc;
    pc.machine.bda().SetDword(pc::bda::TickCount, start);
    pc.lib.mouse.ZoneAdd(5, 70, 1, 1, KeyUp);
    pc.user.Move(5, 70).Press();
    std::vector<int64_t> ticks;
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(pc.lib.input.WaitKey(-1), KeyUp);
      ticks.push_back(pc.machine.timer().TicksSincePowerOn());
    }
    EXPECT_EQ(ticks[1] - ticks[0], 5);
    EXPECT_EQ(ticks[2] - ticks[1], 1);
    EXPECT_EQ(ticks[3] - ticks[2], 1);
  }
}

TEST(Dispatcher, ReleasingDuringARepeatWaitGivesNoFurtherKey) {
  for (const int held : {1, 3}) {
    SCOPED_TRACE(held);
    TestPc pc;
    pc.lib.mouse.ZoneAdd(5, 70, 1, 1, KeyUp);
    pc.user.Move(5, 70).Press();
    for (int i = 0; i < held; ++i) ASSERT_EQ(pc.lib.input.WaitKey(-1), KeyUp);
    pc.user.Release().Key(KeyEsc).Press();
    EXPECT_EQ(pc.lib.input.WaitKey(-1), KeyEsc);
    const uint32_t pressed = pc.machine.timer().Ticks();
    EXPECT_EQ(pc.lib.input.WaitKey(-1), KeyUp);  // a new press answers at once
    EXPECT_LE(pc.machine.timer().Ticks() - pressed, 1u);
  }
}

// The close box's zone gives Esc; the second press must come on the cell of
// the first within DblClickTicks of the call that dispatched the first click.
// A second press that is no double click is a click of its own.
TEST(Dispatcher, DoubleClickWithinAndOutsideDblClickTicks) {
  struct Case {
    int dblClickTicks;
    int pause;  // ticks between the first release and the second press
    int col;    // of the second press; the first is on column 4
    int answer;
  };
  const Case cases[] = {{18, 0, 4, -1}, {18, 10, 4, -1}, {18, 20, 4, 0}, {3, 1, 4, -1},
                        {3, 5, 4, 0},   {18, 0, 5, 0},   {18, 0, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dblClickTicks << " " << c.pause << " " << c.col);
    TestPc pc;
    pc.lib.settings.DblClickTicks = c.dblClickTicks;
    pc.lib.mouse.ZoneAdd(3, 3, 1, 3, KeyEsc);
    pc.user.Click(3, 4).Wait(c.pause).Move(3, c.col).Press().Release();
    ASSERT_EQ(pc.lib.input.WaitKey(-1), KeyEsc);
    EXPECT_EQ(pc.lib.input.DoubleClick(), c.answer);
    EXPECT_FALSE(pc.machine.mouse().PointerShown());
    if (c.answer != 0) continue;
    EXPECT_EQ(pc.lib.input.WaitKey(-1), KeyEsc);
    EXPECT_EQ(pc.lib.input.ZoneClicked(), 1);
    EXPECT_EQ(pc.lib.mouse.MouseClickPos().col, c.col);
  }
}

// With time standing still but for the user's waits, the second press comes
// exactly DblClickTicks after the dispatch, or one tick later.
TEST(Dispatcher, DoubleClickTimeAtItsEdge) {
  for (const int late : {0, 1}) {
    SCOPED_TRACE(late);
    TestPc pc;
    pc.machine.HoldTime(true);
    pc.lib.mouse.ZoneAdd(3, 3, 1, 3, KeyEsc);
    pc.user.Click(3, 4).Wait(pc.lib.settings.DblClickTicks + late).Press().Release();
    ASSERT_EQ(pc.lib.input.WaitKey(-1), KeyEsc);
    EXPECT_EQ(pc.lib.input.DoubleClick(), late == 0 ? -1 : 0);
  }
}

TEST(Dispatcher, NoDoubleClickAfterATypedKeyALongPressOrAMoveWhileHeld) {
  struct Case {
    const char* what;
    std::function<void(TestUser&)> user;
  };
  const Case cases[] = {
      {"typed", [](TestUser& u) { u.Key(KeyEsc).Click(3, 4); }},
      {"long", [](TestUser& u) { u.Move(3, 4).Press().Wait(3).Release().Press(); }},
      {"moved", [](TestUser& u) { u.Move(3, 4).Press().Move(3, 5).Release().Press(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestPc pc;
    pc.lib.mouse.ZoneAdd(3, 3, 1, 3, KeyEsc);
    c.user(pc.user);
    ASSERT_EQ(pc.lib.input.WaitKey(-1), KeyEsc);
    EXPECT_EQ(pc.lib.input.DoubleClick(), 0);
  }
}

TEST(Dispatcher, WithoutAMouseKeysStillArriveAndZonesAreStillNumbered) {
  TestPc pc(NoMouse());
  EXPECT_FALSE(pc.lib.mouse.present());
  EXPECT_EQ(pc.lib.mouse.ZoneAdd(1, 1, 25, 80, KeyA), 1);
  EXPECT_EQ(pc.lib.mouse.ZoneAdd(1, 1, 25, 80, KeyB), 2);
  EXPECT_EQ(pc.lib.mouse.ZoneHit(1, 1, 2), 0);
  EXPECT_EQ(pc.lib.mouse.MousePos(), (Cell{0, 0}));
  EXPECT_EQ(pc.lib.input.MouseCheck(-1), 0);
  pc.user.Key(KeyEnter);
  EXPECT_EQ(pc.lib.input.WaitKey(-1), KeyEnter);
  EXPECT_EQ(pc.lib.input.ZoneClicked(), 0);
  EXPECT_EQ(pc.lib.input.DoubleClick(), 0);
}

}  // namespace
}  // namespace services
