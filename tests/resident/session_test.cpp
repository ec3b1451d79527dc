// The pop-up service in a whole session, driven by headless scripts: the
// test program pops up over the prompt and over a graphics program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "host/script/script.h"
#include "host/script/script_front_end.h"
#include "host/session/session.h"
#include "tests/resident/fixture.h"

namespace resident {
namespace {

constexpr uint16_t KeyEsc = 0x011B;

// Sets mode 13h, waits for a key, and goes back to text.
class Graphic : public dos::Program {
 public:
  dos::ExitStatus Main(dos::Dos& dos) override {
    pc::Machine& machine = dos.machine();
    machine.video().SetMode(0x13);
    machine.keyboard().Read();
    machine.video().SetMode(3);
    return {};
  }
};

// The pop-up the test program shows: on row 1, "POPUP", the count and the
// registers, until a key: Esc closes it, "f" has "ECHO fed" and Enter fed
// to the prompt, "r" removes the program. Over a graphics mode it only
// beeps twice; the installation query of a second copy gets a line on
// standard output and the answer C002h, 007Ch.
void ShowPopup(dos::Dos& dos, TestProgram& program, Registers& registers, size_t count) {
  pc::Machine& machine = dos.machine();
  pc::Video& video = machine.video();
  if (pc::IsGraphicsMode(video.CurrentMode())) {
    machine.speaker().Beep();
    machine.speaker().Beep();
    return;
  }
  if (registers.ax == 0xC0AA && registers.dx == 0x00E7) {
    dos.files().Write(dos::handle::StdOut, "POPTEST already resident\r\n");
    registers = {.ax = 0xC002, .bx = registers.bx, .cx = registers.cx, .dx = 0x007C};
    return;
  }
  const pc::DisplayState display = video.Display();
  std::string saved;
  for (uint16_t at = 0; at < 160; ++at) saved += static_cast<char>(video.Read(display.segment, at));
  char text[41];
  std::snprintf(text, sizeof text, "POPUP %zu AX=%04X DX=%04X", count, registers.ax, registers.dx);
  for (uint16_t col = 0; col < 80; ++col) {
    video.Write(display.segment, static_cast<uint16_t>(col * 2), col < std::strlen(text) ? text[col] : ' ');
    video.Write(display.segment, static_cast<uint16_t>(col * 2 + 1), 0x70);
  }
  video.SetCursorPosition(0, 0, 0);
  video.SetCursorShape(0x20, 0x00);
  uint16_t key = 0;
  do {
    key = machine.keyboard().Read();
  } while (key != KeyEsc && (key & 0xFF) != 'f' && (key & 0xFF) != 'r');
  for (uint16_t at = 0; at < 160; ++at) video.Write(display.segment, at, static_cast<uint8_t>(saved[at]));
  if ((key & 0xFF) == 'f') program.client().Feed("ECHO fed\r");
  if ((key & 0xFF) == 'r') program.client().End();
  registers.ax = 0x1111;
}

struct PopupSession : testing::Test {
  explicit PopupSession(int emsKb = 4096) : session(Options(emsKb), pc::ClockKind::Virtual) {
    drive.Write("POPTEST.COM", "\xCD\x20");
    drive.Write("GRAPHIC.COM", "\xCD\x20");
    dos::Dos& dos = session.dos();
    dos.programs().Register(TestEntry(session.popup(), probe, {}));
    dos.programs().Register({"GRAPHIC.COM", "\xCD\x20", [] { return std::make_unique<Graphic>(); }});
    probe.onWake = [this](TestProgram& program, Registers& registers) {
      ShowPopup(session.dos(), program, registers, probe.wakes.size());
    };
  }

  host::SessionOptions Options(int emsKb) {
    host::SessionOptions options;
    options.drives = {{'C', drive.path().string()}};
    options.home = home.path().string();
    options.machine.emsKb = emsKb;
    return options;
  }

  // Runs the script to its end; answers what it printed.
  std::string Run(std::string_view script) {
    host::Script parsed = host::ParseScript(script, pc::Layout::Us, 25, 80);
    EXPECT_FALSE(parsed.error) << parsed.error->message;
    std::ostringstream out, err;
    host::ScriptFrontEnd frontEnd(std::move(parsed.commands), out, err);
    session.Run(frontEnd);
    EXPECT_EQ(frontEnd.exitCode(), 0) << err.str();
    return out.str();
  }

