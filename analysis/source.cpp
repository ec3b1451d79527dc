#include "analysis/source.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/names.h"
#include "platform/pc/cp437.h"

namespace analysis {
namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The first byte from at that is no blank or tab, or last. Sixteen bytes
// at a time while the line has them, where the machine compares them so:
// most lines are indented.
const char* SkipBlanks(const char* at, const char* last) {
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' '), tab = _mm_set1_epi8('\t');
  for (; last - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const int blanks = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, blank), _mm_cmpeq_epi8(bytes, tab)));
    if (blanks != 0xFFFF) return at + std::countr_zero(static_cast<uint16_t>(~blanks));
  }
#endif
  while (at != last && IsBlank(*at)) ++at;
  return at;
}

// Tabs become blanks, blanks go from both ends and exactly one is appended:
// every prepared line ends in a blank. Works in the line's own storage.
std::string_view Prepare(std::string& line) {
  char* const end = line.data() + line.size();
  for (char* at = line.data(); (at = static_cast<char*>(std::memchr(at, '\t', end - at))) != nullptr; ++at) *at = ' ';
  const std::string_view kept = pc::Trim(line);
  const size_t first = kept.empty() ? 0 : kept.data() - line.data();
  line.resize(first + kept.size());
  line += ' ';
  return std::string_view(line).substr(first);
}

// Whether a trimmed line can declare something or name an include file by
// its first two characters: a declaration's word and $INCLUDE begin so,
// most statements (FOR, DO, DIM, SELECT) do not; for QuickBASIC's
// metacommand also a comment, and END when the ends are read. For each
// first character, the second in upper case that it needs, AnySecond, or 0
// when no line beginning with it matters.
constexpr char AnySecond = dos::TextReader::AnySecond;
using SecondNeeded = dos::TextReader::FirstBytes;

// Lets lines matter that begin with first, in either letter case, and
// second; two words with one first letter let any second one matter.
constexpr void Need(SecondNeeded& needed, char first, char second) {
  for (const char ch : {first, pc::AsciiLowerChar(first)}) {
    char& slot = needed[static_cast<uint8_t>(ch)];
    slot = slot == 0 || slot == second ? second : AnySecond;
  }
}

// With the ends read, also the statements after a colon that begin with
// END: a line's last statement may end a procedure.
constexpr dos::TextReader::Matters MattersFor(Dialect dialect, bool ends) {
  dos::TextReader::Matters matters{.mark = '_'};
  for (const DeclarationKind& kind : DeclarationKinds) Need(matters.firsts, kind.word[0], kind.word[1]);
  Need(matters.firsts, '$', 'I');
  if (dialect == Dialect::Qb) {
    Need(matters.firsts, '\'', AnySecond);
    Need(matters.firsts, 'R', 'E');
  }
  if (ends) {
    Need(matters.firsts, 'E', 'N');
    matters.joint = ':';
    Need(matters.afterJoint, 'E', 'N');
  }
  return matters;
}

constexpr dos::TextReader::Matters PbMatters = MattersFor(Dialect::Pb, false);
constexpr dos::TextReader::Matters QbMatters = MattersFor(Dialect::Qb, false);
constexpr dos::TextReader::Matters PbEndsMatters = MattersFor(Dialect::Pb, true);
constexpr dos::TextReader::Matters QbEndsMatters = MattersFor(Dialect::Qb, true);

bool MayMatter(const char* text, size_t size, const SecondNeeded& seconds) {
  const char needed = seconds[static_cast<uint8_t>(text[0])];
  return needed != 0 && size >= 2 && (needed == AnySecond || (text[1] & ~0x20) == needed);
}

// Whether a colon in the bytes is followed by END after blanks, in any
// letter case: whether a statement after a colon may end a procedure.
bool MayEndAfterColon(const char* at, const char* last) {
  while ((at = static_cast<const char*>(std::memchr(at, ':', static_cast<size_t>(last - at)))) != nullptr) {
    at = SkipBlanks(at + 1, last);
    if (last - at >= 3 && (at[0] | 0x20) == 'e' && (at[1] | 0x20) == 'n' && (at[2] | 0x20) == 'd') return true;
  }
  return false;
}

// Where the name starts in a prepared line, after its kind's word and the
// blank after it, or 0 for a line that declares nothing.
size_t NameStart(std::string_view text, ItemKind& kind) {
  for (const DeclarationKind& declaration : DeclarationKinds) {
    const size_t start = declaration.word.size() + 1;
    if (!pc::UpperStartsWith(text, declaration.word) || text.size() < start || text[start - 1] != ' ' ||
        !pc::UpperStartsWith(text.substr(start), declaration.namePrefix)) {
      continue;
    }
    // FUNCTION = x assigns the function's result: "FUNCTION=" once the blanks are gone.
    if (declaration.assignsWithWord) {
      const size_t next = text.find_first_not_of(' ', start);
      if (next != std::string_view::npos && text[next] == '=') return 0;
    }
    kind = declaration.kind;
    return start;
  }
  return 0;
}

