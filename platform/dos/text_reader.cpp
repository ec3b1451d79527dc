#include "platform/dos/text_reader.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <cpuid.h>
#include <immintrin.h>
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

// CRs, LFs, blanks and tabs, and marks of 64 bytes, one bit a byte in
// memory order; the bytes hold no Ctrl-Z.
struct Masks {
  uint64_t crs, lfs, blanks, marks;
};

uint64_t BitsOf(const char* bytes, auto&& is) {
  uint64_t bits = 0;
  for (int at = 0; at < 64; ++at) bits |= uint64_t{is(bytes[at])} << at;
  return bits;
}

Masks PlainMasks(const char* bytes, char mark) {
  return {BitsOf(bytes, [](char ch) { return ch == '\r'; }), BitsOf(bytes, [](char ch) { return ch == '\n'; }),
          BitsOf(bytes, [](char ch) { return ch == ' ' || ch == '\t'; }),
          BitsOf(bytes, [mark](char ch) { return ch == mark; })};
}

#if defined(__SSE2__)
// Sixteen bytes at a time; marks are rare, so they are looked for in all
// 64 bytes at once before their mask is made.
Masks Sse2Masks(const char* bytes, char mark) {
  const auto load = [bytes](int part) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * part)); };
  const __m128i b0 = load(0), b1 = load(1), b2 = load(2), b3 = load(3);
  const auto bits = [](__m128i f0, __m128i f1, __m128i f2, __m128i f3) {
    const auto part = [](__m128i found) { return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(found))}; };
    return part(f0) | part(f1) << 16 | part(f2) << 32 | part(f3) << 48;
  };
  const auto equal = [&](char ch) {
    const __m128i to = _mm_set1_epi8(ch);
    return bits(_mm_cmpeq_epi8(b0, to), _mm_cmpeq_epi8(b1, to), _mm_cmpeq_epi8(b2, to), _mm_cmpeq_epi8(b3, to));
  };
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t'), marked = _mm_set1_epi8(mark);
  const auto blanks = [&](__m128i part) { return _mm_or_si128(_mm_cmpeq_epi8(part, blank), _mm_cmpeq_epi8(part, tab)); };
  const __m128i marks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(b0, marked), _mm_cmpeq_epi8(b1, marked)),
                                     _mm_or_si128(_mm_cmpeq_epi8(b2, marked), _mm_cmpeq_epi8(b3, marked)));
  return {equal('\r'), equal('\n'), bits(blanks(b0), blanks(b1), blanks(b2), blanks(b3)),
          _mm_movemask_epi8(marks) != 0 ? equal(mark) : 0};
}
#endif

#if defined(__x86_64__)
#define KORVEX_AVX2 __attribute__((target("avx2,bmi,bmi2,popcnt,lzcnt")))
// Thirty-two bytes at a time, where the processor has AVX2.
KORVEX_AVX2 uint64_t Avx2Bits(__m256i low, __m256i high) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(low))} |
         uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

KORVEX_AVX2 uint64_t Avx2Equal(__m256i low, __m256i high, char ch) {
  const __m256i to = _mm256_set1_epi8(ch);
  return Avx2Bits(_mm256_cmpeq_epi8(low, to), _mm256_cmpeq_epi8(high, to));
}

KORVEX_AVX2 __m256i Avx2Blanks(__m256i bytes) {
  return _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(' ')), _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\t')));
}

KORVEX_AVX2 Masks Avx2Masks(const char* bytes, char mark) {
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
  return {Avx2Equal(low, high, '\r'), Avx2Equal(low, high, '\n'), Avx2Bits(Avx2Blanks(low), Avx2Blanks(high)),
          Avx2Equal(low, high, mark)};
}
#endif

// What PassBlocks carries from one block to the next.
struct Carried {
  const char* lineStart;  // of the first line not passed yet
  size_t lines = 0;
  uint64_t crLfs = 0, lfsAlone = 0, crsAlone = 0;  // of the lines passed
  const char* block = nullptr;  // where a line that may matter was found
  uint64_t blockEnds = 0;
};

