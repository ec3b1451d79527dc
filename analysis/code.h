// BASIC code as BASIC reads it, one physical line after another: names (as
// names.h has them in code, in any letter case), numbers (&H, &O and &B
// ones too), string literals, comments ("'" anywhere in code, REM as a
// statement), the items of a DATA statement, and the symbols between them.
// ":" separates statements, THEN and ELSE begin one, and a line whose code
// ends in "_" goes on in the next one, the mark being no part of any token.
// A name in a string, a comment or a DATA item is part of that token. Three
// kinds of name name no procedure and are tokens of their own: labels (a
// line's own, "Draw:" at its start, and those GOTO, GOSUB, RESUME, RETURN
// and RESTORE jump to), what a TYPE block declares (the type's name, its
// fields and their types), and the type AS gives a name elsewhere: in DIM,
// REDIM, SHARED, STATIC, COMMON and the parameter lists of SUB, FUNCTION,
// DEF FN and DECLARE ("DIM r AS Rec").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/text_reader.h"

namespace analysis {

enum class TokenKind : uint8_t { Name, Number, String, Comment, Data, Symbol, Label, Field, TypeName };

struct Token {
  TokenKind kind = TokenKind::Symbol;
  bool starts = false;  // the first token of a statement
  size_t column = 0;    // in the physical line
  size_t length = 0;
};

class CodeReader {
 public:
  // The tokens of the next physical line, in their order, into tokens.
  void Read(std::string_view line, std::vector<Token>& tokens);
  // Whether the statement of the line read last goes on in the next line.
  bool continued() const { return continued_; }

 private:
  // What the names after a word of the statement going on are: each a
  // label (GOTO's, GOSUB's), the next one (RESUME's, RETURN's,
  // RESTORE's), or none.
  enum class Jump : uint8_t { None, List, One };
  enum class Word : uint8_t;

  static Word WordOf(std::string_view name);
  size_t Data(std::string_view line, size_t at, std::vector<Token>& tokens);
  TokenKind NameKind(std::string_view line, const Token& token, Word word, bool lineStart);

  bool continued_ = false;
  bool data_ = false;  // the statement going on is a DATA statement
  Jump jump_ = Jump::None;
  bool type_ = false;  // inside a TYPE block
  bool typed_ = false;     // the statement going on gives its names types with AS
  bool typeNext_ = false;  // the token before was such an AS: a type's name follows
};

// Whether a token of a line is the word, in any letter case.
bool IsWord(std::string_view line, const Token& token, std::string_view upper);

// The kind of the token a column of a line (from 0) lies in, the text read
// from its start; none where no token is.
std::optional<TokenKind> KindAt(dos::TextReader& text, int line, size_t column);

}  // namespace analysis
