// The pop-up windows over the IDE, for tests: a fresh PC with a user at it,
// the started toolkit, drive C: with a project, and the program's state and
// tables as the wake-up hands them to the windows. Two projects: IdePopup
// draws the IDE's screen itself for any file of C:\APP; PopupPc has PB draw
// its screen for C:\MAIN.BAS.
#pragma once

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "apps/ide/ide.h"
#include "apps/ide/layout.h"
#include "apps/ide/screen.h"
#include "platform/dos/dos.h"
#include "platform/pc/bda.h"
#include "platform/pc/keys.h"
#include "popup/popup.h"
#include "services/files.h"
#include "services/keyboard.h"
#include "shell/palette.h"
#include "shell/state.h"
#include "tests/dos/fixture.h"
#include "tests/toolkit/test_toolkit.h"
#include "toolkit/focus.h"

namespace popup {

// The keys a user types: a character as its key on the US layout, Alt plus a letter.
inline uint16_t Ch(char ch) { return pc::KeyForChar(static_cast<unsigned char>(ch), {}, pc::Layout::Us)->word; }
inline uint16_t Alt(char letter) { return static_cast<uint16_t>(toolkit::AltCode(static_cast<uint8_t>(letter)) << 8); }

// Keystrokes for the IDE spelled out byte by byte: a key word as a zero
// byte, the character code and the scan code.
inline const std::string EscKeystroke("\0\x1B\x01", 3);
inline const std::string EnterKeystroke("\0\x0D\x1C", 3);
inline const std::string CtrlPgDnKeystroke("\0\x00\x76", 3);
inline const std::string HomeKeystroke("\0\x00\x47", 3);
inline const std::string AltSKeystroke("\0\x00\x1F", 3);
inline const std::string F3Keystroke("\0\x00\x3D", 3);
inline std::string GotoKeys(std::string_view search) {
  return EscKeystroke + EscKeystroke + CtrlPgDnKeystroke + HomeKeystroke + AltSKeystroke + "f" + std::string(search) +
         EnterKeystroke + "uwb" + EnterKeystroke;
}
inline std::string LoadKeys(std::string_view file) {
  return EscKeystroke + EscKeystroke + F3Keystroke + std::string(file) + EnterKeystroke;
}

inline const std::vector<pc::SoundEvent> ErrorSignal = {{pc::SoundEvent::Kind::Tone, 750, 14},
                                                        {pc::SoundEvent::Kind::Tone, 600, 14}};

// What both projects share: the drive, the windows' world and the checks.
struct PopupFixture : toolkit::TestToolkit {
  explicit PopupFixture(pc::MachineConfig config = {}) : TestToolkit(config), dos(machine) {
    dos.drives().Mount('C', drive.path());
    dos.drives().SetCurrentDrive('C');
    tk.menus.MenuResultVar(menuResults);
  }

  // The scan a pop-up starts with, over the working settings.
  bool Scan() { return analysis::ScanSource(dos, files, shell::ScanSettingsOf(state), tables, {}); }

  void Type(std::string_view text) {
    for (const char ch : text) user.Key(Ch(ch));
  }
  void Keys(const std::vector<uint16_t>& keys) {
    for (const uint16_t key : keys) user.Key(key, key == services::KeyShiftTab ? pc::shift::LeftShift : 0);
  }
  std::string Row(int row) { return toolkit::Chars(lib.screen, row, 1, 80); }
  bool RowShows(int row, std::string_view text) { return Row(row).find(text) != std::string::npos; }
  // What the screen shows when the user comes to this step.
  void Capture(std::vector<std::string>& rows) {
    user.Then([this, &rows](pc::Machine&) {
      rows.clear();
      for (int row = 1; row <= lib.screen.ScreenRows(); ++row) rows.push_back(toolkit::Chars(lib.screen, row, 1, 80));
    });
  }
  void CaptureAttrs(int row, int col, int count, std::vector<uint8_t>& attrs) {
    user.Then([=, this, &attrs](pc::Machine&) { attrs = toolkit::Attrs(lib.screen, row, col, count); });
  }

  // Nothing of the windows is left: the IDE's screen cell for cell, no
  // zones, windows, dialogs or menus, nothing held in the string space,
  // and every step of the user taken.
  void ExpectAllBack() {
    EXPECT_EQ(toolkit::Snapshot(lib.screen), before);
    EXPECT_EQ(lib.strings.used(), stringsUsed);
    EXPECT_EQ(lib.mouse.ZoneCount(), 0);
    EXPECT_EQ(tk.windows.WindowCount(), 0);
    EXPECT_EQ(tk.dialogs.Depth(), 0);
    EXPECT_EQ(tk.menus.OpenLevels(), 0);
    EXPECT_TRUE(user.done()) << "steps left over";
  }

