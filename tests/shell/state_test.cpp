/*
 * Pins down the byte layout of the shell's key strings, its identity texts, and how State holds
 * the editor facts and display flags. SetEditorFacts updates name, flag and marker together, and
 * ScanSettingsOf turns a State into the settings for a scan. The tests call ScanSettingsOf again
 * after changing the State, so they look at a fresh result.
 */
#include "shell/state.h"

#include <gtest/gtest.h>

#include "platform/pc/keys.h"

namespace shell {
namespace {

TEST(State, KeyStringsAreAZeroByteAndTheKeysBiosWord) {
  struct Case {
    std::string_view keys;
    const char* key;
  };
  const Case cases[] = {{KeyEsc, "Esc"}, {KeyAltS, "Alt+S"}, {KeyCtrlPgDn, "Ctrl+PgDn"},
                        {KeyF3, "F3"},   {KeyEnter, "Enter"}, {KeyHome, "Home"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const std::optional<pc::KeyEvent> key = pc::KeyFromName(c.key, pc::Layout::Us);
    ASSERT_TRUE(key.has_value());
    // Stops here on a wrong length, so the indexing below stays inside the string.
    ASSERT_EQ(c.keys.size(), 3u);
    EXPECT_EQ(c.keys[0], '\0');
    EXPECT_EQ(static_cast<uint8_t>(c.keys[1]), key->word & 0xFF);  // character code first
    EXPECT_EQ(static_cast<uint8_t>(c.keys[2]), key->word >> 8);    // then the scan code
  }
  std::string typed;
  typed += KeyEsc;
  typed += "f";
  typed += KeyEnter;
  // Three bytes for Esc, one for the letter and three for Enter make 7. The length is passed
  // because the literal holds zero bytes that would otherwise end it, and it is split before f
  // because f is a hex digit and would join the \x01 escape.
  EXPECT_EQ(typed, std::string("\0\x1B\x01" "f" "\0\x0D\x1C", 7));
}

TEST(State, IdentityTexts) {
  EXPECT_EQ(ShortName, "KVX");
  EXPECT_EQ(VersionText, "2.00");
  EXPECT_EQ(SignatureText.size(), 20u);
  for (char ch : SignatureText) EXPECT_TRUE(ch >= ' ' && ch <= '~') << static_cast<int>(ch);
}

TEST(State, StartValuesOfTheResidentCycle) {
  const State state;
  EXPECT_EQ(state.FirstPopup, True);
  EXPECT_EQ(state.SetupChanged, False);
  EXPECT_EQ(state.RemoveRequested, False);
  EXPECT_EQ(state.SortOrder, analysis::Alphabetical);
  EXPECT_EQ(state.IncludeDisplay, False);
  EXPECT_EQ(state.HeaderDisplay, False);
  EXPECT_TRUE(state.IdeKeystrokes.empty());
  EXPECT_TRUE(state.EditorFileName.empty());
}

TEST(State, EditorMarkerFollowsTheModifiedFlag) {
  State state;
  state.SetEditorFacts("C:\\WORK\\APP.BAS", 1);
  EXPECT_EQ(state.EditorFileName, "C:\\WORK\\APP.BAS");
  EXPECT_EQ(state.EditorModified, True);
  EXPECT_EQ(state.EditorMarker, "(*)");
  // The same State is used again, so the marker left by the first call has to be cleared.
  state.SetEditorFacts("C:\\WORK\\UTIL.INC", False);
  EXPECT_EQ(state.EditorModified, False);
  EXPECT_EQ(state.EditorMarker, "");
}

// Any non-zero flag is true: the start-up switches include display on with 1.
TEST(State, TheScanReadsTheSettingsAndTheEditorFacts) {
  State state;
  state.HeaderDirectory = "C:\\H\\";
  state.IncludeDirectory = "C:\\INC\\";
  state.IncludeDisplay = 1;
  state.SortOrder = analysis::Logic;
  state.SetEditorFacts("C:\\APP.BAS", True);
  const analysis::ScanSettings settings = ScanSettingsOf(state);
  EXPECT_EQ(settings.EditorFileName, "C:\\APP.BAS");
  EXPECT_TRUE(settings.EditorModified);
  EXPECT_TRUE(settings.IncludeDisplay);
  EXPECT_FALSE(settings.HeaderDisplay);
  EXPECT_EQ(settings.IncludeDirectory, "C:\\INC\\");
  EXPECT_EQ(settings.HeaderDirectory, "C:\\H\\");
  EXPECT_EQ(settings.SortOrder, analysis::Logic);
  // All three flags now hold the opposite value, which catches a setting stuck at true or false.
  state.HeaderDisplay = True;
  state.IncludeDisplay = False;
  state.SetEditorFacts("C:\\APP.BAS", False);
  EXPECT_TRUE(ScanSettingsOf(state).HeaderDisplay);
  EXPECT_FALSE(ScanSettingsOf(state).IncludeDisplay);
  EXPECT_FALSE(ScanSettingsOf(state).EditorModified);
}

}  // namespace
}  // namespace shell
