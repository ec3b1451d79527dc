#include "apps/ide/text_buffer.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <utility>

namespace ide {

bool IsWordChar(char ch) {
  const auto byte = static_cast<uint8_t>(ch);
  return std::isalnum(byte) != 0 || byte == '_' || (byte >= 0x80 && byte <= 0xA5);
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

TextBuffer::TextBuffer(std::vector<Line> lines) : lines_(std::move(lines)) {
  if (lines_.empty()) lines_.emplace_back();
  if (lines_.front().end != dos::LineEnd::None) newLineEnd_ = lines_.front().end;
}

Position TextBuffer::Clamp(Position at) const {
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
  if (at.line + 1 == lines_.size()) return;
  // The joined line ends as the second part did.
  Line& next = lines_[at.line + 1];
  line.text += next.text;
  line.end = next.end;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at.line + 1));
  Changed();
}

Line TextBuffer::TakeLine(size_t number) {
  number = std::min(number, lines_.size() - 1);
  Line taken = std::move(lines_[number]);
  if (lines_.size() == 1) {
    lines_[0] = Line{};
  } else {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(number));
  }
  Changed();
  return taken;
}

void TextBuffer::InsertLine(size_t number, Line line) {
  number = std::min(number, lines_.size());
  // Only the last line may lack an end: one put in before another gets the
  // typed end, and a last line that gets a line after it gets one too.
  if (number < lines_.size() && line.end == dos::LineEnd::None) line.end = newLineEnd_;
  if (number == lines_.size() && lines_.back().end == dos::LineEnd::None) lines_.back().end = newLineEnd_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(number), std::move(line));
  Changed();
}

}  // namespace ide
