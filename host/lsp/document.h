// An open document: the text as the client sent it (UTF-8), changed in
// place by incremental edits, and that text as code page 437 for the
// analysis, one byte for each character (a character the code page lacks
// is "?"). Positions are the client's: a line and a column in UTF-16 code
// units; the analysis counts bytes of the code page 437 text. Lines end in
// CR LF, LF or CR, on both sides alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lsp {

struct Position {
  int line = 0;
  int character = 0;  // UTF-16 code units from the line's start
  bool operator==(const Position&) const = default;
};

struct Range {
  Position start, end;
};

// UTF-8 text as code page 437, a byte for each character.
std::string ToCp437(std::string_view utf8);
// Code page 437 text as UTF-8, each byte as the PC shows it.
std::string FromCp437(std::string_view cp437);

class Document {
 public:
  Document(std::string text, int version);

  int version() const { return version_; }
  // Counts the changes from the start: what was read from the document
  // holds while this stays the same.
  uint64_t revision() const { return revision_; }
  const std::string& text() const { return text_; }
  // The text as code page 437, made again after a change when it is asked for.
  const std::string& cp437() const;
  int lineCount() const { return static_cast<int>(lineStarts_.size()); }

  // Replaces the range by text; false, changing nothing, for a range
  // outside the document or one that ends before it starts. A column past
  // a line's end means its end.
  bool Change(const Range& range, std::string_view text, int version);
  void Replace(std::string text, int version);

  // The character a position points to, counted from the line's start;
  // none for a line outside the document.
  std::optional<size_t> Column(const Position& position) const;
  // The UTF-16 column of the character at column of the line.
  int Utf16Column(int line, size_t column) const;

 private:
  // Where a position lies in text_; none for a line outside the document.
  std::optional<size_t> Offset(const Position& position) const;
  std::string_view Line(int line) const;
  void Index();

  std::string text_;
  int version_ = 0;
  uint64_t revision_ = 0;
  std::vector<size_t> lineStarts_;  // each line's first byte in text_
  bool astral_ = false;             // some character takes two UTF-16 units
  mutable std::optional<std::string> cp437_;
};

}  // namespace lsp
