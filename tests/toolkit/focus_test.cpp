/*
 * Covers the table of focus stops behind a dialog: captions and push buttons with a hot key, a
 * mouse zone and colours, among which the focus moves. HotReset starts an empty table, AddHotText
 * and AddHotButton append a stop and return its hot key, and FocusSet, FocusKey and FocusMove then
 * work on what was added. Calls number the stops from 1, while table().stops counts from 0. Input
 * is queued before FocusMove, which reads it if the stop with the focus waits for keys; the
 * outcome is read from the table, the last key and the screen attributes.
 */
#include "toolkit/focus.h"

#include <gtest/gtest.h>

#include <functional>

#include "services/keyboard.h"
#include "tests/toolkit/test_toolkit.h"

namespace toolkit {
namespace {

using services::KeyEnter;
using services::Screen;
using services::TestUser;

// Key words with the scan code in the high byte and no character in the low one: 31h is the N key,
// 2Eh the C key.
constexpr uint16_t AltN = 0x3100;
constexpr uint16_t AltC = 0x2E00;

TEST(HotLetters, TheHotKeyIsAltWithTheLetterAfterTheCaret) {
  // Case makes no difference, digits have Alt codes of their own, and a caret that is last or
  // precedes a character without an Alt code gives 0. The literal with \x81 is split because the b
  // and e after it would otherwise be read as further hex digits.
  const std::pair<const char*, uint16_t> cases[] = {
      {"^Cancel", AltC},  {" ^Yes ", 0x1500}, {"^cancel", AltC},   {"Exit ^1", 0x7800}, {"^0", 0x8100},
      {"^\xE1", 0x8200},  {"^\x84rger", 0},   {"^\x94l", 0},       {"^\x81" "ber", 0},  {"No caret", 0},
      {"Ends in ^", 0},   {"^-", 0},
  };
  for (const auto& [caption, key] : cases) {
    SCOPED_TRACE(caption);
    TestToolkit t;
    t.tk.focus.HotReset();
    EXPECT_EQ(t.tk.focus.AddHotText(3, 3, 0, 0, caption), key);
    EXPECT_EQ(t.tk.focus.AddHotButton(6, 3, caption), key);
    // The table keeps just the high byte: 2E00h is stored as 2Eh, and a caption without hot key as
    // 0. The stop is added in either case, so index 1 is the button.
    EXPECT_EQ(t.tk.focus.table().hotKeys[1], key >> 8);
  }
}

TEST(HotLetters, ACaptionOfMoreThan29CharactersAddsNoStop) {
  TestToolkit t;
  Focus& focus = t.tk.focus;
  focus.HotReset();
  const std::string before = Snapshot(t.lib.screen);
  // The limit counts the caret: 28 + 2 = 30 characters are refused although only 29 would be
  // visible.
  EXPECT_EQ(focus.AddHotText(3, 3, 0, 0, std::string(28, 'a') + "^b"), 0);
  EXPECT_EQ(focus.AddHotButton(5, 3, std::string(30, 'a')), 0);
  EXPECT_EQ(focus.table().count, 0);
  EXPECT_EQ(t.lib.mouse.ZoneCount(), 0);
  EXPECT_EQ(Snapshot(t.lib.screen), before);
  EXPECT_EQ(focus.AddHotText(3, 3, 0, 0, std::string(27, 'a') + "^b"), 0x3000);
  // Here 0 only means that there is no hot key. The stop is added, so it takes the table's count
  // to tell this from a refusal.
  EXPECT_EQ(focus.AddHotText(4, 3, 0, 0, std::string(29, 'a')), 0);
  EXPECT_EQ(focus.table().count, 2);
  // The stored length leaves the caret out: 27 letters and the b make 28.
  EXPECT_EQ(focus.table().stops[0].flags & StopLength, 28);
  EXPECT_EQ(focus.table().stops[1].flags & StopLength, 29);
}

TEST(HotCaptions, TakeTheBackgroundTheyAreWrittenOnAndAZoneOverTheControl) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Focus& focus = t.tk.focus;
  screen.FillBox(1, 1, 25, 80, ' ', 0x1F);
  // Takes zone number 1, so that the stops' zones start at 2 and firstZone differs from its
  // simplest value.
  t.lib.mouse.ZoneAdd(1, 1, 1, 1, 0);
  focus.HotReset();
  EXPECT_EQ(focus.AddHotText(4, 6, 3, 20, "^Functions"), 0x2100);
  // Height and width 0 mean that there is no control to cover, and the zone takes the size of the
  // text, 7 columns without the caret.
  EXPECT_EQ(focus.AddHotText(8, 6, 0, 0, "So^rting"), 0x1300);
  EXPECT_EQ(Chars(screen, 4, 6, 9), "Functions");
  // The background 1 of the filled screen is kept. The hot letter gets foreground Eh, the others
  // 0.
  EXPECT_EQ(Attrs(screen, 4, 6, 3), (std::vector<uint8_t>{0x1E, 0x10, 0x10}));
  const FocusStop& first = focus.table().stops[0];
  // The flags hold the text length 9 in their low bits beside StopEnabled. hotIndex counts from 0,
  // so a hot first letter has index 0.
  EXPECT_EQ((std::vector<int>{first.row, first.col, first.flags, first.hotIndex, first.zone}),
            (std::vector<int>{4, 6, StopEnabled | 9, 0, 2}));
  EXPECT_EQ(focus.table().stops[1].hotIndex, 2);
  EXPECT_EQ(focus.table().firstZone, 2);
  const services::Zone zone = t.lib.mouse.zone(2);
  EXPECT_EQ((std::vector<int>{zone.row, zone.col, zone.height, zone.width, zone.key}),
            (std::vector<int>{4, 6, 3, 20, 0x2100}));
  EXPECT_EQ(t.lib.mouse.zone(3).width, 7) << "as wide as the text";
}

TEST(PushButtons, FlatOrFramedAsButtons3DSays) {
  for (const uint8_t framed : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(int{framed});
    TestToolkit t;
    Screen& screen = t.lib.screen;
    screen.FillBox(1, 1, 25, 80, ' ', 0x70);
    t.tk.settings.Buttons3D = framed;
    Focus& focus = t.tk.focus;
    // The first two colours are also handed to the library settings, as the next two expectations
    // show.
    focus.HotColours({0x3F, 0x3E, 0, 0, 0, 0, 0, 0});
    focus.HotReset();
    EXPECT_EQ(t.lib.settings.ButtonAttr, 0x3F);
    EXPECT_EQ(t.lib.settings.ButtonHotAttr, 0x3E);
    EXPECT_EQ(focus.AddHotButton(10, 20, " ^Ok "), 0x1800);
    const FocusStop& stop = focus.table().stops[0];
    // The stop describes the text and not the button: one column right of the given 20, with a
    // length of 4 for " Ok ".
    EXPECT_EQ((std::vector<int>{stop.row, stop.col, stop.flags}),
              (std::vector<int>{10, 21, StopWaits | StopEnabled | StopPushButton | 4}));
    EXPECT_EQ(Chars(screen, 10, 21, 4), " Ok ");
    EXPECT_EQ(focus.table().framed, framed != 0);
    const services::Zone zone = t.lib.mouse.zone(1);
    // The frame needs a cell on each side, so its zone starts one row above and one column left of
    // the flat button's.
    const std::vector<int> expected = framed ? std::vector<int>{9, 19, services::ZoneFrameButton, 0x1800}
                                             : std::vector<int>{10, 20, services::ZonePushButton, 0x1800};
    EXPECT_EQ((std::vector<int>{zone.row, zone.col, zone.style, zone.key}), expected);
    if (!framed) {
      EXPECT_EQ(Attrs(screen, 10, 21, 2), (std::vector<uint8_t>{0x3F, 0x3E}));
    }
  }
}

TEST(Focus, AHotCaptionActsAsSoonAsItHasTheFocus) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Focus& focus = t.tk.focus;
  screen.FillBox(1, 1, 25, 80, ' ', 0x70);
  focus.HotReset();
  focus.AddHotText(3, 5, 0, 0, "^Functions");
  const std::vector<uint8_t> drawn = Attrs(screen, 3, 5, 9);
  // Set to something other than Enter, so that the Enter found afterwards must come from
  // FocusMove. No input is queued either: a caption does not wait.
  t.lib.keys.SetLastKey(services::KeyEsc);
  EXPECT_EQ(focus.FocusMove(0), 1);
  EXPECT_EQ(t.lib.keys.LastKey(), KeyEnter);
  EXPECT_EQ(Attrs(screen, 3, 5, 9), std::vector<uint8_t>(9, t.tk.settings.ButtonColour7));
  // Taking the focus to a stop first removes the highlight on the screen, even if it is the same
  // stop. The next FocusMove draws it again.
  focus.FocusSet(1);
  EXPECT_EQ(Attrs(screen, 3, 5, 9), drawn) << "the highlight is taken away";
}

