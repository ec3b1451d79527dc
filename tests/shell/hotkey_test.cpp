#include "shell/hotkey.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

SetupRecord WithHotkey(int16_t shift, int16_t scan) {
  SetupRecord setup;
  setup.HotShift = shift;
  setup.HotScan = scan;
  return setup;
}

TEST(Hotkey, KeyOptionTexts) {
  struct Case {
    const char* text;  // in capitals, as the option reader gives it
    std::optional<Hotkey> hotkey;
  };
  const Case cases[] = {
      {"ALT+F2", Hotkey{HotAlt, 60}},
      {"CTRL+F6", Hotkey{HotCtrl, 64}},
      {"SHIFT+F10", Hotkey{HotShiftKeys, 68}},
      {"ALT+F9", Hotkey{HotAlt, 67}},
      {"ALT+F2X", Hotkey{HotAlt, 60}},     // the number ends at the X
      {"ALT+F+3", Hotkey{HotAlt, 61}},     // a sign
      {"ALT+F2.4", Hotkey{HotAlt, 60}},    // rounded to the nearest
      {"ALT+F2.5", Hotkey{HotAlt, 60}},    // half to even: 60.5 gives 60
      {"ALT+F10.5", Hotkey{HotAlt, 68}},   // and 68.5 gives 68
      {"ALT+F.2E1", Hotkey{HotAlt, 60}},   // an exponent
      {"ALT+F2ALT+F", Hotkey{HotAlt, 60}}, // every ALT+F is removed
      {"ALT+F1", std::nullopt},            // scan code 59
      {"ALT+F11", std::nullopt},
      {"ALT+F12", std::nullopt},
      {"F2", std::nullopt},                // no modifier
      {"ALT-F2", std::nullopt},            // no "+F"
      {"ALT+CTRL+F2", std::nullopt},       // the modifier is ALT, and "CTRL+F2" is no number
      {"ALT+F-2", std::nullopt},
      {"ALT+F", std::nullopt},             // no number is 0
      {"META+F2", std::nullopt},
      {"+F2", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseHotkey(c.text), c.hotkey) << c.text;
}

TEST(Hotkey, ReadingTheOptionChangesTheSetup) {
  SetupRecord setup = WithHotkey(HotAlt, 60);
  State state;
  EXPECT_FALSE(ReadHotkeyOption("ALT+F1", setup, state));
  EXPECT_EQ(setup.HotScan, 60);
  EXPECT_EQ(state.SetupChanged, False);
  EXPECT_EQ(HotkeyErrorText("ALT+F1"), "-key:ALT+F1");
  EXPECT_EQ(HotkeyErrorText(""), "-key:");
  EXPECT_TRUE(ReadHotkeyOption("SHIFT+F10", setup, state));
  EXPECT_EQ(setup.HotShift, HotShiftKeys);
  EXPECT_EQ(setup.HotScan, 68);
  EXPECT_EQ(state.SetupChanged, True);
}

TEST(Hotkey, TextAndTheFormForThePopupService) {
  struct Case {
    int16_t shift, scan;
    const char* text;
  };
  const Case cases[] = {
      {8, 60, "ALT+F2"}, {4, 64, "CTRL+F6"}, {3, 68, "SHIFT+F10"}, {8, 61, "ALT+F3"},
      {0, 60, "F2"},     {8, 59, "ALT+"},    {0x2020, 0x2020, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HotkeyText(WithHotkey(c.shift, c.scan)), c.text) << c.shift << " " << c.scan;
  }
  EXPECT_EQ(PopupKey(WithHotkey(8, 60)), "\x08\x3C\xF0");
  EXPECT_EQ(PopupKey(WithHotkey(3, 68)), "\x03\x44\xF0");
}

}  // namespace
}  // namespace shell
