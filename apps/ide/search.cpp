#include "apps/ide/search.h"

#include <algorithm>
#include <array>
#include <cstring>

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
  // to the pattern's first one (a letter in either case, looked for with
  // memrchr), or npos.
  size_t LastCandidate(std::string_view line, size_t end) const {
    size_t found = std::string_view::npos;
    for (const char first : firsts_) {
      const size_t start = found == std::string_view::npos ? 0 : found + 1;
      if (start >= end) continue;
      if (const void* at = memrchr(line.data() + start, first, end - start)) {
        found = static_cast<size_t>(static_cast<const char*>(at) - line.data());
      }
    }
    return found;
  }
  // The first place at or after from where a match may start, or npos.
  size_t FirstCandidate(std::string_view line, size_t from) const {
    size_t found = std::string_view::npos;
    for (const char first : firsts_) {
      const size_t end = std::min(found, line.size());
      if (from >= end) continue;
      if (const void* at = memchr(line.data() + from, first, end - from)) {
        found = static_cast<size_t>(static_cast<const char*>(at) - line.data());
      }
    }
    return found;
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
