#include "platform/dos/text_reader.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dos {
namespace {

constexpr char CtrlZ = 0x1A;

// One bit for each of 64 bytes, in memory order, that is a CR, LF or
// Ctrl-Z: sixteen bytes at a time where the machine compares them so. LF
// (0Ah) and Ctrl-Z (1Ah) are the two bytes that are 1Ah with bit 4 set.
uint64_t LineEnds(const char* bytes) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), bit4 = _mm_set1_epi8(0x10), lfOrEof = _mm_set1_epi8(CtrlZ);
  const auto ends = [&](int part) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(_mm_or_si128(block, bit4), lfOrEof));
    return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(found))};
  };
  return ends(0) | ends(1) << 16 | ends(2) << 32 | ends(3) << 48;
#else
  uint64_t ends = 0;
  for (int at = 0; at < 64; ++at) {
    const char ch = bytes[at];
    ends |= uint64_t{ch == '\r' || ch == '\n' || ch == CtrlZ} << at;
  }
  return ends;
#endif
}

}  // namespace

uint64_t TextReader::BlockEnds(const char* bytes) { return LineEnds(bytes); }

// The bytes of chunk_ before the first CR, LF or Ctrl-Z; all of them when
// there is none. The line ends of 64 bytes at a time are kept, so that the
// next line starts its search in them.
size_t TextReader::LineLength() {
  const char* const begin = chunk_.data();
  const char* const end = begin + chunk_.size();
  if (reinterpret_cast<uintptr_t>(begin) - reinterpret_cast<uintptr_t>(block_) >= 64) Look(begin, end);
  uint64_t ahead = blockEnds_ & (~uint64_t{0} << (begin - block_));
  while (ahead == 0) {
    if (block_ + 64 >= end) return chunk_.size();
    Look(block_ + 64, end);
    ahead = blockEnds_;
  }
  return static_cast<size_t>(block_ + std::countr_zero(ahead) - begin);
}

// The line ends of the 64 bytes from at; those past end, the read-ahead's
// own, count as none.
void TextReader::Look(const char* at, const char* end) {
  block_ = at;
  if (end - at >= 64) {
    blockEnds_ = LineEnds(at);
    return;
  }
  char last[64] = {};
  std::memcpy(last, at, static_cast<size_t>(end - at));
  blockEnds_ = LineEnds(last);
}

bool TextReader::More() {
  if (ended_ || files_ == nullptr) return false;
  const Result<std::string_view> bytes = files_->ReadBuffered(handle_);
  if (!bytes) error_ = bytes.error();
  chunk_ = bytes.value_or({});
  block_ = nullptr;
  blockEnds_ = 0;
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
  LineEnd end = LineEnd::Lf;
  if (ch == '\r') {
    end = LineEnd::Cr;
    if ((!chunk_.empty() || More()) && chunk_.front() == '\n') {
      chunk_.remove_prefix(1);
      end = LineEnd::CrLf;
    }
  }
  Ended(end);
  return true;
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  end_ = LineEnd::None;
  bool started = false;
  for (;;) {
    if (chunk_.empty() && !More()) return started;
    const size_t length = LineLength();
    line.append(chunk_.data(), length);
    started = started || length > 0;
    chunk_.remove_prefix(length);
    if (!chunk_.empty()) return TakeEnd(started);
  }
}

bool TextReader::ReadLineAhead(std::string_view& line) {
  end_ = LineEnd::None;
  if (chunk_.empty() && !More()) {
    line = {};
    return false;
  }
  const size_t length = LineLength();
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
