#include "analysis/source.h"

#include <cstring>

#include "analysis/text.h"

namespace analysis {
namespace {

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Tabs become blanks, blanks go from both ends and exactly one is appended:
// every prepared line ends in a blank. Works in the line's own storage.
std::string_view Prepare(std::string& line) {
  char* const end = line.data() + line.size();
  for (char* at = line.data(); (at = static_cast<char*>(std::memchr(at, '\t', end - at))) != nullptr; ++at) *at = ' ';
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) {
    line.assign(1, ' ');
    return line;
  }
  line.resize(line.find_last_not_of(' ') + 1);
  line += ' ';
  return std::string_view(line).substr(first);
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Whether a trimmed line can declare something or name an include file by
// its first two characters: SUB, FUNCTION, DEF FN and $INCLUDE begin so,
// most statements (FOR, DO, DIM, SELECT) do not; for QuickBASIC's
// metacommand also a comment, and END when the ends are read.
bool MayMatter(std::string_view text, Dialect dialect, bool ends) {
  if (text.size() < 2) return false;
  const char second = static_cast<char>(text[1] & ~0x20);
  switch (text[0]) {
    case 'S': case 's': case 'F': case 'f': return second == 'U';
    case 'D': case 'd': return second == 'E';
    case '$': return second == 'I';
    case '\'': return dialect == Dialect::Qb;
    case 'R': case 'r': return dialect == Dialect::Qb && second == 'E';
    case 'E': case 'e': return ends && second == 'N';
    default: return false;
  }
}

// Where the declared name starts in a prepared line, or 0 for a line that
// declares nothing.
size_t NameStart(std::string_view text, ItemKind& kind) {
  if (UpperStartsWith(text, "SUB ")) {
    kind = ItemKind::Sub;
    return 4;
  }
  if (UpperStartsWith(text, "DEF FN")) {
    kind = ItemKind::DefFn;
    return 4;  // the name keeps its "FN"
  }
  // FUNCTION = x assigns the function's result: "FUNCTION=" once the blanks are gone.
  if (UpperStartsWith(text, "FUNCTION ")) {
    const size_t next = text.find_first_not_of(' ', 9);
    if (next != std::string_view::npos && text[next] == '=') return 0;
    kind = ItemKind::Function;
    return 9;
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
  size_t at = text.front() == '\'' ? 1 : UpperStartsWith(text, "REM ") ? 4 : std::string_view::npos;
  if (at == std::string_view::npos) return at;
  at = text.find_first_not_of(' ', at);
  if (at == std::string_view::npos || !UpperStartsWith(text.substr(at), "$INCLUDE:")) return std::string_view::npos;
  return Quoted(text, at + 9, '\'', name);
}

// The keyword of END SUB, END FUNCTION or END DEF, a view into text; empty
// for any other line.
std::string_view EndKeyword(std::string_view text) {
  const size_t at = text.find_first_not_of(' ', 4);
  if (!UpperStartsWith(text, "END ") || at == std::string_view::npos) return {};
  const std::string_view rest = text.substr(at);
  for (const std::string_view keyword : {"SUB", "FUNCTION", "DEF"}) {
    if (UpperStartsWith(rest, keyword) && rest.size() > keyword.size() && rest[keyword.size()] == ' ') {
      return rest.substr(0, keyword.size());
    }
  }
  return {};
}

}  // namespace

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
  std::string_view line;
  size_t first = 0;
  bool continued = false;
  for (;;) {
    if (!reader_.ReadLine(line)) return false;
    ++lineNumber_;
    size_t last = line.size();
    first = 0;
    while (first < last && IsBlank(line[first])) ++first;
    while (last > first && IsBlank(line[last - 1])) --last;
    continued = last > first && line[last - 1] == '_';
    if (continued || MayMatter(line.substr(first, last - first), dialect_, ends_)) break;
  }
  itemLine_ = lineNumber_;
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
  if (UpperStartsWith(text_, "$INCLUDE ")) {
    // An include line is never a declaration.
    nameAt = Quoted(text_, 0, '"', name);
    item.kind = ItemKind::Include;
  } else if (dialect_ == Dialect::Qb && (text_.front() == '\'' || UpperStartsWith(text_, "REM "))) {
    nameAt = MetaInclude(text_, name);
    item.kind = ItemKind::Include;
  } else if (const std::string_view keyword = ends_ ? EndKeyword(text_) : std::string_view(); !keyword.empty()) {
    name = keyword;
    nameAt = static_cast<size_t>(name.data() - text_.data());
    item.kind = ItemKind::End;
  } else if (const size_t nameStart = NameStart(text_, item.kind); nameStart != 0) {
    const size_t bracket = text_.find('(', nameStart);
    item.bracketed = bracket != std::string_view::npos;
    // Without a bracket the name ends at a blank; the blanks before it
    // (two after the keyword, or tabs) are not its end. A bare "SUB " has
    // no name at all.
    const size_t end = item.bracketed ? bracket
                                      : std::min(text_.find(' ', text_.find_first_not_of(' ', nameStart)), text_.size());
    name = Trim(text_.substr(nameStart, end - nameStart));
    nameAt = name.empty() ? nameStart : static_cast<size_t>(name.data() - text_.data());
  }
  if (nameAt == std::string_view::npos) return false;
  if (item.kind == ItemKind::Include || item.kind == ItemKind::End) item.bracketed = false;
  item.line = itemLine_;
  item.physical = physical_;
  item.lastLine = lineNumber_;
  item.lastLength = lastLength_;
  item.text = text_;
  item.name = name;
  item.nameColumn = nameAt < firstLength_ ? indent_ + nameAt : std::string_view::npos;
  return true;
}

}  // namespace analysis
