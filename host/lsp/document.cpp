/*
 * Holds a document's UTF-8 text and converts between the client's UTF-16 columns and counts of
 * characters. A change to the text ends in Index, which finds the line starts anew, drops the
 * cached code page 437 copy and raises the revision. Column, Utf16Column, Offset and ToCp437 step
 * through text with DecodeAt, so they agree on what one character is, malformed bytes included.
 */
#include "host/lsp/document.h"

#include <algorithm>
#include <cstdint>

#include "platform/pc/cp437.h"

namespace lsp {
namespace {

constexpr char32_t Replacement = 0xFFFD;

// The character at the start of text and its length in bytes; a malformed
// byte is one U+FFFD.
char32_t DecodeAt(std::string_view text, size_t& length) {
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
  // text must hold at least one byte, as this one is read unchecked.
  const uint8_t lead = byte(0);
  length = 1;
  if (lead < 0x80) return lead;
  size_t count = 0;
  char32_t ch = 0;
  // C0 and C1 could begin only overlong forms, and F5 to FF only values above 10FFFFh, so none of
  // them is taken as a lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2, ch = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3, ch = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4, ch = lead & 0x07;
  } else {
    return Replacement;
  }
  if (text.size() < count) return Replacement;
  for (size_t at = 1; at < count; ++at) {
    if ((byte(at) & 0xC0) != 0x80) return Replacement;
    ch = (ch << 6) | (byte(at) & 0x3F);
  }
  // The bytes E0 80 80 pass the checks above but give 0, which is below 800h and so overlong.
  // length is still 1 then, and the caller goes on at the second byte.
  const bool overlong = (count == 3 && ch < 0x800) || (count == 4 && ch < 0x10000);
  if (overlong || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return Replacement;
  length = count;
  return ch;
}

int Utf16Units(char32_t ch) { return ch >= 0x10000 ? 2 : 1; }

}  // namespace

std::string ToCp437(std::string_view utf8) {
  std::string text;
  text.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const size_t ascii = std::find_if(utf8.begin() + at, utf8.end(), [](char ch) { return (ch & 0x80) != 0; }) -
                         utf8.begin();
    text.append(utf8, at, ascii - at);
    if ((at = ascii) == utf8.size()) break;
    size_t length = 0;
    const char32_t ch = DecodeAt(utf8.substr(at), length);
    text += static_cast<char>(pc::UnicodeToCp437(ch).value_or('?'));
    at += length;
  }
  return text;
}

std::string FromCp437(std::string_view cp437) { return pc::TextToUtf8(cp437, pc::Kept::Tab); }

Document::Document(std::string text, int version) { Replace(std::move(text), version); }

void Document::Replace(std::string text, int version) {
  text_ = std::move(text);
  version_ = version;
  Index();
}

const std::string& Document::cp437() const {
  if (!cp437_) cp437_ = ToCp437(text_);
  return *cp437_;
}

bool Document::Change(const Range& range, std::string_view text, int version) {
  const std::optional<size_t> start = Offset(range.start);
  const std::optional<size_t> end = Offset(range.end);
  // A range that ends where it starts is an insertion.
  if (!start || !end || *end < *start) return false;
  text_.replace(*start, *end - *start, text);
  version_ = version;
  Index();
  return true;
}

std::optional<size_t> Document::Column(const Position& position) const {
  if (position.line < 0 || position.line >= lineCount() || position.character < 0) return std::nullopt;
  const std::string_view line = Line(position.line);
  size_t column = 0;
  int units = 0;
  for (size_t at = 0, length = 0; at < line.size(); at += length, ++column) {
    units += Utf16Units(DecodeAt(line.substr(at), length));
    // A position inside a surrogate pair means the character it cuts: if the line starts with a
    // character of two units, position 1 gives units 2 > 1 and column stays 0.
    if (units > position.character) break;
  }
  return column;
}

int Document::Utf16Column(int line, size_t column) const {
  // With no character of two units in the text both counts are equal, and the line need not be
  // walked.
  if (!astral_ || line < 0 || line >= lineCount()) return static_cast<int>(column);
  const std::string_view text = Line(line);
  int units = 0;
  for (size_t at = 0, length = 0; at < text.size() && column > 0; at += length, --column) {
    units += Utf16Units(DecodeAt(text.substr(at), length));
  }
  // What is left of column past the line's end counts one unit each: for a line of one two-unit
  // character, column 3 gives 2 + 2 = 4.
  return units + static_cast<int>(column);
}

std::optional<size_t> Document::Offset(const Position& position) const {
  const std::optional<size_t> column = Column(position);
  if (!column) return std::nullopt;
  const std::string_view line = Line(position.line);
  size_t at = 0;
  for (size_t length = 0, left = *column; left > 0 && at < line.size(); at += length, --left) {
    DecodeAt(line.substr(at), length);
  }
  return lineStarts_[position.line] + at;
}

// The line must lie from 0 to lineCount() - 1; it is not checked here, so callers do that first.
std::string_view Document::Line(int line) const {
  const size_t start = lineStarts_[line];
  size_t end = line + 1 < lineCount() ? lineStarts_[line + 1] : text_.size();
  if (end > start && text_[end - 1] == '\n') --end;
  if (end > start && text_[end - 1] == '\r') --end;
  return std::string_view(text_).substr(start, end - start);
}

void Document::Index() {
  ++revision_;
  cp437_.reset();
  // Even an empty text has one line, starting at 0.
  lineStarts_.assign(1, 0);
  astral_ = false;
  const char* const begin = text_.data();
  const char* const end = begin + text_.size();
  for (const char* at = begin; at < end; ++at) {
    const char ch = *at;
    if (static_cast<uint8_t>(ch) >= 0xF0) astral_ = true;
    // In CR LF the LF alone starts the next line: "a\r\nb" has its lines at 0 and 3.
    if (ch == '\n' || (ch == '\r' && (at + 1 == end || at[1] != '\n'))) lineStarts_.push_back(at + 1 - begin);
  }
}

}  // namespace lsp
