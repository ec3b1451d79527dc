/*
 * Carries out the keys that move in a document or edit it, and converts between a byte's index in
 * a line and the display column that tabs push it to. EditKey tries a key as a move first, then as
 * an edit, and scrolls the window only when one of them took it. Most cursor changes go through
 * MoveCursor, which also sets the column aimed for; line and page moves go through GoToLine, which
 * leaves that column alone.
 */
#include "apps/ide/editor.h"

#include <algorithm>

#include "apps/ide/keys.h"
#include "platform/pc/cp437.h"

namespace ide {
namespace {

// A tab reaches the next multiple of TabWidth, a full eight cells when already on one: from column
// 3 to 8, from 8 to 16.
size_t NextColumn(char ch, size_t column) { return ch == '\t' ? (column / TabWidth + 1) * TabWidth : column + 1; }

const std::string& CurrentLine(const Document& document) { return document.text.line(document.cursor.line).text; }

// Up, Down and the page keys: to another line, at the column aimed for.
void GoToLine(Document& document, size_t line) {
  // The wanted column is read but not set, so passing through a short line does not lose it. The
  // text must hold at least one line, or the subtraction would wrap.
  line = std::min(line, document.text.lineCount() - 1);
  document.cursor = {line, IndexAt(document.text.line(line).text, document.wantColumn)};
}

// Skips what is not a word, then the word itself: in "foo  bar" index 5 goes over the blanks to 3
// and on to 0. From a line's start it goes only to the end of the line before.
Position WordLeft(const TextBuffer& text, Position at) {
  if (at.index == 0) return at.line == 0 ? at : Position{at.line - 1, text.line(at.line - 1).text.size()};
  const std::string& line = text.line(at.line).text;
  while (at.index > 0 && !IsWordChar(line[at.index - 1])) --at.index;
  while (at.index > 0 && IsWordChar(line[at.index - 1])) --at.index;
  return at;
}

Position WordRight(const TextBuffer& text, Position at) {
  const std::string& line = text.line(at.line).text;
  if (at.index == line.size()) return at.line + 1 == text.lineCount() ? at : Position{at.line + 1, 0};
  while (at.index < line.size() && IsWordChar(line[at.index])) ++at.index;
  while (at.index < line.size() && !IsWordChar(line[at.index])) ++at.index;
  return at;
}

// Enter: the new line starts with the blanks and tabs that begin this one, as far as the cursor.
void BreakLine(Document& document) {
  const std::string& line = CurrentLine(document);
  const size_t indent = std::min(line.size() - pc::TrimLeft(line, pc::WhiteSpace).size(), document.cursor.index);
  // Copied before Break changes the buffer that line refers to. With four leading blanks and the
  // cursor at index 2, only two are carried over.
  const std::string indentation = line.substr(0, indent);
  const Position start = document.text.Break(document.cursor);
  MoveCursor(document, document.text.Insert(start, indentation));
}

bool Move(Document& document, uint16_t key, View view) {
  const TextBuffer& text = document.text;
  const Position at = document.cursor;
  const size_t last = text.lineCount() - 1;
  const size_t length = CurrentLine(document).size();
  switch (key) {
    case KeyLeft:
      if (at.index > 0) MoveCursor(document, {at.line, at.index - 1});
      else if (at.line > 0) MoveCursor(document, {at.line - 1, text.line(at.line - 1).text.size()});
      return true;
    case KeyRight:
      if (at.index < length) MoveCursor(document, {at.line, at.index + 1});
      else if (at.line < last) MoveCursor(document, {at.line + 1, 0});
      return true;
    case KeyUp: GoToLine(document, at.line > 0 ? at.line - 1 : 0); return true;
    case KeyDown: GoToLine(document, at.line + 1); return true;
    case KeyPgUp:
      // The window and the cursor go back by the same number of rows, so the cursor keeps its row
      // on the screen; the minimum stops the unsigned values at 0.
      document.top -= std::min(document.top, view.rows);
      GoToLine(document, at.line - std::min(at.line, view.rows));
      return true;
    case KeyPgDn:
      document.top = std::min(document.top + view.rows, last);
      GoToLine(document, at.line + view.rows);
      return true;
    case KeyHome: MoveCursor(document, {at.line, 0}); return true;
    case KeyEnd: MoveCursor(document, {at.line, length}); return true;
    case KeyCtrlPgUp:
    case KeyCtrlHome: MoveCursor(document, {}); return true;
    case KeyCtrlPgDn:
    case KeyCtrlEnd: MoveCursor(document, {last, text.line(last).text.size()}); return true;
    case KeyCtrlLeft: MoveCursor(document, WordLeft(text, at)); return true;
    case KeyCtrlRight: MoveCursor(document, WordRight(text, at)); return true;
    default: return false;
  }
}

bool Edit(Document& document, uint16_t key, bool insert) {
  TextBuffer& text = document.text;
  switch (key) {
    case KeyEnter: BreakLine(document); return true;
    case KeyBackspace: MoveCursor(document, text.EraseBefore(document.cursor)); return true;
    case KeyDel: text.EraseAt(document.cursor); return true;
    // Enter, Backspace, Del and Tab ignore the insert state; only typed characters overwrite.
    case KeyTab: MoveCursor(document, text.Insert(document.cursor, "\t")); return true;
    default: break;
  }
  if (!TypesCharacter(key)) return false;
  const char ch = static_cast<char>(KeyChar(key));
  MoveCursor(document, insert ? text.Insert(document.cursor, std::string_view(&ch, 1))
                              : text.Overwrite(document.cursor, ch));
  return true;
}

}  // namespace

size_t ColumnOf(std::string_view text, size_t index) {
  size_t column = 0;
  for (size_t i = 0; i < std::min(index, text.size()); ++i) column = NextColumn(text[i], column);
  return column;
}

// In "a\tb" the tab covers columns 1 to 7, so column 5 gives index 1 and column 8 gives index 2.
size_t IndexAt(std::string_view text, size_t column) {
  size_t at = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t next = NextColumn(text[i], at);
    if (column < next) return i;
    at = next;
  }
  return text.size();
}

