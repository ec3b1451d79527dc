/*
 * Works the mouse from both sides: Machine moves the pointer and presses buttons as the user
 * would, and the MouseDriver calls read back what the driver made of it. Each test builds its own
 * Machine and calls Reset before any other driver call. Positions count eight units to a text
 * cell, so a column is x / 8 and a row y / 8, both from zero.
 */
#include "platform/pc/mouse_driver.h"

#include <gtest/gtest.h>

#include "platform/pc/machine.h"

namespace pc {
namespace {

TEST(MouseDriver, ResetReportsTheDriverAndCentresAHiddenPointer) {
  MachineConfig config;
  config.rows = 50;
  Machine machine(config);
  uint16_t buttons = 0;
  EXPECT_EQ(machine.mouse().Reset(buttons), -1);
  EXPECT_EQ(buttons, 2);
  EXPECT_FALSE(machine.mouse().PointerShown());
  machine.mouse().ShowPointer();
  machine.mouse().ShowPointer();  // the show counter stops at zero
  // One hide is enough only because the second show did not count; a counter that had risen to 1
  // would still show the pointer.
  machine.mouse().HidePointer();
  EXPECT_FALSE(machine.mouse().PointerShown());
  machine.MoveMouse(5000, 5000);  // clamped to the 80 x 50 screen
  const MouseStatus status = machine.mouse().Status();
  // 80 columns x 8 - 1 = 639, and 50 rows x 8 - 1 = 399.
  EXPECT_EQ(status.x, 639);
  EXPECT_EQ(status.y, 399);
}

TEST(MouseDriver, PressAndReleaseCountersKeepTheLastPositionAndClearWhenRead) {
  Machine machine({});
  uint16_t buttons = 0;
  machine.mouse().Reset(buttons);
  machine.MoveMouse(16, 24);
  machine.MouseButton(0, true);
  machine.MoveMouse(40, 24);
  machine.MouseButton(0, false);
  machine.MouseButton(0, true);
  // Button 0 went down at x 16 and again at x 40, where it is still held, hence bit 0 in buttons.
  // Reading clears the press count but leaves the release count alone.
  ButtonRecord press = machine.mouse().PressInfo(0);
  EXPECT_EQ(press.buttons, 1);
  EXPECT_EQ(press.count, 2);
  EXPECT_EQ(press.x, 40);
  EXPECT_EQ(machine.mouse().PressInfo(0).count, 0);
  const ButtonRecord release = machine.mouse().ReleaseInfo(0);
  EXPECT_EQ(release.count, 1);
  EXPECT_EQ(release.x, 40);
}

TEST(MouseDriver, RangesConfineThePointer) {
  Machine machine({});
  uint16_t buttons = 0;
  machine.mouse().Reset(buttons);
  machine.mouse().SetHorizontalRange(80, 160);
  machine.mouse().SetVerticalRange(8, 16);
  machine.MoveMouse(0, 100);
  // (0, 100) is pulled to (80, 16), which is column 10, row 2.
  EXPECT_EQ(machine.mouse().PointerCol(), 10);
  EXPECT_EQ(machine.mouse().PointerRow(), 2);
}

TEST(MouseDriver, ASavedStateComesBackWhole) {
  Machine machine({});
  MouseDriver& mouse = machine.mouse();
  uint16_t buttons = 0;
  mouse.Reset(buttons);
  mouse.ShowPointer();
  mouse.SetHorizontalRange(8, 400);
  mouse.SetVerticalRange(16, 120);
  mouse.SetTextPointer(0, 0x00FF, 0x4E00);
  mouse.SetPosition(100, 40);
  const MouseState saved = mouse.SaveState();
  mouse.HidePointer();
  // The second hide puts the show counter out of reach of a single show, so the restore must bring
  // back the counter itself.
  mouse.HidePointer();
  mouse.SetHorizontalRange(0, 639);
  mouse.SetVerticalRange(0, 199);
  mouse.SetTextPointer(0, 0x77FF, 0x7700);
  mouse.SetPosition(0, 0);
  mouse.RestoreState(saved);
  EXPECT_EQ(mouse.SaveState(), saved);
  EXPECT_TRUE(mouse.PointerShown());
  EXPECT_EQ(mouse.PointerCol(), 12);
  EXPECT_EQ(mouse.PointerRow(), 5);
  EXPECT_EQ(mouse.cursorMask(), 0x4E00);
  machine.MoveMouse(600, 0);  // the ranges came back too
  EXPECT_EQ(mouse.PointerCol(), 50);
  EXPECT_EQ(mouse.PointerRow(), 2);
}

TEST(MouseDriver, WithoutADriverEverythingAnswersZero) {
  MachineConfig config;
  config.mouse = false;
  Machine machine(config);
  // Not zero beforehand, so the check proves that Reset writes it.
  uint16_t buttons = 7;
  EXPECT_EQ(machine.mouse().Reset(buttons), 0);
  EXPECT_EQ(buttons, 0);
  machine.MouseButton(0, true);
  machine.mouse().ShowPointer();
  EXPECT_FALSE(machine.mouse().PointerShown());
  EXPECT_EQ(machine.mouse().Status().buttons, 0);
}

}  // namespace
}  // namespace pc