using Step = std::function<void(TestUser&)>;
// Press, Click and PressAt return actions that hold their arguments by value. The table of cases
// can thus be built before there is a machine to run them on.
Step Press(uint16_t key, uint8_t shifts = 0) {
  return [=](TestUser& user) { user.Key(key, shifts); };
}
Step Click(int row, int col) {
  return [=](TestUser& user) { user.Click(row, col); };
}
// A plain zone gives its key as the button goes down.
Step PressAt(int row, int col) {
  return [=](TestUser& user) { user.Move(row, col).Press(); };
}

// Three push buttons "^Yes", "^No" and "^Cancel" on rows 5, 8 and 11 and,
// outside the dialog, a zone at row 20 giving Esc.
TEST(Focus, APushButtonWaitsForWhatMovesOrEndsIt) {
  struct Case {
    const char* what;
    std::vector<int> disabled;
    int start;
    std::vector<Step> steps;
    int focus;
    uint16_t lastKey;
  };
  // Moving keys leave the button waiting, so an Enter has to follow, while a hot key or click on
  // an enabled button ends the wait at once and reads as Enter. The hot key of a disabled button
  // is swallowed. With 1 and 3 disabled, Shift+Tab from 2 goes all the way round to 2 again. Other
  // keys, such as 2D78h, a plain x, end the wait unchanged.
  const Case cases[] = {
      {"Enter", {}, 1, {Press(KeyEnter)}, 1, KeyEnter},
      {"Tab", {}, 1, {Press(services::KeyTab), Press(KeyEnter)}, 2, KeyEnter},
      {"Tab wraps", {}, 3, {Press(services::KeyTab), Press(KeyEnter)}, 1, KeyEnter},
      {"Shift-Tab over disabled entries", {1, 3}, 2,
       {Press(services::KeyShiftTab, pc::shift::LeftShift), Press(KeyEnter)}, 2, KeyEnter},
      {"a hot key", {}, 1, {Press(AltN)}, 2, KeyEnter},
      {"a disabled one's hot key", {2}, 1, {Press(AltN), Press(KeyEnter)}, 1, KeyEnter},
      {"a click on a button", {}, 1, {Click(11, 12)}, 3, KeyEnter},
      {"a click elsewhere", {}, 2, {PressAt(20, 5)}, 2, services::KeyEsc},
      {"a character", {}, 1, {Press(0x2D78)}, 1, 0x2D78},
      {"an extended key that is no hot key", {}, 1, {Press(services::KeyF5)}, 1, services::KeyF5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestToolkit t;
    Focus& focus = t.tk.focus;
    t.lib.screen.FillBox(1, 1, 25, 80, ' ', 0x70);
    t.lib.mouse.ZoneAdd(20, 1, 1, 10, services::KeyEsc);
    focus.HotReset();
    focus.AddHotButton(5, 10, "^Yes");
    focus.AddHotButton(8, 10, "^No");
    focus.AddHotButton(11, 10, "^Cancel");
    for (const int n : c.disabled) focus.HotEnable(n, 0);
    focus.FocusSet(c.start);
    for (const Step& step : c.steps) step(t.user);
    EXPECT_EQ(focus.FocusMove(0), c.focus);
    EXPECT_EQ(t.lib.keys.LastKey(), c.lastKey);
    EXPECT_TRUE(t.user.done());
    // The buttons are on rows 5, 8 and 11, which is 2 + 3 * n. Their text starts at column 11, and
    // two cells are enough for the shortest, "No".
    EXPECT_EQ(Attrs(t.lib.screen, 2 + 3 * c.focus, 11, 2), std::vector<uint8_t>(2, t.tk.settings.ButtonColour3));
  }
}

TEST(Focus, ADisabledButtonsHotKeyWorksOnceItIsEnabledAgain) {
  TestToolkit t;
  Focus& focus = t.tk.focus;
  focus.HotReset();
  focus.AddHotButton(5, 10, " ^Yes ");
  focus.AddHotButton(5, 20, "  ^No  ");
  focus.HotEnable(2, 0);
  // The first key is ignored because its button is disabled, and the focus stays on 1. Without the
  // Enter behind it the step would not end.
  t.user.Key(AltN).Key(KeyEnter);
  EXPECT_EQ(focus.FocusMove(0), 1);
  focus.HotEnable(2, 1);
  t.user.Key(AltN);
  EXPECT_EQ(focus.FocusMove(0), 2);
  EXPECT_EQ(t.lib.keys.LastKey(), KeyEnter);
}

// Entries: a hot caption "^Functions", push buttons "^No" (disabled) and "^Cancel".
TEST(Focus, FocusKeyLetsTheLastKeyMoveTheFocus) {
  struct Case {
    uint16_t key;
    int answer, focus;
  };
  // FocusKey takes one step from stop 1 and neither skips nor wraps: Tab gives 2 although that
  // stop is disabled, and Shift+Tab gives 0, which is no stop. -1 means a stop chosen by its hot
  // key, 0 that the key moved nothing. 2E63h has the scan code of Alt+C but a character in its low
  // byte, so it is no hot key.
  const Case cases[] = {
      {services::KeyTab, services::KeyTab, 2},
      {services::KeyShiftTab, services::KeyShiftTab, 0},
      {AltC, -1, 3},
      {AltN, 0, 1},
      {0x2E63, 0, 1},  // a plain "c"
      {services::KeyEsc, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    TestToolkit t;
    Focus& focus = t.tk.focus;
    focus.HotReset();
    focus.AddHotText(2, 2, 0, 0, "^Functions");
    focus.AddHotButton(5, 10, "^No");
    focus.AddHotButton(5, 20, "^Cancel");
    focus.HotEnable(2, 0);
    // FocusKey judges the key already read, so the key is set directly instead of being queued.
    t.lib.keys.SetLastKey(c.key);
    EXPECT_EQ(focus.FocusKey(), c.answer);
    EXPECT_EQ(focus.table().focus, c.focus);
    EXPECT_EQ(focus.table().chosen, c.answer == -1);
  }
}

// Chosen by its hot key, a push button acts at the next FocusMove without waiting.
TEST(Focus, AButtonChosenByItsHotKeyDoesNotWait) {
  TestToolkit t;
  Focus& focus = t.tk.focus;
  focus.HotReset();
  focus.AddHotButton(5, 10, "^Yes");
  focus.AddHotButton(5, 20, "^Cancel");
  t.lib.keys.SetLastKey(AltC);
  ASSERT_EQ(focus.FocusKey(), -1);
  // Replaces the hot key, so that the Enter below can only come from FocusMove, which acts on the
  // chosen mark in the table without any input.
  t.lib.keys.SetLastKey(services::KeyEsc);
  EXPECT_EQ(focus.FocusMove(0), 2);
  EXPECT_EQ(t.lib.keys.LastKey(), KeyEnter);
  // The mark is used up by one FocusMove; left set, it would make the button act again at the next
  // one.
  EXPECT_FALSE(focus.table().chosen);
}

// The text cells of "Ca^ncel" on a light cyan background (B0h), disabled
// and enabled again: "n" is the hot letter.
TEST(HotEnable, GreysAndRepaintsEachKindOfStop) {
  struct Case {
    const char* what;
    bool button;
    uint8_t buttons3D;
    uint8_t disabled;                  // every cell
    uint8_t enabled, enabledHot;
  };
  // When enabled, the caption and the framed button keep the background B of the screen, while the
  // flat button has its own, 2. Disabled, the hot letter is no longer set apart.
  const Case cases[] = {
      {"hot caption", false, 0, 0x78, 0xB0, 0xBE},
      {"flat push button", true, 0, 0x27, 0x20, 0x2E},
      {"framed push button", true, 1, 0xB8, 0xB0, 0xB3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestToolkit t;
    Screen& screen = t.lib.screen;
    Focus& focus = t.tk.focus;
    screen.FillBox(1, 1, 25, 80, ' ', 0xB0);
    t.tk.settings.Buttons3D = c.buttons3D;
    focus.HotReset();
    if (c.button) {
      // A button's text starts one column further right, so column 9 puts it on the same cells as
      // the caption at column 10.
      focus.AddHotButton(5, 9, "Ca^ncel");
    } else {
      focus.AddHotText(5, 10, 0, 0, "Ca^ncel");
    }
    const int zone = focus.table().stops[0].zone;
    focus.HotEnable(1, 0);
    EXPECT_EQ(Attrs(screen, 5, 10, 6), std::vector<uint8_t>(6, c.disabled));
    EXPECT_EQ(t.lib.mouse.zone(zone).disabled, 1);
    // Disabling twice must not change anything further, since one enabling has to bring the
    // colours back.
    focus.HotEnable(1, 0);
    EXPECT_EQ(Attrs(screen, 5, 10, 6), std::vector<uint8_t>(6, c.disabled));
    // Any value but 0 enables, not just 1.
    focus.HotEnable(1, 5);
    std::vector<uint8_t> enabled(6, c.enabled);
    enabled[2] = c.enabledHot;
    EXPECT_EQ(Attrs(screen, 5, 10, 6), enabled);
    EXPECT_EQ(t.lib.mouse.zone(zone).disabled, 0);
    focus.HotEnable(2, 0);  // no such entry
    focus.HotEnable(0, 0);
    EXPECT_EQ(Attrs(screen, 5, 10, 6), enabled);
  }
}

TEST(Focus, AFramedButtonShowsTheFocusAsBrightTextOnItsBackground) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  screen.FillBox(1, 1, 25, 80, ' ', 0x30);
  t.tk.settings.Buttons3D = 1;
  Focus& focus = t.tk.focus;
  focus.HotReset();
  focus.AddHotButton(5, 9, "^Ok");
  t.user.Key(KeyEnter);
  EXPECT_EQ(focus.FocusMove(0), 1);
  // Background 3 stays and both letters get foreground Bh, so the hot letter does not stand out
  // while the button has the focus.
  EXPECT_EQ(Attrs(screen, 5, 10, 2), (std::vector<uint8_t>{0x3B, 0x3B}));
}

TEST(Focus, ShiftFocusStopsMovesTheEntriesAndTheHighlight) {
  TestToolkit t;
  Screen& screen = t.lib.screen;
  Focus& focus = t.tk.focus;
  screen.FillBox(1, 1, 25, 80, ' ', 0x70);
  focus.HotReset();
  focus.AddHotText(5, 10, 0, 0, "^Sorting");
  focus.AddHotText(8, 10, 0, 0, "^Palette");
  // Taken before FocusMove highlights the caption; these are the colours that have to return
  // later.
  const std::vector<uint8_t> drawn = Attrs(screen, 5, 10, 7);
  EXPECT_EQ(focus.FocusMove(0), 1);
  // The window was dragged two rows up and three columns left, cells and all.
  for (int r = 5; r <= 8; ++r) {
    // Rows are copied from the top down, so each is read before it is overwritten: row 5 is read
    // first and written only when r is 7.
    for (int c = 10; c < 17; ++c) screen.PutCell(r - 2, c - 3, screen.CharAt(r, c), screen.AttrAt(r, c));
  }
  // Both bytes are signed distances, rows in the high one and columns in the low one: FEh is -2
  // and FDh is -3. The second stop goes from (8, 10) to (6, 7).
  focus.ShiftFocusStops(0xFEFD);
  EXPECT_EQ((std::vector<int>{focus.table().stops[1].row, focus.table().stops[1].col}), (std::vector<int>{6, 7}));
  focus.FocusSet(2);
  EXPECT_EQ(Attrs(screen, 3, 7, 7), drawn) << "the highlight came off at the new place";
  EXPECT_EQ(focus.FocusMove(0), 2);
  EXPECT_EQ(Attrs(screen, 6, 7, 7), std::vector<uint8_t>(7, t.tk.settings.ButtonColour7));
}

TEST(Focus, HotDropZonesDropsOneZonePerEntry) {
  TestToolkit t;
  Focus& focus = t.tk.focus;
  // A zone that belongs to no stop. It was added first and has to survive: of three zones the two
  // of the stops go and one remains.
  t.lib.mouse.ZoneAdd(1, 1, 1, 1, 0);
  focus.HotReset();
  focus.AddHotText(2, 2, 0, 0, "^A");
  focus.AddHotButton(4, 2, "^B");
  EXPECT_EQ(t.lib.mouse.ZoneCount(), 3);
  focus.HotDropZones();
  EXPECT_EQ(t.lib.mouse.ZoneCount(), 1);
}

}  // namespace
}  // namespace toolkit
