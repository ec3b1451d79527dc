// The text being edited: a list of lines, each with the line end it had in
// the file (or gets when typed), and whether it was changed since it was
// loaded or saved. The text always ends in the end line, an empty line
// without an end: the place after the text, which the cursor reaches on
// every text and which writes nothing. Every line before it has an end but
// the one directly before it when the file ended without a line break.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/text_reader.h"

namespace ide {

struct Line {
  std::string text;  // code page 437 bytes, tabs kept
  dos::LineEnd end = dos::LineEnd::None;
  bool operator==(const Line&) const = default;
};

// A place in the text: a line and the byte index within it (0-based; the
// index may equal the line's length, the place after its last character).
struct Position {
  size_t line = 0;
  size_t index = 0;
  auto operator<=>(const Position&) const = default;
};

// The characters of BASIC names, of which words are made: letters, digits,
// "_" and "." (a dotted name is one word); 80h-A5h are the code page's
// accented letters.
bool IsWordChar(char ch);

// The bytes a line end is written as.
std::string_view LineEndBytes(dos::LineEnd end);

class TextBuffer {
 public:
  // The end line alone, as a new file has.
  TextBuffer();
  // Lines as read, followed by the end line; a line without an end that
  // is not the last of them gets the typed end. ctrlZ: the file's text
  // ended in a Ctrl-Z.
  explicit TextBuffer(std::vector<Line> lines, bool ctrlZ = false);

  size_t lineCount() const { return lines_.size(); }
  const Line& line(size_t number) const { return lines_[number]; }
  const std::vector<Line>& lines() const { return lines_; }
  // The end a typed line break gets: that of the file's first line, CR LF for a file without one.
  dos::LineEnd newLineEnd() const { return newLineEnd_; }
  // Whether the text is written with a Ctrl-Z after it, as the file had one.
  bool ctrlZ() const { return ctrlZ_; }

  bool modified() const { return modified_; }
  void MarkSaved() { modified_ = false; }

  // A place clamped into the text.
  Position Clamp(Position at) const;

  // Inserts bytes (no line ends among them) before the place; answers the place after them.
  Position Insert(Position at, std::string_view bytes);
  // Replaces the byte at the place, or adds one at a line's end; answers the place after it.
  Position Overwrite(Position at, char byte);
  // Breaks the line at the place: the first part gets the typed line end, the
  // second keeps the line's own. Answers the start of the second part.
  Position Break(Position at);
  // Backspace: the byte before the place, or at a line's start the line end
  // before it (joining the lines). Answers the new place.
  Position EraseBefore(Position at);
  // Del: the byte at the place, or at a line's end its line end (joining the next line).
  void EraseAt(Position at);

  // Takes a whole line out; the end line stays, and taking it gives an empty line.
  Line TakeLine(size_t number);
  // Puts a line in before the given one, at the latest before the end line.
  void InsertLine(size_t number, Line line);

 private:
  void Changed() {
    modified_ = true;
    KeepEndLine();
  }
  // After a change near the end: the end line back if text went into it or
  // it was joined, an empty line without an end before it taken as the end
  // line, and an end for the line that is no longer the last of the text.
  void KeepEndLine();

  std::vector<Line> lines_;
  dos::LineEnd newLineEnd_ = dos::LineEnd::CrLf;
  bool ctrlZ_ = false;
  bool modified_ = false;
};

}  // namespace ide
