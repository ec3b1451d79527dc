// The pop-up windows over PB for tests: drive C: with a small project, the
// screen PB drew for its main program, a started toolkit over it with the
// program's state and the tables of a scan of that program, and a user at
// the PC.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "apps/ide/ide.h"
#include "shell/palette.h"
#include "popup/popup.h"
#include "services/files.h"
#include "shell/state.h"
#include "tests/dos/fixture.h"
#include "tests/popup/test_popup.h"
#include "tests/toolkit/test_toolkit.h"

namespace popup {

constexpr uint16_t KeyAltX = 0x2D00;  // PB's Exit

// MAIN.BAS includes LIB.INC, which lies beside it, and TOOLS.INC, which only
// the directory WORK holds; it declares, in this order: a DEF FN, a SUB
// without parameters, a SUB whose parameter line is 60 characters long and a
// FUNCTION whose parameter line is 82.
inline constexpr std::string_view MainProgram =
    "$INCLUDE \"LIB.INC\"\r\n"
    "$INCLUDE \"TOOLS.INC\"\r\n"
    "DEF FNMax(a, b) = -(a > b) * a\r\n"
    "SUB Init\r\n"
    "END SUB\r\n"
    "SUB Plot (xx AS INTEGER, y AS INTEGER, colour AS INTEGER) STATIC\r\n"
    "END SUB\r\n"
    "FUNCTION Lookup (table() AS STRING, first AS INTEGER, last AS INTEGER, key AS INTEGER) PUBLIC\r\n"
    "END FUNCTION\r\n";

// The procedure numbers of the scan, which keeps the file's order.
constexpr int16_t MaxEntry = 1, InitEntry = 2, PlotEntry = 3, LookupEntry = 4;

struct PopupPc : dos::TestDos {
  PopupPc() {
    c.Write("MAIN.BAS", std::string(MainProgram));
    c.Write("LIB.INC", "SUB Helper\r\nEND SUB\r\n");
    c.Directory("INC");
    c.Directory("H");
    c.Write("WORK/TOOLS.INC", "SUB Tool\r\nEND SUB\r\n");
    DrawIde();
    lib.LibInit({});
    tk.windows.WindowInit();
    shell::ApplyPalette(tk, state.PaletteNumber);
    PutCells(ide);
    state.IncludeDirectory = "C:\\INC\\";
    state.IncludeDisplay = 1;
    state.SortOrder = analysis::Logic;
    state.SetEditorFacts("C:\\MAIN.BAS", shell::False);
    Scan();
    stringsUsed = lib.strings.used();
  }

  // PB edits the main program and draws its screen; the screen is taken
  // when PB waits for its first key, then PB is left, which gives back the
  // screen it found.
  void DrawIde() {
    user.Then([this](pc::Machine&) { ide = toolkit::Snapshot(lib.screen); }).Key(KeyAltX);
    dos.Run(apps::IdeEntry().create(), "", "MAIN.BAS");
  }

  // Every cell of the screen, as Snapshot took them.
  void PutCells(std::string_view cells) {
    const services::VideoStateInfo screen = lib.screen.VideoState();
    size_t i = 0;
    for (int row = 1; row <= screen.rows; ++row) {
      for (int col = 1; col <= screen.columns; ++col, i += 2) {
        lib.screen.PutCell(row, col, static_cast<uint8_t>(cells[i]), static_cast<uint8_t>(cells[i + 1]));
      }
    }
  }
  void Type(std::string_view text) {
    for (const char ch : text) user.Key(Ch(ch));
  }

  // The scan a pop-up starts with, over the working settings.
  bool Scan() {
    return analysis::ScanSource(dos, files, ScanSettingsOf(state), tables, {});
  }

  std::string Row(int row) { return toolkit::Chars(lib.screen, row, 1, 80); }
  bool RowShows(int row, std::string_view text) { return Row(row).find(text) != std::string::npos; }

  // Nothing of a window is left: the screen PB drew, no zones, no windows,
  // no dialogs, nothing held in the string space.
  void ExpectAllBack() {
    EXPECT_EQ(toolkit::Snapshot(lib.screen), ide);
    EXPECT_EQ(lib.strings.used(), stringsUsed);
    EXPECT_EQ(lib.mouse.ZoneCount(), 0);
    EXPECT_EQ(tk.windows.WindowCount(), 0);
    EXPECT_EQ(tk.dialogs.Depth(), 0);
  }

  services::TestUser user{machine};
  services::Library lib{machine};
  toolkit::Toolkit tk{lib};
  shell::State state;
  analysis::Tables tables;
  services::Files files{dos, lib.strings};
  std::array<int16_t, 2> menuResults{};
  Popup popup{tk, state, tables, files, menuResults};
  std::string ide;  // every cell of the screen PB drew
  size_t stringsUsed = 0;
};

}  // namespace popup
