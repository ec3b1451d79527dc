#include "analysis/code.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "analysis/keywords.h"
#include "analysis/kinds.h"
#include "analysis/names.h"
#include "platform/pc/cp437.h"

namespace analysis {
namespace {

enum class Class : uint8_t { Other, Blank, Letter, Digit, Dot, Quote, Apostrophe, Colon, Ampersand, Mark };

constexpr std::array<Class, 256> Classes = [] {
  std::array<Class, 256> classes{};
  for (int code = 0; code < 0x100; ++code) {
    if (IsNameLetter(static_cast<uint8_t>(code))) classes[code] = Class::Letter;
  }
  for (int code = '0'; code <= '9'; ++code) classes[code] = Class::Digit;
  classes[' '] = classes['\t'] = Class::Blank;
  classes['.'] = Class::Dot;
  classes['"'] = Class::Quote;
  classes['\''] = Class::Apostrophe;
  classes[':'] = Class::Colon;
  classes['&'] = Class::Ampersand;
  classes['_'] = Class::Mark;
  return classes;
}();

Class ClassOf(char ch) { return Classes[static_cast<uint8_t>(ch)]; }
bool IsDigit(char ch) { return ClassOf(ch) == Class::Digit; }
bool IsAlphanumeric(char ch) {
  const Class kind = ClassOf(ch);
  return kind == Class::Digit || (kind == Class::Letter && static_cast<uint8_t>(ch) < 0x80);
}

size_t Digits(std::string_view text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The length of the number that starts text: digits with a point and an
// exponent (E or D), or &H, &O or &B and its digits, then a type suffix;
// 0 when no number starts there.
size_t NumberLength(std::string_view text) {
  size_t end = 0;
  if (text[0] == '&') {
    const char radix = text.size() > 1 ? pc::AsciiUpperChar(text[1]) : '\0';
    if (radix != 'H' && radix != 'O' && radix != 'B') return 0;
    for (end = 2; end < text.size() && IsAlphanumeric(text[end]);) ++end;
  } else {
    end = Digits(text, 0);
    if (end < text.size() && text[end] == '.') end = Digits(text, end + 1);
    if (end == 0 || (end == 1 && text[0] == '.')) return 0;
    if (end < text.size() && (pc::AsciiUpperChar(text[end]) == 'E' || pc::AsciiUpperChar(text[end]) == 'D')) {
      size_t digits = end + 1;
      if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
      if (digits < text.size() && IsDigit(text[digits])) end = Digits(text, digits);
    }
  }
  for (int suffix = 0; suffix < 2 && end < text.size() && IsSuffix(text[end]); ++suffix) ++end;
  return end;
}

}  // namespace

bool IsWord(std::string_view line, const Token& token, std::string_view upper) {
  return token.length == upper.size() && pc::UpperStartsWith(line.substr(token.column), upper);
}

// The words the reader gives a meaning, each found once a name.
enum class CodeReader::Word : uint8_t {
  Other, Rem, Data, Then, Else, Goto, Gosub, Resume, Return, Restore, Next, Type, End, As,
  Declaring,  // a declaration's (SUB, FUNCTION, DEF)
  Dim,        // a statement that gives variables or parameters types: DIM, REDIM, SHARED, STATIC, COMMON, DECLARE
};

CodeReader::Word CodeReader::WordOf(std::string_view name) {
  struct Row {
    std::string_view upper;
    Word word;
  };
  static constexpr Row Fixed[] = {
      {"REM", Word::Rem},       {"DATA", Word::Data},     {"THEN", Word::Then},       {"ELSE", Word::Else},
      {"GOTO", Word::Goto},     {"GOSUB", Word::Gosub},   {"RESUME", Word::Resume},   {"RETURN", Word::Return},
      {"RESTORE", Word::Restore}, {"NEXT", Word::Next},   {"TYPE", Word::Type},       {"END", Word::End},
      {"AS", Word::As},         {"DIM", Word::Dim},       {"REDIM", Word::Dim},       {"SHARED", Word::Dim},
      {"STATIC", Word::Dim},    {"COMMON", Word::Dim},    {"DECLARE", Word::Dim},
  };
  static constexpr auto Rows = [] {
    std::array<Row, std::size(Fixed) + DeclarationKinds.size()> rows{};
    std::copy(std::begin(Fixed), std::end(Fixed), rows.begin());
    for (size_t at = 0; at < DeclarationKinds.size(); ++at) {
      rows[std::size(Fixed) + at] = {DeclarationKinds[at].word, Word::Declaring};
    }
    return rows;
  }();
  // For each letter from A the lengths of the words that begin with it, a
  // bit each: most names are of no such letter and length, and are compared
  // with no word.
  static constexpr auto Lengths = [] {
    std::array<uint16_t, 26> lengths{};
    for (const Row& row : Rows) lengths[static_cast<size_t>(row.upper[0] - 'A')] |= static_cast<uint16_t>(1u << row.upper.size());
    return lengths;
  }();
  const char first = pc::AsciiUpperChar(name[0]);
  if (first < 'A' || first > 'Z' || name.size() > 15 || ((Lengths[static_cast<size_t>(first - 'A')] >> name.size()) & 1) == 0) {
    return Word::Other;
  }
  for (const Row& row : Rows) {
    if (row.upper.size() == name.size() && pc::UpperStartsWith(name, row.upper)) return row.word;
  }
  return Word::Other;
}

// What a name in code is: a label, a name a TYPE block declares, or a
// name (a use). lineStart: the name is the first token of a line that
// continues none.
TokenKind CodeReader::NameKind(std::string_view line, const Token& token, Word word, bool lineStart) {
  if (type_) {
    // END (END TYPE, or the END of a procedure where END TYPE is missing),
    // another TYPE or a declaration ends the block.
    const bool ends = word == Word::End || word == Word::Type || word == Word::Declaring;
    if (!token.starts || !ends) return TokenKind::Field;
    type_ = false;
  }
  if (token.starts && word == Word::Type) type_ = true;
  // ELSE begins a statement after a jump's targets (IF a THEN GOTO x ELSE y).
  if (word == Word::Else) jump_ = Jump::None;
  if (jump_ == Jump::List) return TokenKind::Label;
  if (jump_ == Jump::One) {
    jump_ = Jump::None;
    if (word != Word::Next) return TokenKind::Label;  // RESUME NEXT
  }
  if (lineStart) {
    size_t next = token.column + token.length;
    while (next < line.size() && ClassOf(line[next]) == Class::Blank) ++next;
    // A keyword that is a statement alone (CLS:) stays one.
    if (next < line.size() && line[next] == ':' && !IsStatementAlone(line.substr(token.column, token.length))) {
      return TokenKind::Label;
    }
  }
  if (word == Word::Goto || word == Word::Gosub) {
    jump_ = Jump::List;
  } else if (token.starts && (word == Word::Resume || word == Word::Return || word == Word::Restore)) {
    jump_ = Jump::One;
  }
  return TokenKind::Name;
}

// A DATA statement's items from at: up to a ":" outside quotes or the end
// of the line, where a last "_" outside quotes continues them. Answers
// where the code goes on.
size_t CodeReader::Data(std::string_view line, size_t at, std::vector<Token>& tokens) {
  while (at < line.size() && ClassOf(line[at]) == Class::Blank) ++at;
  size_t end = at;
  bool quoted = false;
  for (; end < line.size() && (quoted || line[end] != ':'); ++end) {
    if (line[end] == '"') quoted = !quoted;
  }
  size_t last = end;
  while (last > at && ClassOf(line[last - 1]) == Class::Blank) --last;
  if (end == line.size() && !quoted && last > at && line[last - 1] == '_') {
    continued_ = data_ = true;
    --last;
    while (last > at && ClassOf(line[last - 1]) == Class::Blank) --last;
  }
  if (last > at) tokens.push_back({TokenKind::Data, false, at, last - at});
  if (end == line.size()) return end;
  tokens.push_back({TokenKind::Symbol, false, end, 1});
  return end + 1;
}

void CodeReader::Read(std::string_view line, std::vector<Token>& tokens) {
  tokens.clear();
  const bool goesOn = continued_;
  const bool inData = data_;
  continued_ = data_ = false;
  if (!goesOn) {
    jump_ = Jump::None;
    typeNext_ = false;
  }
  const std::string_view kept = pc::TrimRight(line, pc::WhiteSpace);
  const size_t mark = kept.ends_with('_') ? kept.size() - 1 : std::string_view::npos;
  size_t at = inData ? Data(line, 0, tokens) : 0;
  bool starts = !goesOn || inData;
  while (at < line.size()) {
    const Class kind = ClassOf(line[at]);
    if (kind == Class::Blank) {
      ++at;
      continue;
    }
    Token token{TokenKind::Symbol, starts, at, 1};
    starts = false;
    if (token.starts) {
      jump_ = Jump::None;
      typed_ = false;
    }
    Word word = Word::Other;
    switch (kind) {
      case Class::Quote: {
        const size_t close = line.find('"', at + 1);
        token.kind = TokenKind::String;
        token.length = (close == std::string_view::npos ? line.size() : close + 1) - at;
        break;
      }
      case Class::Apostrophe:
        token.kind = TokenKind::Comment;
        token.length = line.size() - at;
        break;
      case Class::Letter: {
        // A byte the letters' rule takes for none is a symbol: the reader goes on.
        const size_t length = CodeNameLength(line.substr(at));
        if (length == 0) break;
        token.length = length;
        if (mark != std::string_view::npos && at + token.length == mark + 1) {
          --token.length;
          continued_ = true;
        }
        word = WordOf(line.substr(at, token.length));
        if (token.starts && word == Word::Rem) {
          token.kind = TokenKind::Comment;
          token.length = line.size() - at;
          continued_ = false;
          break;
        }
        token.kind = NameKind(line, token, word, token.starts && tokens.empty() && !goesOn);
        if (token.kind == TokenKind::Name && typeNext_) token.kind = TokenKind::TypeName;
        if (token.kind == TokenKind::Name && token.starts) typed_ = word == Word::Dim || word == Word::Declaring;
        starts = token.kind == TokenKind::Name && (word == Word::Then || word == Word::Else);
        break;
      }
      case Class::Digit:
      case Class::Dot:
      case Class::Ampersand:
        if (const size_t length = NumberLength(line.substr(at)); length != 0) {
          token.kind = TokenKind::Number;
          token.length = length;
          // A line number: the statement begins after it.
          starts = token.starts && tokens.empty() && !goesOn;
        }
        break;
      case Class::Colon:
        starts = true;
        break;
      case Class::Mark:
        if (at == mark) {
          continued_ = true;
          return;
        }
        break;
      default:
        break;
    }
    tokens.push_back(token);
    // Past a continuation mark too: "AS _" gives the next line's first name.
    typeNext_ = typed_ && token.kind == TokenKind::Name && word == Word::As;
    at += token.length;
    if (continued_) return;
    if (token.kind == TokenKind::Name && token.starts && word == Word::Data) {
      at = Data(line, at, tokens);
      starts = true;
    }
  }
}

std::optional<TokenKind> KindAt(dos::TextReader& text, int line, size_t column) {
  CodeReader reader;
  std::vector<Token> tokens;
  std::string_view read;
  for (int number = 0; text.ReadLine(read); ++number) {
    reader.Read(read, tokens);
    if (number < line) continue;
    for (const Token& token : tokens) {
      if (column >= token.column && column < token.column + token.length) return token.kind;
    }
    break;
  }
  return std::nullopt;
}

}  // namespace analysis