// The text between the first quote after at and the next one; npos when
// there is no such pair.
size_t Quoted(std::string_view text, size_t at, char quote, std::string_view& name) {
  const size_t open = text.find(quote, at);
  if (open == std::string_view::npos) return open;
  const size_t close = text.find(quote, open + 1);
  if (close == std::string_view::npos) return close;
  name = text.substr(open + 1, close - open - 1);
  return open + 1;
}

// QuickBASIC's include metacommand: a comment, "'" or "REM ", whose text
// begins with "$INCLUDE:", then the name in single quotes. Answers where in
// text the name starts, or npos.
size_t MetaInclude(std::string_view text, std::string_view& name) {
  size_t at = text.front() == '\'' ? 1 : pc::UpperStartsWith(text, "REM ") ? 4 : std::string_view::npos;
  if (at == std::string_view::npos) return at;
  at = text.find_first_not_of(' ', at);
  if (at == std::string_view::npos || !pc::UpperStartsWith(text.substr(at), "$INCLUDE:")) return std::string_view::npos;
  return Quoted(text, at + 9, '\'', name);
}

// The word after END that ends a declaration (END SUB, END FUNCTION, END
// DEF), a view into text; empty for any other line.
std::string_view EndKeyword(std::string_view text) {
  const size_t at = text.find_first_not_of(' ', 4);
  if (!pc::UpperStartsWith(text, "END ") || at == std::string_view::npos) return {};
  const std::string_view rest = text.substr(at);
  for (const DeclarationKind& kind : DeclarationKinds) {
    const size_t size = kind.word.size();
    if (pc::UpperStartsWith(rest, kind.word) && rest.size() > size && rest[size] == ' ') return rest.substr(0, size);
  }
  return {};
}

// The name as the text after the keyword gives it without a letter to
// start a run: up to the first "(" after the keyword, or else up to the
// blank after its first word; the blanks before it (two after the
// keyword, or tabs) are not its end. A bare "SUB " has no name at all.
DeclaredName NameUpToBracket(std::string_view text, DeclaredName declared) {
  declared.bracket = text.find('(', declared.start);
  const size_t word = text.find_first_not_of(' ', declared.start);
  const size_t end = declared.bracketed() ? declared.bracket
                                          : std::min(word == std::string_view::npos ? text.size() : text.find(' ', word),
                                                     text.size());
  const std::string_view name = pc::Trim(text.substr(declared.start, end - declared.start));
  if (!name.empty()) declared.start = static_cast<size_t>(name.data() - text.data());
  declared.length = name.size();
  return declared;
}

bool IsComment(std::string_view text) { return text.front() == '\'' || pc::UpperStartsWith(text, "REM "); }

// The word after the first END that follows a colon, outside strings and
// comments, and ends a declaration; empty when none does.
std::string_view EndAfterColon(std::string_view text) {
  bool quoted = false;
  for (size_t at = 0; at < text.size(); ++at) {
    const char ch = text[at];
    if (ch == '"') quoted = !quoted;
    if (quoted || ch != ':') {
      if (!quoted && ch == '\'') return {};
      continue;
    }
    const size_t next = text.find_first_not_of(' ', at + 1);
    if (next == std::string_view::npos || IsComment(text.substr(next))) return {};
    if (const std::string_view keyword = EndKeyword(text.substr(next)); !keyword.empty()) return keyword;
  }
  return {};
}

}  // namespace

std::optional<DeclaredName> ReadDeclaredName(std::string_view text) {
  DeclaredName declared;
  declared.start = NameStart(text, declared.kind);
  if (declared.start == 0) return std::nullopt;
  // A name with its kind's prefix keeps it (a DEF FN's FN) and the blanks
  // after it; the run begins after them.
  const std::string_view prefix = KindOf(declared.kind).namePrefix;
  const size_t skipped = declared.start + prefix.size();
  const size_t first = text.find_first_not_of(' ', skipped);
  const size_t run = first == std::string_view::npos ? 0 : NameLength(text.substr(first));
  if (run == 0) return NameUpToBracket(text, declared);
  if (prefix.empty()) declared.start = first;
  declared.length = first + run - declared.start;
  declared.run = true;
  const size_t next = text.find_first_not_of(' ', first + run);
  if (next != std::string_view::npos && text[next] == '(') declared.bracket = next;
  return declared;
}

