#include "apps/ide/search.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pc/cp437.h"


namespace ide {
namespace {

// The pattern, folded once, tried at places of a line.
class Matcher {
 public:
  Matcher(std::string_view pattern, const SearchOptions& options) : wholeWords_(options.wholeWords) {
    for (int ch = 0; ch < 256; ++ch) {
      const char byte = static_cast<char>(ch);
      fold_[static_cast<size_t>(ch)] = static_cast<uint8_t>(options.ignoreCase ? pc::UpperChar(byte) : byte);
    }
    for (char ch : pattern) pattern_ += static_cast<char>(Fold(ch));
    for (int ch = 0; ch < 256; ++ch) {
      if (fold_[static_cast<size_t>(ch)] == static_cast<uint8_t>(pattern_.front())) firsts_.push_back(static_cast<char>(ch));
    }
  }

  size_t size() const { return pattern_.size(); }

  // The last place before end where a match may start: a byte that folds
  // to the pattern's first one (a letter in either case), or npos.
  size_t LastCandidate(std::string_view line, size_t end) const {
    if (line.size() >= 16) {
      for (size_t at = end; at > 0;) {
        // Sixteen bytes ending at at, or the line's first sixteen.
        const size_t start = at >= 16 ? at - 16 : 0;
        uint32_t marks = Candidates(line.data() + start) & ((1u << (at - start)) - 1);
        if (marks != 0) return start + 31 - static_cast<size_t>(std::countl_zero(marks));
        at = start;
      }
      return std::string_view::npos;
    }
    for (size_t at = end; at-- > 0;) {
      if (IsFirst(line[at])) return at;
    }
    return std::string_view::npos;
  }
  // The first place at or after from where a match may start, or npos.
  size_t FirstCandidate(std::string_view line, size_t from) const {
    if (line.size() >= 16) {
      for (size_t at = from; at < line.size();) {
        // Sixteen bytes from at, or the line's last sixteen.
        const size_t start = std::min(at, line.size() - 16);
        const uint32_t marks = Candidates(line.data() + start) >> (at - start);
        if (marks != 0) return at + static_cast<size_t>(std::countr_zero(marks));
        at = start + 16;
      }
      return std::string_view::npos;
    }
    for (size_t at = from; at < line.size(); ++at) {
      if (IsFirst(line[at])) return at;
    }
    return std::string_view::npos;
  }

  bool At(std::string_view line, size_t index) const {
    for (size_t i = 0; i < pattern_.size(); ++i) {
      if (Fold(line[index + i]) != static_cast<uint8_t>(pattern_[i])) return false;
    }
    if (!wholeWords_) return true;
    const size_t end = index + pattern_.size();
    const bool wordBefore = index > 0 && IsWordChar(line[index - 1]);
    const bool wordAfter = end < line.size() && IsWordChar(line[end]);
    return !wordBefore && !wordAfter;
  }

 private:
  uint8_t Fold(char ch) const { return fold_[static_cast<uint8_t>(ch)]; }

  std::array<uint8_t, 256> fold_{};
  std::string pattern_;
  bool IsFirst(char ch) const { return Fold(ch) == static_cast<uint8_t>(pattern_.front()); }

  // A bit for each of sixteen bytes that folds to the pattern's first byte:
  // where the machine compares sixteen bytes at once and the first byte
  // has at most two forms, all at once.
  uint32_t Candidates(const char* bytes) const {
#if defined(__SSE2__)
    if (firsts_.size() <= 2) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
      const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(firsts_.front())),
                                         _mm_cmpeq_epi8(block, _mm_set1_epi8(firsts_.back())));
      return static_cast<uint32_t>(_mm_movemask_epi8(found));
    }
#endif
    uint32_t marks = 0;
    for (int i = 0; i < 16; ++i) marks |= uint32_t{IsFirst(bytes[i])} << i;
    return marks;
  }

  std::string firsts_;  // the bytes that fold to the pattern's first
  bool wholeWords_;
};

std::optional<Position> FindForward(const TextBuffer& text, const Matcher& matcher, Position from) {
  for (size_t number = from.line; number < text.lineCount(); ++number) {
    const std::string_view line = text.line(number).text;
    if (line.size() < matcher.size()) continue;
    const size_t last = line.size() - matcher.size();
    for (size_t index = matcher.FirstCandidate(line, number == from.line ? from.index : 0); index <= last;
         index = matcher.FirstCandidate(line, index + 1)) {
      if (matcher.At(line, index)) return Position{number, index};
    }
  }
  return std::nullopt;
}

std::optional<Position> FindBackward(const TextBuffer& text, const Matcher& matcher, Position from) {
  for (size_t number = from.line + 1; number-- > 0;) {
    const std::string_view line = text.line(number).text;
    if (line.size() < matcher.size()) continue;
    size_t after = line.size() - matcher.size() + 1;  // one past the last start to try
    if (number == from.line) after = std::min(after, from.index);
    for (size_t index = matcher.LastCandidate(line, after); index != std::string_view::npos;
         index = matcher.LastCandidate(line, index)) {
      if (matcher.At(line, index)) return Position{number, index};
    }
  }
  return std::nullopt;
}

}  // namespace

bool IsSearchOption(char letter) { return std::string_view("UWBG").find(pc::AsciiUpperChar(letter)) != std::string_view::npos; }

SearchOptions ParseSearchOptions(std::string_view letters) {
  SearchOptions options;
  for (char letter : letters) {
    switch (pc::AsciiUpperChar(letter)) {
      case 'U': options.ignoreCase = true; break;
      case 'W': options.wholeWords = true; break;
      case 'B': options.backward = true; break;
      case 'G': options.wholeFile = true; break;
      default: break;
    }
  }
  return options;
}

std::string OptionLetters(const SearchOptions& options) {
  std::string letters;
  if (options.ignoreCase) letters += 'U';
  if (options.wholeWords) letters += 'W';
  if (options.backward) letters += 'B';
  if (options.wholeFile) letters += 'G';
  return letters;
}

std::optional<Position> Find(const TextBuffer& text, std::string_view pattern, const SearchOptions& options,
                             Position from) {
  if (pattern.empty()) return std::nullopt;
  const Matcher matcher(pattern, options);
  if (options.wholeFile) {
    const size_t last = text.lineCount() - 1;
    from = options.backward ? Position{last, text.line(last).text.size()} : Position{};
  }
  from = text.Clamp(from);
  return options.backward ? FindBackward(text, matcher, from) : FindForward(text, matcher, from);
}

}  // namespace ide
