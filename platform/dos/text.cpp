#include "platform/dos/text.h"

#include <bit>
#include <cstring>

namespace dos {
namespace {

constexpr char CtrlZ = 0x1A;

// Only CR, LF and Ctrl-Z end a line; the first test passes every byte above Ctrl-Z.
bool Ends(char ch) { return static_cast<uint8_t>(ch) <= CtrlZ && (ch == '\r' || ch == '\n' || ch == CtrlZ); }

// The top bit of each of eight bytes that lies below 1Bh: subtracting 1Bh
// from every byte borrows into the top bit of such a byte. The borrow may
// mark a more significant byte as well, so a marked byte is looked at alone.
uint64_t ControlBytes(uint64_t bytes) {
  constexpr uint64_t ones = 0x0101010101010101;
  return (bytes - ones * (CtrlZ + 1)) & ~bytes & ones * 0x80;
}

// Which of the eight bytes, in memory order, is the first one marked.
size_t FirstMarked(uint64_t marks) {
  return static_cast<size_t>(std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                         : std::countl_zero(marks)) / 8;
}

// The bytes before the first CR, LF or Ctrl-Z; all of them when there is
// none. Eight bytes at a time over text without control bytes, which is
// most of it; a tab or a line end is looked at alone.
size_t LineLength(std::string_view bytes) {
  size_t at = 0;
  for (uint64_t word = 0; at + sizeof word <= bytes.size();) {
    std::memcpy(&word, bytes.data() + at, sizeof word);
    const uint64_t marks = ControlBytes(word);
    if (marks == 0) {
      at += sizeof word;
      continue;
    }
    at += FirstMarked(marks);
    if (Ends(bytes[at])) return at;
    ++at;
  }
  while (at < bytes.size() && !Ends(bytes[at])) ++at;
  return at;
}

}  // namespace

bool TextReader::More() {
  if (ended_ || files_ == nullptr) return false;
  const Result<std::string_view> bytes = files_->ReadBuffered(handle_);
  if (!bytes) error_ = bytes.error();
  chunk_ = bytes.value_or({});
  ended_ = chunk_.empty();
  return !ended_;
}

// After a line: chunk_ begins with the CR, LF or Ctrl-Z that ended it.
bool TextReader::TakeEnd(bool started) {
  const char ch = chunk_.front();
  chunk_.remove_prefix(1);
  if (ch == CtrlZ) {
    ended_ = true;
    chunk_ = {};
    return started;
  }
  end_ = LineEnd::Lf;
  if (ch == '\r') {
    end_ = LineEnd::Cr;
    if ((!chunk_.empty() || More()) && chunk_.front() == '\n') {
      chunk_.remove_prefix(1);
      end_ = LineEnd::CrLf;
    }
  }
  return true;
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  end_ = LineEnd::None;
  bool started = false;
  for (;;) {
    if (chunk_.empty() && !More()) return started;
    const size_t length = LineLength(chunk_);
    line.append(chunk_.data(), length);
    started = started || length > 0;
    chunk_.remove_prefix(length);
    if (!chunk_.empty()) return TakeEnd(started);
  }
}

bool TextReader::ReadLine(std::string_view& line) {
  end_ = LineEnd::None;
  if (chunk_.empty() && !More()) {
    line = {};
    return false;
  }
  const size_t length = LineLength(chunk_);
  // The line's end is in this chunk, and a CR that ends it is not the
  // chunk's last byte: nothing more is read before the caller is done.
  if (length + 1 < chunk_.size() || (length + 1 == chunk_.size() && chunk_[length] != '\r')) {
    line = chunk_.substr(0, length);
    chunk_.remove_prefix(length);
    return TakeEnd(length > 0);
  }
  const bool read = ReadLine(buffer_);
  line = buffer_;
  return read;
}

}  // namespace dos
