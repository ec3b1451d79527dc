/*
 * Checks the state LibInit leaves behind on emulated machines that differ in adapter, screen
 * height, mouse and string space. The Library is built first and LibInit is called on it
 * afterwards, so a test can disturb the machine in between and see it put right.
 */
#include "services/libinit.h"

#include <gtest/gtest.h>

namespace services {
namespace {

pc::MachineConfig Config(pc::Adapter adapter, int rows, bool mouse) {
  pc::MachineConfig config;
  config.adapter = adapter;
  config.rows = rows;
  config.mouse = mouse;
  return config;
}

TEST(LibInit, BringsVideoKeyboardAndMouseIntoTheirStartingState) {
  pc::Machine machine(Config(pc::Adapter::Vga, 50, true));
  Library lib(machine);
  pc::Bda& bda = machine.bda();
  // Upset on purpose, like the Insert flag and the idle hook below; LibInit must undo all three.
  bda.SetWord(pc::bda::PageOffset, 0x1000);
  bda.SetByte(pc::bda::ShiftFlags, 0);
  int hookRuns = 0;
  lib.keys.SetIdleHook([&] { ++hookRuns; });
  std::vector<int> cursor;
  int idle = 0;

  lib.LibInit({[&](int& flag) { cursor.push_back(flag); }, [&] { ++idle; }});

  EXPECT_EQ(bda.Word(pc::bda::PageOffset), 0);
  EXPECT_EQ(lib.keys.InsertState(), -1);
  EXPECT_EQ(bda.Byte(pc::bda::ModeControl) & 0x20, 0);  // bright backgrounds, no blinking
  EXPECT_EQ(lib.strings.used(), Mouse::TableBytes);
  lib.keys.KeyReady();
  EXPECT_EQ(hookRuns, 0);
  EXPECT_EQ(idle, 1);
  lib.screen.CursorOff();
  EXPECT_EQ(cursor, std::vector<int>{0});

  pc::MouseDriver& driver = machine.mouse();
  EXPECT_TRUE(lib.mouse.present());
  EXPECT_FALSE(driver.PointerShown());
  EXPECT_EQ(lib.mouse.MousePos(), (Cell{1, 1}));
  EXPECT_EQ(driver.screenMask(), 0xFFFF);
  // XOR with 0xF700 flips the attribute bits except foreground intensity, so a cell of 0x07 shows
  // as 0xF0 under the pointer.
  EXPECT_EQ(driver.cursorMask(), 0xF700);
  machine.MoveMouse(5000, 5000);
  EXPECT_EQ(lib.mouse.MousePos(), (Cell{50, 80}));
  EXPECT_EQ(lib.mouse.ZoneCount(), 0);
}

TEST(LibInit, OnAMonochromeScreenThePointerClearsTheBlinkBit) {
  pc::Machine machine(Config(pc::Adapter::Mda, 25, true));
  Library lib(machine);
  lib.LibInit({});
  // AND with 0x7FFF clears bit 15, and XOR with 0x7700 then turns attribute 0x07 into 0x70.
  EXPECT_EQ(machine.mouse().screenMask(), 0x7FFF);
  EXPECT_EQ(machine.mouse().cursorMask(), 0x7700);
}

TEST(LibInit, CompletesWithoutAMouseDriver) {
  pc::Machine machine(Config(pc::Adapter::Cga, 25, false));
  Library lib(machine);
  lib.LibInit({});
  EXPECT_FALSE(lib.mouse.present());
  EXPECT_EQ(lib.keys.InsertState(), -1);
  lib.mouse.MouseShow();
  EXPECT_FALSE(machine.mouse().PointerShown());
}

TEST(LibInit, WithoutRoomForTheZoneTableNoZoneIsAdded) {
  pc::Machine machine({});
  // One byte too few: LibInit still finishes, the table takes no space, and ZoneAdd answers 0,
  // which stands for no zone.
  Library lib(machine, Mouse::TableBytes - 1);
  lib.LibInit({});
  EXPECT_EQ(lib.mouse.ZoneAdd(1, 1, 1, 1, KeyEsc), 0);
  EXPECT_EQ(lib.strings.used(), 0u);
}

}  // namespace
}  // namespace services
