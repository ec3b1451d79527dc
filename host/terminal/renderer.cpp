#include "host/terminal/renderer.h"

#include <array>

#include "platform/pc/cp437.h"
#include "platform/pc/display.h"

namespace host {
namespace {

// PC colour i is ANSI colour Ansi[i & 7]; bit 3 selects the bright set.
constexpr std::array<int, 8> Ansi = {0, 4, 2, 6, 1, 5, 3, 7};

int ForegroundCode(int colour) { return (colour & 8 ? 90 : 30) + Ansi[static_cast<size_t>(colour & 7)]; }
int BackgroundCode(int colour) { return (colour & 8 ? 100 : 40) + Ansi[static_cast<size_t>(colour & 7)]; }

void AppendNumber(std::string& out, int value) { out += std::to_string(value); }

}  // namespace

TerminalCell CellFor(uint8_t ch, uint8_t attr, bool monochrome, bool blink) {
  const pc::CellLook look = pc::LookOf(attr, monochrome, blink);
  return {ch, look.fg, look.bg, look.blink, look.underline};
}

Frame CaptureFrame(pc::Machine& machine) {
  const pc::Video& video = machine.video();
  const pc::DisplayState display = video.Display();
  Frame frame;
  frame.rows = display.rows;
  frame.columns = display.columns;
  frame.cells.reserve(static_cast<size_t>(display.rows * display.columns));
  const pc::MouseDriver& mouse = machine.mouse();
  const int pointer = mouse.PointerShown() ? mouse.PointerRow() * display.columns + mouse.PointerCol() : -1;
  for (int cell = 0; cell < display.rows * display.columns; ++cell) {
    const uint16_t shown = video.ShownCell(display, cell / display.columns, cell % display.columns);
    uint8_t ch = static_cast<uint8_t>(shown);
    uint8_t attr = static_cast<uint8_t>(shown >> 8);
    if (cell == pointer) {
      const auto word = static_cast<uint16_t>(((attr << 8 | ch) & mouse.screenMask()) ^ mouse.cursorMask());
      ch = static_cast<uint8_t>(word);
      attr = static_cast<uint8_t>(word >> 8);
    }
    frame.cells.push_back(CellFor(ch, attr, display.monochrome, display.blink));
  }
  frame.cursorVisible = display.cursorVisible && display.cursorRow < display.rows && display.cursorCol < display.columns;
  frame.cursorRow = display.cursorRow;
  frame.cursorCol = display.cursorCol;
  return frame;
}

namespace {

// "\x1b[" n final, n left out when it is 1.
std::string Sequence(int n, char final) {
  std::string text = "\x1b[";
  if (n != 1) AppendNumber(text, n);
  return text + final;
}

std::string Absolute(int row, int col) {
  std::string text = "\x1b[";
  if (row > 0 || col > 0) {
    if (row > 0) AppendNumber(text, row + 1);
    if (col > 0) {
      text += ';';
      AppendNumber(text, col + 1);
    }
  }
  return text + 'H';
}

void KeepShorter(std::string& best, std::string candidate) {
  if (candidate.size() < best.size()) best = std::move(candidate);
}

}  // namespace

bool Renderer::SamePen(const TerminalCell& cell) const {
  return pen_.fg == cell.fg && pen_.bg == cell.bg && pen_.blink == cell.blink && pen_.underline == cell.underline;
}

// The shortest of an absolute position and the moves from where the cursor
// is: line feeds or up or down by n (each keeps the column), then from the
// cursor's column or a carriage return's, backspaces, left or right by n,
// or the cells on the way sent again, when they are few and need no change
// of pen. The terminal shows frame's cells before the target already.
void Renderer::MoveTo(std::string& out, const Frame& frame, int row, int col) {
  if (row == row_ && col == col_) return;
  std::string best = Absolute(row, col);
  if (row_ >= 0) {
    std::string vertical;
    if (row > row_) {
      vertical = row - row_ < 4 ? std::string(static_cast<size_t>(row - row_), '\n') : Sequence(row - row_, 'B');
    } else if (row < row_) {
      vertical = Sequence(row_ - row, 'A');
    }
    for (const int from : {col_, 0}) {
      if (from < 0) continue;
      std::string move = vertical + (from == col_ ? "" : "\r");
      if (col < from) {
        move += from - col < 4 ? std::string(static_cast<size_t>(from - col), '\b') : Sequence(from - col, 'D');
      } else if (col > from) {
        std::string resent;
        for (int at = from; at < col && move.size() + resent.size() < best.size(); ++at) {
          const TerminalCell& cell = frame.cells[static_cast<size_t>(row * frame.columns + at)];
          if (!SamePen(cell)) break;
          resent += pc::Cp437ToUtf8(cell.ch);
          if (at + 1 == col) KeepShorter(best, move + resent);
        }
        move += Sequence(col - from, 'C');
      }
      KeepShorter(best, std::move(move));
    }
  }
  out += best;
  row_ = row;
  col_ = col;
}

void Renderer::SetPen(std::string& out, const TerminalCell& cell) {
  std::string parts;
  auto add = [&parts](int code) {
    if (!parts.empty()) parts += ';';
    AppendNumber(parts, code);
  };
  if (pen_.fg != cell.fg) add(ForegroundCode(cell.fg));
  if (pen_.bg != cell.bg) add(BackgroundCode(cell.bg));
  if (pen_.blink != cell.blink) add(cell.blink ? 5 : 25);
  if (pen_.underline != cell.underline) add(cell.underline ? 4 : 24);
  if (parts.empty()) return;
  out += "\x1b[" + parts + "m";
  pen_ = {cell.fg, cell.bg, cell.blink, cell.underline};
}

std::string Renderer::Render(const Frame& frame) {
  std::string out;
  const bool full = frame.rows != last_.rows || frame.columns != last_.columns;
  if (full) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    pen_ = Pen{};
    row_ = col_ = -1;
  }
  for (int row = 0; row < frame.rows; ++row) {
    for (int col = 0; col < frame.columns; ++col) {
      const size_t index = static_cast<size_t>(row * frame.columns + col);
      const TerminalCell& cell = frame.cells[index];
      if (!full && cell == last_.cells[index]) continue;
      MoveTo(out, frame, row, col);
      SetPen(out, cell);
      out += pc::Cp437ToUtf8(cell.ch);
      // Autowrap is off: the cursor stays in the last column, though not
      // every terminal agrees on where; a carriage return tells.
      col_ = col + 1 < frame.columns ? col + 1 : -1;
    }
  }
  if (frame.cursorVisible) {
    const bool moved = frame.cursorRow != last_.cursorRow || frame.cursorCol != last_.cursorCol;
    if (!out.empty() || moved || !cursorShown_) MoveTo(out, frame, frame.cursorRow, frame.cursorCol);
    if (!cursorShown_) out += "\x1b[?25h";
  } else if (cursorShown_ || full) {
    out += "\x1b[?25l";
  }
  cursorShown_ = frame.cursorVisible;
  last_ = frame;
  return out;
}

}  // namespace host