  dos::TempDir drive;
  dos::Dos dos;
  services::Files files{dos, lib.strings};
  shell::State state;
  analysis::Tables tables;
  std::array<int16_t, toolkit::MaxMenuLevels> menuResults{};
  Popup popup{tk, state, tables, files, menuResults};
  std::string before;  // the screen the windows opened over
  size_t stringsUsed = 0;
};

// The project: a main program in C:\APP naming an include file beside it, a
// header in the header directory, an include file in the include directory
// and one found nowhere. Its procedures sort as Draw, FNMax, Plain, Total;
// the line of the SUB Draw also names FUNCTION.
inline constexpr std::string_view MainFile = "C:\\APP\\APP.BAS";
inline constexpr std::string_view IncludeFile = "C:\\APP\\UTIL.INC";
inline constexpr std::string_view EmptyFile = "C:\\APP\\EMPTY.BAS";
inline constexpr std::string_view HeaderDirectory = "C:\\HDR\\";
inline constexpr std::string_view IncludeDirectory = "C:\\INC\\";

// The main window opens centred on 25 rows.
constexpr int Top = 3, Left = 11;
constexpr int Pause = 20;  // ticks after a single click, so that it is no double click

struct IdePopup : PopupFixture {
  explicit IdePopup(pc::MachineConfig config = {}) : PopupFixture(config) {
    drive.Write("APP/APP.BAS",
                "$INCLUDE \"UTIL.INC\"\r\n"
                "$INCLUDE \"LIB.H\"\r\n"
                "$INCLUDE \"MORE.INC\"\r\n"
                "$INCLUDE \"GONE.INC\"\r\n"
                "$INCLUDE \"ZLIBRARY\\GRAPHICS\\SCREEN.INC\"\r\n"
                "DEFINT A-Z\r\n"
                "SUB Draw (x, y)  ' draws what FUNCTION Total gives\r\n"
                "END SUB\r\n"
                "FUNCTION Total (n)\r\n"
                "  Total = n\r\n"
                "END FUNCTION\r\n"
                "DEF FNMax(a, b) = -(a > b) * a - (a <= b) * b  ' as SUB Draw wants\r\n"
                "sub Plain\r\n"
                "END SUB\r\n");
    drive.Write("APP/UTIL.INC", "SUB Util\r\nEND SUB\r\n");
    drive.Write("APP/ZLIBRARY/GRAPHICS/SCREEN.INC", "SUB Screen\r\nEND SUB\r\n");
    drive.Write("APP/EMPTY.BAS", "PRINT \"nothing declared\"\r\n");
    drive.Write("HDR/LIB.H", "DECLARE SUB Lib\r\n");
    drive.Write("INC/MORE.INC", "SUB More\r\nEND SUB\r\n");
    dos.drives().ChangeDirectory("C:\\APP");
    state.HeaderDirectory = HeaderDirectory;
    state.IncludeDirectory = IncludeDirectory;
  }

  // The IDE with file (its full DOS path) in the editor, changed since it was
  // saved or not, and the pop-up's scan of it; the screen as it was then.
  bool PopUpOver(std::string_view file, bool modified = false) {
    DrawIde(file, modified);
    state.SetEditorFacts(std::string(file), modified ? shell::True : shell::False);
    tk.windows.SetDragLimits(2, lib.screen.ScreenRows() - 1);
    if (!Scan()) return false;
    before = toolkit::Snapshot(lib.screen);
    stringsUsed = lib.strings.used();
    return true;
  }

  // The screen PB shows for the file, its lines in the text rows.
  void DrawIde(std::string_view file, bool modified) {
    ide::TextScreen screen(machine);
    const ide::Colours colours = ide::ColoursFor(screen.monochrome());
    const ide::Layout layout{screen.rows()};
    screen.Put(ide::MenuRow, 1, ide::MenuBar(), colours.menuBar);
    screen.Put(ide::TopBorderRow, 1, ide::TopBorder(file), colours.frame);
    std::istringstream text(drive.Read(HostPath(file)));
    std::string line;
    for (int row = ide::FirstTextRow; row < layout.bottomBorder(); ++row) {
      if (!std::getline(text, line)) line.clear();
      if (!line.empty() && line.back() == '\r') line.pop_back();
      screen.Put(row, 1, "\xBA", colours.frame);
      screen.Fill(row, ide::TextLeft, ide::TextWidth, ' ', colours.text);
      screen.Put(row, ide::TextLeft, line.substr(0, ide::TextWidth), colours.text);
      screen.Put(row, ide::ScreenColumns, "\xBA", colours.frame);
    }
    screen.Put(layout.bottomBorder(), 1, ide::BottomBorder(1, 1, modified), colours.frame);
    screen.Put(layout.statusRow(), 1, ide::StatusLine(), colours.status);
  }

  // "C:\APP\APP.BAS" as the file on the test's drive.
  static std::string HostPath(std::string_view file) {
    std::string path(file.substr(3));
    for (char& ch : path) {
      if (ch == '\\') ch = '/';
    }
    return path;
  }
};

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

// PB edits MAIN.BAS and draws its screen, which is taken when PB waits for
// its first key; PB is then left, which gives back the screen it found, and
// the screen it drew is put back as the pop-up finds it.
struct PopupPc : PopupFixture {
  PopupPc() {
    drive.Write("MAIN.BAS", std::string(MainProgram));
    drive.Write("LIB.INC", "SUB Helper\r\nEND SUB\r\n");
    drive.Directory("INC");
    drive.Directory("H");
    drive.Write("WORK/TOOLS.INC", "SUB Tool\r\nEND SUB\r\n");
    user.Then([this](pc::Machine&) { before = toolkit::Snapshot(lib.screen); }).Key(pc::KeyAltX);
    dos.Run(apps::IdeEntry().create(), "", "MAIN.BAS");
    lib.LibInit({});
    tk.windows.WindowInit();
    shell::ApplyPalette(tk, state.PaletteNumber);
    PutCells(before);
    state.IncludeDirectory = "C:\\INC\\";
    state.IncludeDisplay = 1;
    state.SortOrder = analysis::Logic;
    state.SetEditorFacts("C:\\MAIN.BAS", shell::False);
    Scan();
    stringsUsed = lib.strings.used();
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
};

}  // namespace popup
