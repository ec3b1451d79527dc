// DOS text read a line at a time through a handle's read-ahead, or from
// text in memory. Lines end in CR LF, and also in a lone LF or CR as files
// of other systems have them; a Ctrl-Z ends the text.
#pragma once

#include <bit>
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
  bool ReadLine(std::string_view& line) {
    // Most lines end in CR LF, or LF alone, well within what was read ahead.
    if (!chunk_.empty()) {
      const uintptr_t offset = reinterpret_cast<uintptr_t>(chunk_.data()) - reinterpret_cast<uintptr_t>(block_);
      const uint64_t ahead = offset < 64 ? blockEnds_ >> offset : 0;
      const size_t length = ahead != 0 ? static_cast<size_t>(std::countr_zero(ahead)) : LineLength();
      const char* const end = chunk_.data() + length;
      if (length + 1 < chunk_.size() && (end[0] == '\n' || (end[0] == '\r' && end[1] == '\n'))) {
        const size_t taken = end[0] == '\n' ? 1 : 2;
        line = {chunk_.data(), length};
        chunk_ = {end + taken, chunk_.size() - length - taken};
        Ended(taken == 2 ? LineEnd::CrLf : LineEnd::Lf);
        return true;
      }
    }
    return ReadLineAhead(line);
  }
  // Reads lines as ReadLine does until wanted(line) answers true, which
  // leaves that line read; quicker than ReadLine a line at a time over the
  // lines passed over. False at the end of the text or after a read error.
  template <typename Wanted>
  bool ReadLineWhere(std::string_view& line, Wanted&& wanted) {
    for (;;) {
      if (!chunk_.empty() && PassLines(line, wanted)) return true;
      if (!ReadLine(line)) return false;
      if (wanted(line)) return true;
    }
  }
  // How the line just read ended; None for a last line without an end.
  LineEnd lineEnd() const { return end_; }
  // Whether a line read so far ended so.
  bool Saw(LineEnd end) const { return (seen_ & (1u << static_cast<unsigned>(end))) != 0; }
  DosError error() const { return error_; }

 private:
  bool ReadLineAhead(std::string_view& line);
  static uint64_t BlockEnds(const char* bytes);

  // Lines that end in CR LF or LF before the last 64 bytes read ahead, with
  // what is known of the line ends kept in locals: true when one is wanted.
  // Otherwise chunk_ is left at the first line that is not such a line.
  template <typename Wanted>
  bool PassLines(std::string_view& line, Wanted& wanted) {
    const char* at = chunk_.data();
    const char* const end = at + chunk_.size();
    const char* block = block_;
    uint64_t ends = blockEnds_;
    bool taken = false;
    for (;;) {
      const uintptr_t offset = reinterpret_cast<uintptr_t>(at) - reinterpret_cast<uintptr_t>(block);
      const char* stop = nullptr;
      if (offset < 64 && (ends >> offset) != 0) {
        stop = at + std::countr_zero(ends >> offset);
      } else {
        for (const char* from = offset < 64 ? block + 64 : at; stop == nullptr && end - from >= 64; from += 64) {
          block = from;
          ends = BlockEnds(from);
          if (ends != 0) stop = block + std::countr_zero(ends);
        }
      }
      if (stop == nullptr || end - stop < 2) break;
      const size_t endLength = stop[0] == '\r' ? (stop[1] == '\n' ? 2 : 0) : stop[0] == '\n' ? 1 : 0;
      if (endLength == 0) break;  // a CR alone or a Ctrl-Z
      const std::string_view found(at, static_cast<size_t>(stop - at));
      at = stop + endLength;
      Ended(endLength == 2 ? LineEnd::CrLf : LineEnd::Lf);
      if (wanted(found)) {
        line = found;
        taken = true;
        break;
      }
    }
    chunk_ = {at, static_cast<size_t>(end - at)};
    block_ = block;
    blockEnds_ = ends;
    return taken;
  }
  void Ended(LineEnd end) {
    end_ = end;
    seen_ |= static_cast<uint8_t>(1u << static_cast<unsigned>(end));
  }
  bool More();
  bool TakeEnd(bool started);
  size_t LineLength();
  void Look(const char* at, const char* end);

  Files* files_ = nullptr;  // none for text in memory
  Handle handle_ = 0;
  std::string buffer_;      // a line that spans two reads
  std::string_view chunk_;
  // Line ends (CR, LF, Ctrl-Z) of 64 bytes of chunk_'s storage from block_,
  // one bit a byte; none once chunk_ holds other bytes.
  const char* block_ = nullptr;
  uint64_t blockEnds_ = 0;
  bool ended_ = false;
  LineEnd end_ = LineEnd::None;
  uint8_t seen_ = 0;  // a bit for each kind of line end
  DosError error_ = DosError::None;
};

}  // namespace dos
