/*
 * Holds a text as lines that each keep their own line end, and edits it by position. The last line
 * is an end line, empty and without an end, so the vector is never empty and a line with an end
 * has a successor to join. Edits bring the caller's place into range first, call Changed() only
 * when they alter something, and most return where the cursor goes next.
 */
#include "apps/ide/text_buffer.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace ide {

bool IsWordChar(char ch) {
  // Where char is signed, bytes from 0x80 up would be negative and fail the range tests below.
  const auto byte = static_cast<uint8_t>(ch);
  const bool asciiLetter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
  return asciiLetter || (byte >= '0' && byte <= '9') || byte == '_' || byte == '.' || (byte >= 0x80 && byte <= 0xA5);
}

std::string_view LineEndBytes(dos::LineEnd end) {
  switch (end) {
    case dos::LineEnd::CrLf: return "\r\n";
    case dos::LineEnd::Lf: return "\n";
    case dos::LineEnd::Cr: return "\r";
    case dos::LineEnd::None: break;
  }
  return {};
}

TextBuffer::TextBuffer() : lines_(1) {}

TextBuffer::TextBuffer(std::vector<Line> lines, bool ctrlZ) : lines_(std::move(lines)), ctrlZ_(ctrlZ) {
  if (lines_.empty()) lines_.emplace_back();
  // The first line's end becomes the one for new lines, and for inner lines that lack one.
  if (lines_.front().end != dos::LineEnd::None) newLineEnd_ = lines_.front().end;
  for (size_t number = 0; number + 1 < lines_.size(); ++number) {
    if (lines_[number].end == dos::LineEnd::None) lines_[number].end = newLineEnd_;
  }
  KeepEndLine();
}

void TextBuffer::KeepEndLine() {
  const Line& last = lines_.back();
  if (!last.text.empty() || last.end != dos::LineEnd::None) lines_.emplace_back();
  // An empty line without an end before the end line writes nothing either: it is the end line.
  if (lines_.size() >= 2 && lines_[lines_.size() - 2] == Line{}) lines_.pop_back();
  if (lines_.size() >= 3) {
    Line& earlier = lines_[lines_.size() - 3];
    // Typing "b" into the end line after an unended "A" leaves "A", "b" and a new end line;
    // without an end here, "A" and "b" would be written as one line.
    if (earlier.end == dos::LineEnd::None) earlier.end = newLineEnd_;
  }
}

Position TextBuffer::Clamp(Position at) const {
  // The line comes first, as the index limit depends on it: with three lines, {9, 5} becomes {2,
  // 0}.
  at.line = std::min(at.line, lines_.size() - 1);
  at.index = std::min(at.index, lines_[at.line].text.size());
  return at;
}

Position TextBuffer::Insert(Position at, std::string_view bytes) {
  at = Clamp(at);
  if (bytes.empty()) return at;
  lines_[at.line].text.insert(at.index, bytes);
  Changed();
  return {at.line, at.index + bytes.size()};
}

Position TextBuffer::Overwrite(Position at, char byte) {
  at = Clamp(at);
  std::string& text = lines_[at.line].text;
  if (at.index == text.size()) return Insert(at, std::string_view(&byte, 1));
  if (text[at.index] != byte) {
    text[at.index] = byte;
    Changed();
  }
  return {at.line, at.index + 1};
}

Position TextBuffer::Break(Position at) {
  at = Clamp(at);
  Line& first = lines_[at.line];
  // The tail keeps the old end and the head gets the new one. Copy the tail before the resize cuts
  // it off.
  Line second{first.text.substr(at.index), first.end};
  first.text.resize(at.index);
  first.end = newLineEnd_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at.line + 1), std::move(second));
  Changed();
  return {at.line + 1, 0};
}

Position TextBuffer::EraseBefore(Position at) {
  at = Clamp(at);
  if (at.index > 0) {
    lines_[at.line].text.erase(at.index - 1, 1);
    Changed();
    return {at.line, at.index - 1};
  }
  if (at.line == 0) return at;
  // Taken before joining, while the length still marks the seam: "ab" and "cd" give index 2.
  const Position joint{at.line - 1, lines_[at.line - 1].text.size()};
  EraseAt(joint);
  return joint;
}

void TextBuffer::EraseAt(Position at) {
  at = Clamp(at);
  Line& line = lines_[at.line];
  if (at.index < line.text.size()) {
    line.text.erase(at.index, 1);
    Changed();
    return;
  }
  // Without an end (the end line, or the line before it) there is nothing to join.
  if (line.end == dos::LineEnd::None) return;
  // The joined line ends as the second part did.
  Line& next = lines_[at.line + 1];
  line.text += next.text;
  line.end = next.end;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at.line + 1));
  Changed();
}

Line TextBuffer::TakeLine(size_t number) {
  // The end line can't be taken; asking for it yields an empty line and changes nothing.
  if (number + 1 >= lines_.size()) return {};
  Line taken = std::move(lines_[number]);
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(number));
  Changed();
  return taken;
}

void TextBuffer::InsertLine(size_t number, Line line) {
  // Numbers past the end insert just before the end line, which stays last.
  number = std::min(number, lines_.size() - 1);
  // Only the line before the end line may lack an end.
  if (number + 1 < lines_.size() && line.end == dos::LineEnd::None) line.end = newLineEnd_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(number), std::move(line));
  Changed();
}

}  // namespace ide
