/*
 * Finds foldable line ranges by matching opening and closing statements on a stack. Each physical
 * line is split into tokens by one reader and passed on in order; the first word of each statement
 * then pushes an opener, closes one or changes nothing. A block is recorded only when its closer
 * arrives, so ranges collect in closing order and are sorted at the end. Runs of comment lines are
 * tracked apart from the stack, by the line they began on.
 */
#include "analysis/blocks.h"

#include <algorithm>
#include <string_view>

#include "analysis/code.h"
#include "analysis/kinds.h"

namespace analysis {
namespace {

// The kind whose word the token is, of those that stand inside no other
// procedure: no block outlives their declaration or their END.
const DeclarationKind* OuterKind(std::string_view line, const Token& token) {
  for (const DeclarationKind& kind : DeclarationKinds) {
    if (!kind.nested && IsWord(line, token, kind.word)) return &kind;
  }
  return nullptr;
}

enum class Opener : uint8_t { If, For, Do, While, Select, Type };

struct Open {
  Opener opener;
  int line;
};

class Builder {
 public:
  void Line(int number, std::string_view line, const std::vector<Token>& tokens, bool continued) {
    const bool commentLine = !tokens.empty() && tokens[0].starts && tokens[0].kind == TokenKind::Comment;
    if (commentLine) {
      if (commentsFrom_ == 0) commentsFrom_ = number;
    } else {
      // The run ended on the line before this one. Code with a comment behind it ends a run too,
      // as only the first token counts.
      EndComments(number - 1);
    }
    for (size_t at = 0; at < tokens.size(); ++at) {
      // Only a statement's first word is looked at, so the WHILE of DO WHILE or LOOP WHILE opens
      // nothing.
      if (tokens[at].starts && tokens[at].kind == TokenKind::Name) Statement(number, line, tokens, at, continued);
    }
  }

  std::vector<Block> Finish(int lines) {
    EndComments(lines);
    std::sort(blocks_.begin(), blocks_.end(),
              [](const Block& a, const Block& b) { return a.first != b.first ? a.first < b.first : a.last > b.last; });
    return std::move(blocks_);
  }

 private:
  // The statement whose first word is tokens[at].
  void Statement(int number, std::string_view line, const std::vector<Token>& tokens, size_t at, bool continued) {
    const Token& first = tokens[at];
    // Null when the statement has no further token, so a lone END matches none of the pairs below.
    const Token* second = at + 1 < tokens.size() && !tokens[at + 1].starts ? &tokens[at + 1] : nullptr;
    const auto secondIs = [&](std::string_view word) {
      return second && second->kind == TokenKind::Name && IsWord(line, *second, word);
    };
    if (IsWord(line, first, "IF")) {
      if (BlockIf(line, tokens, at, continued)) open_.push_back({Opener::If, number});
    } else if (IsWord(line, first, "FOR")) {
      open_.push_back({Opener::For, number});
    } else if (IsWord(line, first, "NEXT")) {
      // NEXT j, i closes two.
      size_t closes = 1;
      for (size_t next = at + 1; next < tokens.size() && !tokens[next].starts; ++next) {
        if (tokens[next].kind == TokenKind::Symbol && line[tokens[next].column] == ',') ++closes;
      }
      while (closes-- > 0) Close(Opener::For, number);
    } else if (IsWord(line, first, "DO")) {
      open_.push_back({Opener::Do, number});
    } else if (IsWord(line, first, "LOOP")) {
      Close(Opener::Do, number);
    } else if (IsWord(line, first, "WHILE")) {
      open_.push_back({Opener::While, number});
    } else if (IsWord(line, first, "WEND")) {
      Close(Opener::While, number);
    } else if (IsWord(line, first, "SELECT")) {
      open_.push_back({Opener::Select, number});
    } else if (IsWord(line, first, "TYPE")) {
      open_.push_back({Opener::Type, number});
    } else if (IsWord(line, first, "END")) {
      if (secondIs("IF")) Close(Opener::If, number);
      if (secondIs("SELECT")) Close(Opener::Select, number);
      if (secondIs("TYPE")) Close(Opener::Type, number);
      // Openers left here are dropped without a block, so a later NEXT cannot pair with a FOR of
      // the procedure before.
      if (second && second->kind == TokenKind::Name && OuterKind(line, *second)) open_.clear();
    } else if (const DeclarationKind* kind = OuterKind(line, first)) {
      // FUNCTION = x assigns the function's result.
      if (!kind->assignsWithWord || !second || line[second->column] != '=') open_.clear();
    }
  }

  // An IF whose THEN ends the line, but for a comment.
  static bool BlockIf(std::string_view line, const std::vector<Token>& tokens, size_t at, bool continued) {
    // Ends one past the statement's last token. The token after THEN starts a statement of its
    // own, so THEN itself is last here.
    size_t then = at + 1;
    while (then < tokens.size() && !tokens[then].starts) ++then;
    if (then == at + 1 || !IsWord(line, tokens[then - 1], "THEN")) return false;
    // IF a THEN 'note still opens a block; IF a THEN PRINT or IF a THEN 100 does not.
    const bool more = std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(then), tokens.end(),
                                  [](const Token& token) { return token.kind != TokenKind::Comment; });
    return !more && !continued;
  }

  void Close(Opener opener, int number) {
    // Searches from the innermost opener outwards; a closer with no match leaves the stack as it
    // is.
    const auto found = std::find_if(open_.rbegin(), open_.rend(), [&](const Open& open) { return open.opener == opener; });
    if (found == open_.rend()) return;
    if (number > found->line) blocks_.push_back({found->line, number, false});
    open_.erase(std::prev(found.base()), open_.end());
  }

  void EndComments(int last) {
    // A single comment line makes no block.
    if (commentsFrom_ != 0 && last > commentsFrom_) blocks_.push_back({commentsFrom_, last, true});
    commentsFrom_ = 0;
  }

  std::vector<Open> open_;
  std::vector<Block> blocks_;
  int commentsFrom_ = 0;  // the first line of the comment lines read last; 0 when the line read last was none
};

}  // namespace

std::vector<Block> ReadBlocks(dos::TextReader& text) {
  Builder builder;
  CodeReader reader;
  std::vector<Token> tokens;
  std::string_view line;
  int number = 0;
  while (text.ReadLine(line)) {
    reader.Read(line, tokens);
    // The continued flag belongs to the line just read, so Read has to come first.
    builder.Line(++number, line, tokens, reader.continued());
  }
  return builder.Finish(number);
}

}  // namespace analysis