std::string Cells(std::string_view text, size_t left, size_t width) {
  std::string cells;
  cells.reserve(width);
  size_t column = 0;
  for (size_t i = 0; i < text.size() && column < left + width; ++i) {
    const size_t next = NextColumn(text[i], column);
    // The window may begin or end inside a tab, so only its visible cells are added: "a\tb" from
    // column 4 with width 6 gives four blanks, b and one blank of padding.
    for (size_t cell = std::max(column, left); cell < std::min(next, left + width); ++cell) {
      cells += text[i] == '\t' ? ' ' : text[i];
    }
    column = next;
  }
  cells.resize(width, ' ');
  return cells;
}

// Callers may aim past the end of the text; the position Clamp gives is what the column is
// computed from.
void MoveCursor(Document& document, Position to) {
  document.cursor = document.text.Clamp(to);
  document.wantColumn = ColumnOf(CurrentLine(document), document.cursor.index);
}

void ScrollToCursor(Document& document, View view) {
  const size_t line = document.cursor.line;
  // At least one row, or a window without rows would put its top below the cursor.
  const size_t rows = std::max<size_t>(view.rows, 1);
  if (line + rows < document.top || line >= document.top + 2 * rows) {
    document.top = line - std::min(line, rows / 2);
  } else if (line < document.top) {
    document.top = line;
  } else if (line >= document.top + rows) {
    document.top = line - rows + 1;
  }
  const size_t column = ColumnOf(CurrentLine(document), document.cursor.index);
  if (column < document.left) document.left = column;
  if (column >= document.left + view.width) document.left = column - view.width + 1;
}

bool EditKey(Document& document, uint16_t key, View view, bool insert) {
  key = Normalised(key);
  if (!Move(document, key, view) && !Edit(document, key, insert)) return false;
  ScrollToCursor(document, view);
  return true;
}

}  // namespace ide
