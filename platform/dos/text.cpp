#include "platform/dos/text.h"

#include <bit>
#include <cstring>

namespace dos {
namespace {

constexpr char CtrlZ = 0x1A;

// Only CR, LF and Ctrl-Z end a line; the first test passes every byte above Ctrl-Z.
bool Ends(char ch) { return static_cast<uint8_t>(ch) <= CtrlZ && (ch == '\r' || ch == '\n' || ch == CtrlZ); }

// The top bit of each of eight bytes that lies below 1Bh: subtracting 1Bh
// from every byte borrows into the top bit of such a byte. A borrow may also
// mark bytes more significant than a marked one, never the first one.
uint64_t ControlBytes(uint64_t bytes) {
  constexpr uint64_t ones = 0x0101010101010101;
  return (bytes - ones * (CtrlZ + 1)) & ~bytes & ones * 0x80;
}

// Which of the eight bytes, in memory order, is the first one marked.
size_t FirstMarked(uint64_t marks) {
  return static_cast<size_t>(std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                         : std::countl_zero(marks)) / 8;
}

}  // namespace

bool TextReader::More() {
  if (ended_) return false;
  const Result<std::string_view> bytes = files_.ReadBuffered(handle_);
  if (!bytes) error_ = bytes.error();
  chunk_ = bytes.value_or({});
  at_ = 0;
  ended_ = chunk_.empty();
  return !ended_;
}

size_t TextReader::EndOfLine() const {
  const char* const bytes = chunk_.data();
  const size_t size = chunk_.size();
  size_t at = at_;
  // Eight bytes at a time, stopping only at control bytes: the line ends,
  // tabs, and whatever the borrow marks beyond them, each looked at alone.
  for (uint64_t word = 0; at + sizeof word <= size;) {
    std::memcpy(&word, bytes + at, sizeof word);
    const uint64_t marks = ControlBytes(word);
    if (marks == 0) {
      at += sizeof word;
      continue;
    }
    at += FirstMarked(marks);
    if (Ends(bytes[at])) return at;
    ++at;
  }
  for (; at < size; ++at) {
    if (Ends(bytes[at])) return at;
  }
  return size;
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  end_ = LineEnd::None;
  bool started = false;
  for (;;) {
    if (at_ == chunk_.size() && !More()) return started;
    const size_t end = EndOfLine();
    line.append(chunk_.data() + at_, end - at_);
    started = started || end > at_;
    at_ = end;
    if (at_ == chunk_.size()) continue;
    const char ch = chunk_[at_++];
    if (ch == CtrlZ) {
      ended_ = true;
      chunk_ = {};
      at_ = 0;
      return started;
    }
    end_ = LineEnd::Lf;
    if (ch == '\r') {
      end_ = LineEnd::Cr;
      if ((at_ < chunk_.size() || More()) && chunk_[at_] == '\n') {
        ++at_;
        end_ = LineEnd::CrLf;
      }
    }
    return true;
  }
}

}  // namespace dos
