// Shared settings and resident state: the program's identity texts, the key
// strings from which keystrokes for the IDE are composed, the working
// settings, the facts read from the IDE's screen at each pop-up and the flags
// of the resident cycle. The program owns one State for its whole life.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "platform/pc/keys.h"

namespace shell {

// A 16-bit flag: 0 is false and -1 true; a test for true accepts any non-zero value.
using Flag = int16_t;
constexpr Flag True = -1;
constexpr Flag False = 0;

constexpr std::string_view ShortName = "KVX";
constexpr std::string_view VersionText = "2.00";
// Also the signature of the stored setup, which compares exactly these 20 characters.
constexpr std::string_view SignatureText = "Copyright (C) Korvex";
static_assert(SignatureText.size() == 20);

// A key in a keystroke string, given by its BIOS key word: a zero byte, then
// the character code, then the scan code. Any other byte of a keystroke
// string is the key with that character code.
class KeyString {
 public:
  constexpr explicit KeyString(uint16_t word)
      : bytes_{'\0', static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)} {}
  constexpr operator std::string_view() const { return {bytes_.data(), bytes_.size()}; }

 private:
  std::array<char, 3> bytes_;
};

inline constexpr KeyString KeyEsc{pc::KeyEsc};
inline constexpr KeyString KeyAltS{pc::KeyAltS};
inline constexpr KeyString KeyCtrlPgDn{pc::KeyCtrlPgDn};
inline constexpr KeyString KeyF3{pc::KeyF3};
inline constexpr KeyString KeyEnter{pc::KeyEnter};
inline constexpr KeyString KeyHome{pc::KeyHome};

struct State {
  // Working settings: set at start-up; the options dialog changes all but SwapPath.
  std::string HeaderDirectory;   // ends in "\", or empty
  std::string IncludeDirectory;  // ends in "\", or empty
  Flag HeaderDisplay = False;
  Flag IncludeDisplay = False;   // the start-up switches it on with 1, not -1
  int16_t SortOrder = analysis::Alphabetical;
  int16_t PaletteNumber = 1;     // 1 to 5
  std::string SwapPath;

  // Facts read from the IDE's screen at each pop-up.
  std::string EditorFileName;
  Flag EditorModified = False;
  std::string EditorMarker;      // "(*)" while EditorModified is set, else empty

  // The resident cycle.
  Flag SetupChanged = False;     // the setup is saved before the program becomes resident
  Flag FirstPopup = True;        // the about box comes before the main window
  Flag RemoveRequested = False;
  std::string IdeKeystrokes;     // typed into the IDE once the program sleeps again

  // The file in the IDE's editor, and whether it was changed since it was
  // saved; the marker follows the flag.
  void SetEditorFacts(std::string fileName, Flag modified);
};

// What a pop-up's scan reads of the state: the working settings and the
// facts from the IDE's screen. The settings refer to the state's texts.
analysis::ScanSettings ScanSettingsOf(const State& state);

}  // namespace shell
