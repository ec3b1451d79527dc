// DOS text read a line at a time through a handle's read-ahead, or from
// text in memory. Lines end in CR LF, and also in a lone LF or CR as files
// of other systems have them; a Ctrl-Z ends the text.
#pragma once

#include <array>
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
  explicit TextReader(std::string_view text) : chunk_(text) { FindCtrlZ(); }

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
  // For each byte that may begin a line that matters after its blanks and
  // tabs, the second byte it needs with bit 5 clear (in upper case),
  // AnySecond, or 0 for a byte that begins no line that matters.
  static constexpr char AnySecond = 1;
  using FirstBytes = std::array<char, 256>;
  // Passes over whole lines, ending in CR LF, LF or a lone CR within what
  // was read ahead, that cannot matter to a reader who wants only the lines
  // firsts lets begin and those whose last byte before blanks and tabs is
  // mark. Answers how many it passed; stops at a line that may matter, a
  // Ctrl-Z, or the last 64 bytes read ahead. 64 bytes at a time: bit masks
  // of line ends, blanks and marks give every line's first byte and the
  // line ends after a mark at once.
  size_t PassPlainLines(char mark, const FirstBytes& firsts);
  // How PassPlainLines finds its bit masks: 32 or 16 bytes at a time where
  // the processor can (the best it has is the default), or byte by byte;
  // Off passes no line. A choice the processor lacks takes the next one.
  enum class Blocks : uint8_t { Avx2, Sse2, Plain, Off };
  void Use(Blocks blocks) { blocks_ = blocks == Blocks::Avx2 ? Best() : blocks; }
  // How the line just read ended; None for a last line without an end.
  LineEnd lineEnd() const { return end_; }
  // Whether a line read so far ended so.
  bool Saw(LineEnd end) const { return (seen_ & (1u << static_cast<unsigned>(end))) != 0; }
  // Whether a Ctrl-Z ended the text (rather than the end of the file).
  bool endedAtCtrlZ() const { return endedAtCtrlZ_; }
  DosError error() const { return error_; }

 private:
  bool ReadLineAhead(std::string_view& line);
  static uint64_t BlockEnds(const char* bytes);
  static Blocks Best();

  void Ended(LineEnd end) {
    end_ = end;
    seen_ |= static_cast<uint8_t>(1u << static_cast<unsigned>(end));
  }
  bool More();
  void FindCtrlZ();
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
  const char* ctrlZ_ = nullptr;  // the first in chunk_'s storage, if any
  bool ended_ = false;
  bool endedAtCtrlZ_ = false;
  LineEnd end_ = LineEnd::None;
  uint8_t seen_ = 0;  // a bit for each kind of line end
  Blocks blocks_ = Best();
  DosError error_ = DosError::None;
};

}  // namespace dos