std::optional<Dialect> DialectNamed(std::string_view name) {
  if (name == "pb") return Dialect::Pb;
  if (name == "qb") return Dialect::Qb;
  return std::nullopt;
}

SourceReader::SourceReader(dos::TextReader& reader, Dialect dialect, Ends ends)
    : reader_(reader), dialect_(dialect), ends_(ends == Ends::Read) {}

bool SourceReader::Next(SourceItem& item) {
  while (NextLine()) {
    if (Item(item)) return true;
  }
  return false;
}

// The next line that may matter, prepared into text_; lines that cannot are
// passed over before they are prepared, since they are most of a file.
bool SourceReader::NextLine() {
  const dos::TextReader::Matters& matters =
      dialect_ == Dialect::Qb ? (ends_ ? QbEndsMatters : QbMatters) : (ends_ ? PbEndsMatters : PbMatters);
  std::string_view line;
  size_t first = 0;
  int number = lineNumber_;
  const auto wanted = [&](std::string_view text) {
    ++number;
    const char* const begin = text.data();
    const char* last = begin + text.size();
    const char* const at = SkipBlanks(begin, last);
    if (at == last) return false;  // a blank line
    first = static_cast<size_t>(at - begin);
    if (last[-1] == '_') return true;
    // With the ends read, a line of several statements may end a procedure.
    if (ends_ && MayEndAfterColon(at, last)) return true;
    if (IsBlank(last[-1])) {
      while (IsBlank(last[-1])) --last;
      if (last[-1] == '_') return true;
    }
    return MayMatter(at, static_cast<size_t>(last - at), matters.firsts);
  };
  bool found = false;
  for (;;) {
    number += static_cast<int>(reader_.PassPlainLines(matters));
    if (!reader_.ReadLine(line)) break;
    if (wanted(line)) {
      found = true;
      break;
    }
  }
  lineNumber_ = number;
  if (!found) return false;
  itemLine_ = lineNumber_;
  itemEnd_ = reader_.lineEnd();
  indent_ = first;
  physical_.assign(line);
  lastLength_ = line.size();
  prepared_ = physical_;
  text_ = Prepare(prepared_);
  if (!text_.ends_with("_ ")) {
    firstLength_ = text_.size();
    return true;
  }
  text_.remove_suffix(2);
  firstLength_ = text_.size();
  joined_.assign(text_);
  // A mark on the last line joins an empty line, which prepared is one
  // blank, so this line too ends in a blank.
  if (reader_.ReadLine(line)) {
    ++lineNumber_;
    lastLength_ = line.size();
    next_.assign(line);
    joined_ += Prepare(next_);
  } else {
    joined_ += ' ';
  }
  text_ = joined_;
  return true;
}

bool SourceReader::Item(SourceItem& item) {
  std::string_view name;
  size_t nameAt = std::string_view::npos;
  ItemKind kind = ItemKind::End;
  item.bracketed = false;
  item.closing = {};
  if (pc::UpperStartsWith(text_, "$INCLUDE ")) {
    // An include line is never a declaration.
    nameAt = Quoted(text_, 0, '"', name);
    kind = ItemKind::Include;
  } else if (const std::optional<DeclaredName> declared = ReadDeclaredName(text_)) {
    kind = declared->kind;
    item.bracketed = declared->bracketed();
    name = text_.substr(declared->start, declared->length);
    nameAt = declared->start;
    // A one-line procedure ends where it begins.
    if (ends_) item.closing = EndAfterColon(text_);
  } else if (IsComment(text_)) {
    // A comment ends nothing.
    if (dialect_ == Dialect::Qb) nameAt = MetaInclude(text_, name);
    kind = ItemKind::Include;
  } else if (ends_) {
    // END begins the line, or follows a colon: the last statement of a loop, say.
    name = EndKeyword(text_);
    if (name.empty()) name = EndAfterColon(text_);
    if (!name.empty()) nameAt = static_cast<size_t>(name.data() - text_.data());
  }
  if (nameAt == std::string_view::npos) return false;
  item.kind = kind;
  item.line = itemLine_;
  item.lastLine = lineNumber_;
  item.lastLength = lastLength_;
  item.end = itemEnd_;
  item.physical = physical_;
  item.text = text_;
  item.name = name;
  // A name joined across the mark has only its first part on the first line.
  const bool onFirstLine = nameAt < firstLength_;
  item.nameColumn = onFirstLine ? indent_ + nameAt : std::string_view::npos;
  item.nameEnd = onFirstLine ? indent_ + std::min(nameAt + name.size(), firstLength_) : std::string_view::npos;
  return true;
}

}  // namespace analysis
