/*
 * Checks the translation of key names and characters into 16-bit BIOS key words, and of those
 * words into scan codes and the standard calls' form. A word holds the scan code in its high byte
 * and the character code in its low byte. The tests run over tables, and the trace names the entry
 * that failed. Where a name must give a key, ASSERT guards the reading of the optional, so the
 * first name without a key ends that test.
 */
#include "platform/pc/keys.h"

#include <gtest/gtest.h>

#include "platform/pc/bda.h"

namespace pc {
namespace {

constexpr uint8_t Alt = shift::Alt, Ctrl = shift::Ctrl, Shift = shift::LeftShift;

struct NameCase {
  const char* name;
  Layout layout;
  uint16_t word;
  uint8_t shifts;
};

// The layout decides the scan code: Ctrl+Y is 1519h on the US layout, but 2C19h on the German one,
// where Y and Z change places. A capital alone implies Shift, while Alt+S and Alt+s are the same
// key without it. Characters that need Shift add it to the named modifiers, as Alt++ does. A scan
// code of 0, as in 0082h, marks a character given without a key.
const NameCase Names[] = {
    {"Enter", Layout::Us, 0x1C0D, 0},        {"Esc", Layout::Us, 0x011B, 0},
    {"Alt+F2", Layout::Us, 0x6900, Alt},     {"Ctrl+PgDn", Layout::Us, 0x7600, Ctrl},
    {"Shift+Tab", Layout::Us, 0x0F00, Shift}, {"F12", Layout::Us, 0x8600, 0},
    {"Alt+Space", Layout::Us, 0x3920, Alt},  {"Alt+S", Layout::Us, 0x1F00, Alt},
    {"Alt+s", Layout::Us, 0x1F00, Alt},      {"Ctrl+Y", Layout::Us, 0x1519, Ctrl},
    {"Ctrl+y", Layout::De, 0x2C19, Ctrl},    {"y", Layout::De, 0x2C79, 0},
    {"Z", Layout::De, 0x155A, Shift},        {"a", Layout::Us, 0x1E61, 0},
    {"A", Layout::Us, 0x1E41, Shift},        {"!", Layout::Us, 0x0221, Shift},
    {"Shift+F10", Layout::Us, 0x5D00, Shift}, {"Ctrl+Alt+Del", Layout::Us, 0xA300, Alt | Ctrl},
    {"0x1C0D", Layout::Us, 0x1C0D, 0},       {"ö", Layout::De, 0x2794, 0},
    {"é", Layout::Us, 0x0082, 0},            {";", Layout::De, 0x003B, 0},
    {"Alt++", Layout::Us, 0x8300, Alt | Shift}, {"Ctrl+@", Layout::Us, 0x0300, Ctrl | Shift},
};

TEST(Keys, NamesGiveBiosWordsAndHeldModifiers) {
  for (const NameCase& c : Names) {
    SCOPED_TRACE(c.name);
    const std::optional<KeyEvent> key = KeyFromName(c.name, c.layout);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->word, c.word);
    EXPECT_EQ(key->shifts, c.shifts);
  }
}

// The named key words are the words the keyboard gives for their keys.
TEST(Keys, NamedWordsAreTheKeyboardsWords) {
  const std::pair<uint16_t, const char*> words[] = {
      {KeyEnter, "Enter"}, {KeyEsc, "Esc"}, {KeyTab, "Tab"}, {KeyShiftTab, "Shift+Tab"},
      {KeyBackspace, "Backspace"}, {KeySpace, "Space"}, {KeyIns, "Ins"}, {KeyDel, "Del"},
      {KeyUp, "Up"}, {KeyDown, "Down"}, {KeyLeft, "Left"}, {KeyRight, "Right"},
      {KeyHome, "Home"}, {KeyEnd, "End"}, {KeyPgUp, "PgUp"}, {KeyPgDn, "PgDn"},
      {KeyCtrlLeft, "Ctrl+Left"}, {KeyCtrlRight, "Ctrl+Right"}, {KeyCtrlHome, "Ctrl+Home"}, {KeyCtrlEnd, "Ctrl+End"},
      {KeyCtrlPgUp, "Ctrl+PgUp"}, {KeyCtrlPgDn, "Ctrl+PgDn"}, {KeyF1, "F1"}, {KeyF2, "F2"},
      {KeyF3, "F3"}, {KeyF5, "F5"}, {KeyF10, "F10"}, {KeyF12, "F12"},
      {KeyAltE, "Alt+E"}, {KeyAltF, "Alt+F"}, {KeyAltH, "Alt+H"}, {KeyAltS, "Alt+S"},
      {KeyAltW, "Alt+W"}, {KeyAltX, "Alt+X"},
  };
  for (const auto& [word, name] : words) {
    SCOPED_TRACE(name);
    const std::optional<KeyEvent> key = KeyFromName(name, Layout::Us);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->word, word);
  }
}

