// DOS text read a line at a time through a handle's read-ahead, or from
// text in memory. Lines end in CR LF, and also in a lone LF or CR as files
// of other systems have them; a Ctrl-Z ends the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/errors.h"
#include "platform/dos/files.h"

namespace dos {

enum class LineEnd : uint8_t { None, CrLf, Lf, Cr };

class TextReader {
 public:
  TextReader(Files& files, Handle handle) : files_(&files), handle_(handle) {}
  explicit TextReader(std::string_view text) : chunk_(text) {}

  // The next line without its end into line, whose storage is reused;
  // false at the end of the text or after a read error.
  bool ReadLine(std::string& line);
  // The same, without a copy where the line lies within what was read
  // ahead: the view holds until the next call.
  bool ReadLine(std::string_view& line);
  // How the line just read ended; None for a last line without an end.
  LineEnd lineEnd() const { return end_; }
  DosError error() const { return error_; }

 private:
  bool More();
  bool TakeEnd(bool started);

  Files* files_ = nullptr;  // none for text in memory
  Handle handle_ = 0;
  std::string buffer_;      // a line that spans two reads
  std::string_view chunk_;
  bool ended_ = false;
  LineEnd end_ = LineEnd::None;
  DosError error_ = DosError::None;
};

}  // namespace dos
