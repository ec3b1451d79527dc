/*
 * Edits one line directly on the screen and keeps the lines entered before. ReadLine notes where
 * the cursor stands, then for each key changes the string and has Draw write the whole line again
 * from that spot. Cells are computed from the start position and the screen width, so a line may
 * wrap over several rows; when it would run off the bottom, the screen is scrolled and the start
 * row moves up with it. Entered lines go through Remember, which Up, Down and F3 read from.
 */
#include "apps/prompt/line_editor.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/pc/keys.h"

namespace apps {
namespace {

using pc::KeyBackspace, pc::KeyCtrlLeft, pc::KeyCtrlRight, pc::KeyDel, pc::KeyDown, pc::KeyEnd, pc::KeyEnter, pc::KeyEsc,
    pc::KeyF3, pc::KeyHome, pc::KeyIns, pc::KeyLeft, pc::KeyRight, pc::KeyUp;

bool IsWordChar(char ch) { return ch != ' '; }

// Back over blanks, then over the word before them: in "DIR C:\X" the end, 8, leads to 4, and 4
// leads to 0.
size_t WordLeft(const std::string& line, size_t at) {
  while (at > 0 && !IsWordChar(line[at - 1])) --at;
  while (at > 0 && IsWordChar(line[at - 1])) --at;
  return at;
}

// Over the rest of the word, then the blanks after it, to the next word's start or the line's end.
size_t WordRight(const std::string& line, size_t at) {
  while (at < line.size() && IsWordChar(line[at])) ++at;
  while (at < line.size() && !IsWordChar(line[at])) ++at;
  return at;
}

// A control character put into the ring without its key, as a program
// feeds keys, acts as the key that types it (CR is Enter), since DOS reads
// characters.
uint16_t WithItsKey(uint16_t key) {
  const auto ch = static_cast<uint8_t>(key);
  // Words with a scan code, and printable characters, stay as they are; what is left is a bare 01h
  // to 1Fh.
  if ((key >> 8) != 0 || ch == 0 || ch >= 0x20) return key;
  const std::optional<pc::KeyEvent> typed = pc::KeyForChar(ch, {}, pc::Layout::Us);
  return typed ? typed->word : key;
}

}  // namespace

bool LineEditor::InsertMode() const { return (dos_.machine().keyboard().ShiftFlags() & pc::shift::Insert) != 0; }

// A full-height cursor while overwriting, the usual underline while inserting.
void LineEditor::ShowMode() {
  // The monochrome mode has taller character cells, so its cursor ends on a later scan line.
  const bool mono = dos_.machine().video().CurrentMode() == 7;
  const uint8_t end = mono ? 0x0C : 0x07;
  dos_.machine().video().SetCursorShape(InsertMode() ? static_cast<uint8_t>(end - 1) : 0, end);
}

void LineEditor::ScrollToFit(size_t length) {
  pc::Video& video = dos_.machine().video();
  const pc::DisplayState display = video.Display();
  // Counts the cell after the last character too, where the cursor stands. At column 5 of 80, a
  // length of 80 needs cell 85, one row further down.
  const int lastRow = startRow_ + (startCol_ + static_cast<int>(length)) / display.columns;
  for (int excess = lastRow - (display.rows - 1); excess > 0; --excess) {
    video.ScrollUp(1, 0x07, 0, 0, static_cast<uint8_t>(display.rows - 1), static_cast<uint8_t>(display.columns - 1));
    // The text already drawn has moved up a row, so its start must follow.
    --startRow_;
  }
}

void LineEditor::PlaceCursor(size_t index) {
  pc::Machine& machine = dos_.machine();
  const int columns = machine.video().Display().columns;
  const int cell = startCol_ + static_cast<int>(index);
  machine.video().SetCursorPosition(machine.bda().Byte(pc::bda::ActivePage),
                                    static_cast<uint8_t>(startRow_ + cell / columns),
                                    static_cast<uint8_t>(cell % columns));
}

void LineEditor::Draw(const std::string& line, size_t cursor, size_t previousLength) {
  pc::Machine& machine = dos_.machine();
  const uint8_t page = machine.bda().Byte(pc::bda::ActivePage);
  // Room is made before drawing, as the cells computed below depend on the start row.
  ScrollToFit(std::max(line.size(), previousLength));
  // Runs to the longer of the two lengths, so that blanks cover what a shortened line leaves
  // behind. The BIOS write doesn't move the cursor, which is why it is placed for each character.
  for (size_t i = 0; i < std::max(line.size(), previousLength); ++i) {
    PlaceCursor(i);
    machine.video().WriteCharacter(page, i < line.size() ? static_cast<uint8_t>(line[i]) : ' ', 1);
  }
  PlaceCursor(cursor);
}

void LineEditor::Remember(const std::string& line) {
  // Only a repeat of the latest line is dropped; the same line further back is kept again.
  if (line.empty() || (!history_.empty() && history_.back() == line)) return;
  history_.push_back(line);
  if (history_.size() > HistorySize) history_.erase(history_.begin());
}

void LineEditor::Echo(const std::string& line) {
  dos_.console().WriteLine(line);
  Remember(line);
}

std::string LineEditor::ReadLine() {
  pc::Machine& machine = dos_.machine();
  const pc::CursorState start = machine.video().CursorPosition(machine.bda().Byte(pc::bda::ActivePage));
  startRow_ = start.row;
  startCol_ = start.col;
  std::string line;
  size_t cursor = 0;
  // An index equal to the history's size stands for the new, empty line after the latest one.
  size_t recalled = history_.size();
  ShowMode();
  for (;;) {
    const size_t before = line.size();
    const uint16_t key = WithItsKey(dos_.console().ReadKey());
    const auto ch = static_cast<uint8_t>(key);
    switch (key) {
      case KeyEnter:
        // From the middle of a wrapped line, the line break would otherwise land on the text just
        // typed.
        PlaceCursor(line.size());
        dos_.console().Write("\r\n");
        Remember(line);
        return line;
      case KeyEsc: line.clear(); cursor = 0; break;
      case KeyBackspace:
        if (cursor > 0) line.erase(--cursor, 1);
        break;
      case KeyDel:
        if (cursor < line.size()) line.erase(cursor, 1);
        break;
      // The insert state is already switched by the keyboard; only the cursor's shape has to
      // follow.
      case KeyIns: ShowMode(); break;
      case KeyLeft: cursor -= cursor > 0 ? 1 : 0; break;
      case KeyRight: cursor += cursor < line.size() ? 1 : 0; break;
      case KeyHome: cursor = 0; break;
      case KeyEnd: cursor = line.size(); break;
      case KeyCtrlLeft: cursor = WordLeft(line, cursor); break;
      case KeyCtrlRight: cursor = WordRight(line, cursor); break;
      case KeyUp:
      case KeyDown:
        if (history_.empty()) break;
        // With 3 lines kept, the first Up goes from 3 to 2, the latest; Down from there returns to
        // 3, an empty line. Both stop at their end.
        if (key == KeyUp) recalled = recalled > 0 ? recalled - 1 : 0;
        if (key == KeyDown) recalled = std::min(recalled + 1, history_.size());
        line = recalled < history_.size() ? history_[recalled] : std::string();
        cursor = line.size();
        break;
      case KeyF3:
        // Adds the latest line's characters from the current length on: "DIR" after "TYPE A.BAS"
        // becomes "DIRE A.BAS".
        if (!history_.empty() && history_.back().size() > line.size()) line += history_.back().substr(line.size());
        cursor = line.size();
        break;
      default:
        // Any key with a character other than these is typed, control characters too.
        if (ch == 0 || ch == 0xE0) break;
        // Overwriting keeps the length, so it works in a full line too. At the end of the line
        // there is nothing to overwrite and the character is added.
        if (cursor < line.size() && !InsertMode()) {
          line[cursor++] = static_cast<char>(ch);
        } else if (line.size() < MaxLength) {
          line.insert(cursor++, 1, static_cast<char>(ch));
        } else {
          machine.speaker().Beep();
        }
    }
    Draw(line, cursor, before);
  }
}

}  // namespace apps