// The lines that cannot matter from begin, a line's start, to the last 64
// bytes before end: blocks of 64 bytes whose masks come from masksOf.
template <typename MasksOf>
[[gnu::always_inline]] inline Carried PassBlocks(const char* begin, const char* end, char mark,
                                                 const TextReader::FirstBytes& firsts, MasksOf&& masksOf) {
  Carried carried{begin};
  // A line's indentation or the blanks after a mark that reach the block's
  // end, and a CR as its last byte.
  uint64_t startIn = 1, markIn = 0, crIn = 0;
  for (const char* at = begin; end - at > 64; at += 64) {
    const Masks m = masksOf(at, mark);
    const uint64_t lfAfterCr = m.lfs & (m.crs << 1 | crIn);
    // One bit for each line that ends here: at its LF, or at a lone CR;
    // the byte after the block tells whether a CR at its end is alone.
    const uint64_t crAlone = m.crs & ~(m.lfs >> 1 | uint64_t{at[64] == '\n'} << 63);
    const uint64_t lineEnds = m.lfs | crAlone;
    const uint64_t ends = m.crs | m.lfs;
    crIn = m.crs >> 63;
    // Adding a line's start to the blanks from it carries up to its first
    // other byte, which is its end when the line is blank; the same from
    // the byte after each mark finds the line ends that follow a mark.
    const uint64_t firstBytes = m.blanks + (lineEnds << 1 | startIn);
    startIn = uint64_t{firstBytes < m.blanks} | lineEnds >> 63;
    uint64_t stops = 0;
    if ((m.marks | markIn) != 0) {
      const uint64_t nextToMarks = m.blanks + (m.marks << 1 | markIn);
      markIn = uint64_t{nextToMarks < m.blanks} | m.marks >> 63;
      stops = nextToMarks & ~m.blanks & ends;
    }
    const uint64_t before = stops != 0 ? (stops & -stops) - 1 : ~uint64_t{0};
    for (uint64_t first = firstBytes & ~m.blanks & ~ends & before; first != 0; first &= first - 1) {
      const int offset = std::countr_zero(first);
      const char* const byte = at + offset;
      const char needed = firsts[static_cast<uint8_t>(byte[0])];
      if (needed != 0 && (needed == TextReader::AnySecond || (byte[1] & ~0x20) == needed)) {
        stops |= uint64_t{1} << offset;
        break;
      }
    }
    uint64_t passed = lineEnds;
    if (stops != 0) {
      passed &= (stops & -stops) - 1;
      const uint64_t kept = passed != 0 ? ~uint64_t{0} >> std::countl_zero(passed) : 0;
      carried.crLfs |= lfAfterCr & kept;
      carried.lfsAlone |= m.lfs & ~lfAfterCr & kept;
      carried.crsAlone |= crAlone & kept;
    } else {
      carried.crLfs |= lfAfterCr;
      carried.lfsAlone |= m.lfs & ~lfAfterCr;
      carried.crsAlone |= crAlone;
    }
    if (passed != 0) {
      carried.lines += static_cast<size_t>(std::popcount(passed));
      carried.lineStart = at + 64 - std::countl_zero(passed);
    }
    if (stops != 0) {
      // The line that stops here is read next, its end found from these.
      carried.block = at;
      carried.blockEnds = ends;
      break;
    }
  }
  return carried;
}

#if defined(__x86_64__)
KORVEX_AVX2 Carried PassBlocksAvx2(const char* begin, const char* end, char mark, const TextReader::FirstBytes& firsts) {
  return PassBlocks(begin, end, mark, firsts, Avx2Masks);
}

// AVX2 with the processor's and the system's support for its registers,
// and the bit instructions that go with it (BMI1, BMI2, POPCNT, LZCNT).
bool HasAvx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ecx & bit_POPCNT) == 0 || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return false;
  unsigned xcr0 = 0, xcr0High = 0;
  asm("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
  if ((xcr0 & 6) != 6) return false;  // the system saves SSE and AVX registers
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ebx & bit_AVX2) == 0 || (ebx & bit_BMI) == 0 || (ebx & bit_BMI2) == 0) return false;
  return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_LZCNT) != 0;
}
#endif

}  // namespace

TextReader::Blocks TextReader::Best() {
#if defined(__x86_64__)
  static const bool avx2 = HasAvx2();
  if (avx2) return Blocks::Avx2;
#endif
#if defined(__SSE2__)
  return Blocks::Sse2;
#else
  return Blocks::Plain;
#endif
}

size_t TextReader::PassPlainLines(char mark, const FirstBytes& firsts) {
  const char* const begin = chunk_.data();
  // No line from the one with a Ctrl-Z on is passed.
  const char* end = begin + chunk_.size();
  if (ctrlZ_ != nullptr && ctrlZ_ >= begin && ctrlZ_ < end) end = ctrlZ_;
  Carried carried{begin};
  switch (blocks_) {
    case Blocks::Avx2:
#if defined(__x86_64__)
      carried = PassBlocksAvx2(begin, end, mark, firsts);
      break;
#endif
    case Blocks::Sse2:
#if defined(__SSE2__)
      carried = PassBlocks(begin, end, mark, firsts, Sse2Masks);
      break;
#endif
    case Blocks::Plain:
      carried = PassBlocks(begin, end, mark, firsts, PlainMasks);
      break;
    case Blocks::Off:
      break;
  }
  if (carried.lineStart != begin) {
    chunk_ = {carried.lineStart, chunk_.size() - static_cast<size_t>(carried.lineStart - begin)};
    block_ = carried.block;
    blockEnds_ = carried.blockEnds;
    if (carried.crLfs != 0) Ended(LineEnd::CrLf);
    if (carried.lfsAlone != 0) Ended(LineEnd::Lf);
    if (carried.crsAlone != 0) Ended(LineEnd::Cr);
  }
  return carried.lines;
}

void TextReader::FindCtrlZ() {
  ctrlZ_ = chunk_.empty() ? nullptr : static_cast<const char*>(std::memchr(chunk_.data(), CtrlZ, chunk_.size()));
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
    endedAtCtrlZ_ = true;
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
