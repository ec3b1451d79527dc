#include "platform/dos/text.h"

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

// The CRs and LFs of 64 bytes, one bit a byte in memory order.
struct Ends {
  uint64_t crs, lfs;
};

uint64_t BitsOf(const char* bytes, char ch) {
  uint64_t bits = 0;
  for (int at = 0; at < 64; ++at) bits |= uint64_t{bytes[at] == ch} << at;
  return bits;
}

Ends PlainEnds(const char* bytes) { return {BitsOf(bytes, '\r'), BitsOf(bytes, '\n')}; }

#if defined(__SSE2__)
Ends Sse2Ends(const char* bytes) {
  const auto load = [bytes](int part) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part)); };
  const __m128i b0 = load(0), b1 = load(1), b2 = load(2), b3 = load(3);
  const auto bits = [&](char ch) {
    const __m128i to = _mm_set1_epi8(ch);
    const auto part = [&to](__m128i block) {
      return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, to)))};
    };
    return part(b0) | part(b1) << 16 | part(b2) << 32 | part(b3) << 48;
  };
  return {bits('\r'), bits('\n')};
}
#endif

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The first byte from at that is no blank or tab; the line's end stops it
// before end. Eight bytes at a time while there are eight.
const char* SkipBlanks(const char* at, const char* end) {
  constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7F, Blanks = 0x2020202020202020, Tabs = 0x0909090909090909;
  for (; end - at >= 8; at += 8) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    // The high bit of each byte that differs from both (exact, no carries
    // between bytes).
    const auto differs = [](uint64_t bits) { return ((bits & Low7) + Low7) | bits; };
    const uint64_t other = differs(word ^ Blanks) & differs(word ^ Tabs) & ~Low7;
    if (other != 0) return at + std::countr_zero(other) / 8;
  }
  while (at != end && IsBlank(*at)) ++at;
  return at;
}

}  // namespace

size_t TextReader::PassPlainLines(char mark, const FirstBytes& firsts) {
  if (blocks_ == Blocks::Off) return 0;
  const char* const begin = chunk_.data();
  // No line from the one with a Ctrl-Z on is passed.
  const char* const end = ctrlZ_ != nullptr && ctrlZ_ >= begin ? ctrlZ_ : begin + chunk_.size();
  const char* lineStart = begin;  // of the first line not passed yet
  size_t lines = 0;
  uint8_t seen = 0;
  uint64_t crIn = 0;  // a CR as the last byte of the block before
  const char* block = nullptr;
  uint64_t blockEnds = 0;
  for (const char* at = begin; block == nullptr && end - at > 64; at += 64) {
#if defined(__SSE2__)
    const Ends ends = blocks_ == Blocks::Sse2 ? Sse2Ends(at) : PlainEnds(at);
#else
    const Ends ends = PlainEnds(at);
#endif
    const uint64_t lfAfterCr = ends.lfs & (ends.crs << 1 | crIn);
    crIn = ends.crs >> 63;
    // A bit at the last byte of each line's end, its LF or a lone CR; the
    // byte after the block tells whether a CR at its end is alone.
    const uint64_t crAlone = ends.crs & ~(ends.lfs >> 1 | uint64_t{at[64] == '\n'} << 63);
    for (uint64_t lineEnds = ends.lfs | crAlone; lineEnds != 0; lineEnds &= lineEnds - 1) {
      const int offset = std::countr_zero(lineEnds);
      const char* const ended = at + offset;
      const LineEnd kind = (lfAfterCr >> offset & 1) != 0 ? LineEnd::CrLf : *ended == '\n' ? LineEnd::Lf : LineEnd::Cr;
      const char* const last = kind == LineEnd::CrLf ? ended - 1 : ended;  // where the line's end begins
      const char* const first = SkipBlanks(lineStart, end);
      if (first != last) {
        const char* trail = last;
        while (IsBlank(trail[-1])) --trail;
        const char needed = firsts[static_cast<uint8_t>(*first)];
        if (trail[-1] == mark || (needed != 0 && (needed == AnySecond || (first[1] & ~0x20) == needed))) {
          // The line that stops here is read next, its end found from these.
          block = at;
          blockEnds = ends.crs | ends.lfs;
          break;
        }
      }
      ++lines;
      seen |= static_cast<uint8_t>(1u << static_cast<unsigned>(kind));
      lineStart = ended + 1;
    }
  }
  if (lineStart != begin) {
    chunk_ = {lineStart, chunk_.size() - static_cast<size_t>(lineStart - begin)};
    block_ = block;
    blockEnds_ = blockEnds;
    seen_ |= seen;
  }
  return lines;
}

void TextReader::FindCtrlZ() {
  ctrlZ_ = static_cast<const char*>(std::memchr(chunk_.data(), CtrlZ, chunk_.size()));
}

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
  FindCtrlZ();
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
