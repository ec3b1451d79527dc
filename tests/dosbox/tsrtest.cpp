// TSRTEST: a resident program over the kernel, for the DOSBox tests. It
// goes resident with Alt+F2 as its pop-up key; a second start finds it
// through its 2Fh identity and ends. The pop-up saves the screen, draws a
// box and waits for a key: Esc puts the screen back and feeds a search
// sequence to the interrupted program, R puts it back and removes the
// program, F runs an invalid instruction, A aborts.
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos/program.h"
#include "platform/real/realmode.h"

namespace {

constexpr uint16_t QueryAx = 0xC70A, QueryDx = 0x1234;
constexpr uint16_t AnswerAx = 0xC702;
constexpr uint8_t AltShift = 0x08, F2 = 0x3C, LockBits = 0xF0;
constexpr uint16_t KeyEsc = 0x011B, KeyEnter = 0x1C0D;
constexpr uint32_t BdaColumns = 0x44A, BdaPageOffset = 0x44E, BdaRowsMinusOne = 0x484, BdaMode = 0x449;

void Print(std::string_view text) {
  const real::TransferBuffer buffer = real::Transfer();
  std::memcpy(buffer.data, text.data(), text.size());
  real::Registers registers{.ax = 0x4000, .bx = 1, .cx = static_cast<uint16_t>(text.size())};
  registers.ds = buffer.segment;
  real::Interrupt(0x21, registers);
}

uint16_t ReadKey() {
  real::Registers registers{.ax = 0x1000};
  real::Interrupt(0x16, registers);
  return registers.ax;
}

// The active page's cells, read and written in place.
struct Screen {
  uint8_t* cells;
  int rows, columns;
};

Screen TextScreen() {
  const uint32_t segment = real::Peek8(BdaMode) == 7 ? 0xB0000 : 0xB8000;
  const int rows = real::Peek8(BdaRowsMinusOne) >= 24 ? real::Peek8(BdaRowsMinusOne) + 1 : 25;
  return {real::Memory(segment + real::Peek16(BdaPageOffset)), rows, real::Peek16(BdaColumns)};
}

void Put(const Screen& screen, int row, int col, std::string_view text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t* cell = screen.cells + (row * screen.columns + col + static_cast<int>(i)) * 2;
    cell[0] = static_cast<uint8_t>(text[i]);
    cell[1] = attr;
  }
}

void DrawBox(const Screen& screen) {
  constexpr int Top = 5, Left = 18, Width = 44;
  const std::string border(Width - 2, '\xCD');
  Put(screen, Top, Left, "\xC9" + border + "\xBB", 0x4F);
  for (int row = Top + 1; row < Top + 4; ++row) Put(screen, row, Left, "\xBA" + std::string(Width - 2, ' ') + "\xBA", 0x4F);
  Put(screen, Top + 4, Left, "\xC8" + border + "\xBC", 0x4F);
  Put(screen, Top + 1, Left + 2, "TSRTEST popped up", 0x4F);
  Put(screen, Top + 2, Left + 2, "Esc: back  R: remove  F: fault  A: abort", 0x4F);
  Put(screen, Top + 3, Left + 2, real::CanRemove() ? "removable" : "held by a later program", 0x4F);
}

std::vector<uint16_t> SearchKeys() {
  std::vector<uint16_t> words = {KeyEsc, KeyEsc, 0x7600, 0x4700, 0x1F00, 'f'};
  for (char ch : std::string_view("SUB Draw")) words.push_back(static_cast<uint8_t>(ch));
  words.insert(words.end(), {KeyEnter, 'u', 'w', 'b', KeyEnter});
  return words;
}

void PopUp() {
  const Screen screen = TextScreen();
  const size_t bytes = static_cast<size_t>(screen.rows * screen.columns * 2);
  std::vector<uint8_t> saved(screen.cells, screen.cells + bytes);
  DrawBox(screen);
  for (;;) {
    const uint16_t key = ReadKey();
    const char ch = static_cast<char>(key & 0xFF);
    if (ch == 'a' || ch == 'A') real::Abort("gave up");
    if (ch == 'f' || ch == 'F') asm volatile("ud2");
    if (key != KeyEsc && ch != 'r' && ch != 'R') continue;
    std::memcpy(screen.cells, saved.data(), bytes);
    if (key == KeyEsc) {
      const std::vector<uint16_t> keys = SearchKeys();
      real::Feed(keys);
    } else {
      real::End();
    }
    return;
  }
}

void OnWake(real::Wake& wake, void*) {
  if (wake.reason == real::WakeReason::Multiplex) {
    Print("TSRTEST already installed.\r\n");
    wake.ax = AnswerAx;
    return;
  }
  PopUp();
}

}  // namespace

int DosMain() {
  real::Registers query{.ax = QueryAx, .dx = QueryDx};
  real::Interrupt(0x2F, query);
  if (query.ax == AnswerAx) return 1;
  real::SetPopupKey(AltShift, F2, LockBits);
  real::SetMultiplexIdentity(QueryAx, QueryDx);
  Print("TSRTEST resident.\r\n");
  real::GoResident(OnWake, nullptr);
  return 0;
}