  dos::TempDir drive, home;
  Probe probe;
  host::Session session;
};

// The text of the nth "screen" in a script's output, with the cursor line after it.
std::string NthScreen(const std::string& output, int n) {
  size_t at = 0;
  for (int i = 0; i <= n; ++i) at = output.find("screen 25x80\n", at + (i > 0 ? 1 : 0));
  const size_t end = output.find("cursor", at);
  return output.substr(at, output.find('\n', end) - at);
}

TEST_F(PopupSession, TheHotkeyPopsUpOverThePromptWhichThenGoesOn) {
  const std::string output = Run(
      "type POPTEST\n"
      "key Enter\n"
      "expect 4 POPTEST resident\n"
      "screen\n"
      "cursor\n"
      "key Alt+F2\n"
      "expect 1 POPUP 1 AX=0000 DX=0000\n"
      "cursor\n"
      "key Alt+F2\n"  // awake: an ordinary key
      "key Esc\n"
      "screen\n"
      "cursor\n"
      "type ECHO after\n"
      "key Enter\n"
      "expect 7 after\n"
      "key Alt+F2\n"
      "expect 1 POPUP 2 AX=1111 DX=0000\n"
      "key Esc\n");
  EXPECT_NE(output.find("cursor 1 1 off"), std::string::npos);
  EXPECT_EQ(NthScreen(output, 0), NthScreen(output, 1));  // cell for cell, and the cursor
  EXPECT_EQ(probe.wakes.size(), 2u);
}

TEST_F(PopupSession, TheNextCommandWaitsForTheFedKeys) {
  Run("type POPTEST\n"
      "key Enter\n"
      "key Alt+F2\n"
      "key f\n"
      "expect 6 C:\\>ECHO fed\n"
      "expect 7 fed\n"
      "expect 9 C:\\>\n");
}

TEST_F(PopupSession, ASecondStartMeetsTheResidentCopy) {
  Run("type POPTEST\n"
      "key Enter\n"
      "type POPTEST\n"
      "key Enter\n"
      "expect 7 POPTEST already resident\n"
      "expect 9 C:\\>\n"
      "type MEM\n"
      "key Enter\n"
      "expect 13   POPTEST          6144 (  6.0K)           1800\n"
      "expect 14   FREE           628736 (614.0K)          99800\n"
      "expect 17   POPTEST         60000 bytes  expanded memory\n");
  EXPECT_EQ(session.dos().residentCount(), 1u);
}

TEST_F(PopupSession, OverAGraphicsModeTheScreenShowsANoticeAndThePopUpOnlyBeeps) {
  const std::string output = Run("type POPTEST\n"
      "key Enter\n"
      "type GRAPHIC\n"
      "key Enter\n"
      "expect 13 Graphics mode 13h\n"
      "sound\n"
      "key Alt+F2\n"
      "sound\n"
      "key x\n"
      "expect 2 C:\\>\n");
  EXPECT_NE(output.find("sound end\nbeep\nbeep\nsound end\n"), std::string::npos);
  EXPECT_EQ(probe.wakes.size(), 1u);
}

TEST_F(PopupSession, RemovalLeavesNoResidentProgram) {
  Run("type POPTEST\n"
      "key Enter\n"
      "key Alt+F2\n"
      "key r\n"
      "type MEM\n"
      "key Enter\n"
      "expect 11   FREE           634880 (620.0K)          9B000\n"
      "expect 13 655360 bytes total conventional memory\n"
      "key Alt+F2\n"
      "expect 1 Korvex\n");
  EXPECT_TRUE(probe.destroyed);
  EXPECT_EQ(probe.wakes.size(), 1u);
}

struct PopupSessionWithoutEms : PopupSession {
  PopupSessionWithoutEms() : PopupSession(0) {}
};

TEST_F(PopupSessionWithoutEms, MemNamesTheSwapFile) {
  Run("type POPTEST\n"
      "key Enter\n"
      "type MEM\n"
      "key Enter\n"
      "expect 15   POPTEST         60000 bytes  C:\\TEST-SWP.$$$\n"
      "expect 17 655360 bytes total conventional memory\n"
      "expect 18 628736 bytes free conventional memory\n"
      "expect 20 C:\\>\n");
}

}  // namespace
}  // namespace resident
