/*
 * Turns script text into commands, one line at a time. ParseScript cuts the lines and skips the
 * blank ones and the remarks; Parser reads a line by taking words off the front of a shrinking
 * view, and a check that fails leaves its message in error and answers false. The first bad line
 * ends the parse, with the commands before it still in the result.
 */
#include "host/script/script.h"

#include <charconv>

#include "platform/pc/cp437.h"

namespace host {
namespace {

using Kind = ScriptCommand::Kind;

struct Parser {
  pc::Layout layout;
  int rows, columns;
  std::string error;

  // Always answers false, so that a check can end in return Fail(...) or in condition ||
  // Fail(...).
  bool Fail(std::string message) {
    error = std::move(message);
    return false;
  }

  // Takes the next word off rest but leaves the blank behind it, which Tail counts on to drop
  // exactly one. At the end of the line the word is empty.
  static std::string_view NextWord(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const size_t end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return word;
  }

  bool Number(std::string_view& rest, int min, int max, const char* what, int& value) {
    const std::string_view word = NextWord(rest);
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be compared too:
    // "12x" would otherwise pass as 12. A number too large for an int comes back as an error in
    // ec.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
      return Fail(std::string("expected ") + what + ", found \"" + std::string(word) + "\"");
    }
    if (value < min || value > max) {
      return Fail(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(min) + "-" +
                  std::to_string(max));
    }
    return true;
  }

  bool Cell(std::string_view& rest, ScriptCommand& command) {
    return Number(rest, 1, rows, "a row", command.row) && Number(rest, 1, columns, "a column", command.col);
  }

  bool NoMore(std::string_view rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return rest.empty() || Fail("unexpected \"" + std::string(rest) + "\"");
  }

  // The text after exactly one blank.
  static std::string_view Tail(std::string_view rest) { return rest.empty() ? rest : rest.substr(1); }

  bool Keys(std::string_view rest, ScriptCommand& command) {
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
      const std::optional<pc::KeyEvent> key = pc::KeyFromName(word, layout);
      if (!key) return Fail("unknown key \"" + std::string(word) + "\"");
      command.keys.push_back(*key);
    }
    return !command.keys.empty() || Fail("key needs at least one key");
  }

  // An empty text passes and leaves no keys; RunCommands then goes straight on to the next
  // command.
  bool Type(std::string_view text, ScriptCommand& command) {
    for (char32_t ch : pc::DecodeUtf8(text)) {
      const std::optional<pc::KeyEvent> key = pc::KeyForChar(ch, {}, layout);
      // U+FFFD is Unicode's replacement character, so it is refused even if the layout offers a
      // key for it.
      if (!key || ch == 0xFFFD) return Fail("cannot type \"" + pc::EncodeUtf8(ch) + "\"");
      command.keys.push_back(*key);
    }
    return true;
  }

  bool Line(std::string_view line, ScriptCommand& command) {
    std::string_view rest = line;
    const std::string_view name = NextWord(rest);
    struct Simple {
      std::string_view name;
      Kind kind;
    };
    static constexpr Simple SimpleCommands[] = {{"press", Kind::Press},   {"release", Kind::Release},
                                                {"screen", Kind::Screen}, {"cursor", Kind::Cursor},
                                                {"sound", Kind::Sound}};
    for (const Simple& simple : SimpleCommands) {
      if (name == simple.name) {
        command.kind = simple.kind;
        return NoMore(rest);
      }
    }
    if (name == "key") {
      command.kind = Kind::Key;
      return Keys(rest, command);
    }
    if (name == "type") {
      command.kind = Kind::Type;
      return Type(Tail(rest), command);
    }
    if (name == "mouse" || name == "click" || name == "dblclick") {
      command.kind = name == "mouse" ? Kind::Mouse : name == "click" ? Kind::Click : Kind::DblClick;
      return Cell(rest, command) && NoMore(rest);
    }
    if (name == "wait") {
      command.kind = Kind::Wait;
      return Number(rest, 0, 1'000'000, "a number of ticks", command.count) && NoMore(rest);
    }
    if (name == "row" || name == "attrs") {
      command.kind = name == "row" ? Kind::Row : Kind::Attrs;
      return Number(rest, 1, rows, "a row", command.row) && NoMore(rest);
    }
    if (name == "svg") {
      command.kind = Kind::Svg;
      // All that follows the one blank is the file name, blanks included.
      command.text = std::string(Tail(rest));
      return !command.text.empty() || Fail("svg needs a file name");
    }
    if (name == "expect") {
      command.kind = Kind::Expect;
      if (!Number(rest, 1, rows, "a row", command.row)) return false;
      // Further blanks belong to the text: "expect 3  OK" with two blanks looks for " OK" in row
      // 3.
      command.text = std::string(Tail(rest));
      return !command.text.empty() || Fail("expect needs a text");
    }
    return Fail("unknown command \"" + std::string(name) + "\"");
  }
};

}  // namespace

Script ParseScript(std::string_view text, pc::Layout layout, int rows, int columns) {
  Script script;
  Parser parser{layout, rows, columns, {}};
  int number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before any line is skipped, so messages give the line's place in the file.
    ++number;
    // Files with CR LF line ends would otherwise carry the CR into the text of type, expect or
    // svg.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A # marks a remark only in the first column; after a blank it reaches Line and fails as an
    // unknown command. The test for a blank line comes first because front needs a character.
    if (pc::Trim(line, pc::WhiteSpace).empty() || line.front() == '#') continue;
    ScriptCommand command;
    command.line = number;
    if (!parser.Line(line, command)) {
      script.error = ScriptError{number, parser.error};
      return script;
    }
    script.commands.push_back(std::move(command));
  }
  return script;
}

}  // namespace host