TEST(Keys, CombinationsTheBiosLacksAndUnknownNamesGiveNoKey) {
  // Among the malformed names, "0x" has no digits, "0x12345" does not fit in 16 bits, and "Alt+"
  // names a modifier but no key.
  for (const char* name : {"Ctrl+1", "Alt+é", "Hyper+A", "0x", "0x12345", "", "F13", "Alt+"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(KeyFromName(name, Layout::Us).has_value());
  }
}

// 07h becomes 2207h, the scan code of G with the character kept. CR and Tab are the exceptions:
// they come from Enter (1Ch) and Tab (0Fh), not from Ctrl+M and Ctrl+I.
TEST(Keys, ControlCharactersTypeAsCtrlLetters) {
  EXPECT_EQ(KeyForChar(0x07, {}, Layout::Us)->word, 0x2207);
  EXPECT_EQ(KeyForChar(0x0D, {}, Layout::Us)->word, 0x1C0D);
  EXPECT_EQ(KeyForChar(0x09, {}, Layout::Us)->word, 0x0F09);
}

// The high byte alone is not enough: a function key has a different one for each modifier, so
// 5500h, 5F00h and 6900h must all lead back to 3Ch, the key F2. Words such as 1E01h already carry
// their key's scan code.
TEST(Keys, AWordComesFromItsKeysScanCode) {
  const std::pair<uint16_t, uint8_t> cases[] = {
      {0x3C00, 0x3C}, {0x5500, 0x3C}, {0x5F00, 0x3C}, {0x6900, 0x3C},  // F2 alone, with Shift, Ctrl, Alt
      {0x7100, 0x44}, {0x8C00, 0x58}, {0x7800, 0x02}, {0x7600, 0x51},  // Alt+F10, Alt+F12, Alt+1, Ctrl+PgDn
      {0x0F00, 0x0F}, {0x1E01, 0x1E}, {0x2C19, 0x2C}, {0x0082, 0x00},  // Shift+Tab, Ctrl+A, Ctrl+Y (de), no key
  };
  for (const auto& [word, scan] : cases) {
    SCOPED_TRACE(word);
    EXPECT_EQ(KeyScanCode(word), scan);
  }
}

// The enhanced calls' words as the standard calls give them, which the
// library's key words are.
TEST(Keys, StandardWordsOfTheEnhancedCalls) {
  // A low byte of E0h marks an enhanced key and becomes 0, so 76E0h turns into 7600h. With a high
  // byte of 0 it is the character E0h itself and must stay.
  const std::pair<uint16_t, uint16_t> cases[] = {
      {0x48E0, KeyUp},      {0x53E0, KeyDel},   {0x76E0, KeyCtrlPgDn}, {0x8600, KeyF12},
      {0xE00D, KeyPadEnter}, {0xE02F, 0xE02F},  {0x00E0, 0x00E0},      {0x1C0D, KeyEnter},
      {0x1E61, 0x1E61},     {0x6900, 0x6900},
  };
  for (const auto& [enhanced, standard] : cases) {
    SCOPED_TRACE(enhanced);
    EXPECT_EQ(StandardKeyWord(enhanced), standard);
  }
}

}  // namespace
}  // namespace pc
