/*
 * Checks the escape sequences that ask a terminal for the state of seven private modes, set them,
 * and put them back. Answers arrive mixed into the input string: TakeAnswers cuts them out in
 * place, remembers the states, and returns true once the device attributes reply has come. Leave
 * then builds its string from those states, or from fixed defaults where none came.
 */
#include "host/terminal/private_modes.h"

#include <gtest/gtest.h>

#include <string>

namespace host {
namespace {

// What xterm answers with metaSendsEscape on, then its device attributes.
const std::string XtermAnswer =
    "\x1b[?1049;2$y\x1b[?25;1$y\x1b[?7;1$y\x1b[?1002;2$y\x1b[?1003;2$y\x1b[?1006;2$y\x1b[?1036;1$y\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
// With no state known, 25 and 7 end set and the other five reset. The order is the reverse of
// Enter's, so 1049 is switched last.
const std::string ResetAsForAShell = "\x1b[0m\x1b[?1036l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?7h\x1b[?25h\x1b[?1049l";

TEST(PrivateModes, AskSetAndPutBackTheSameModes) {
  EXPECT_EQ(PrivateModes::Query(), "\x1b[?1049$p\x1b[?25$p\x1b[?7$p\x1b[?1002$p\x1b[?1003$p\x1b[?1006$p\x1b[?1036$p\x1b[c");
  EXPECT_EQ(PrivateModes::Enter(), "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[?1002h\x1b[?1003h\x1b[?1006h\x1b[?1036h");
  EXPECT_EQ(PrivateModes().Leave(), ResetAsForAShell);
}

TEST(PrivateModes, EachAnsweredModeIsPutBackAsItWas) {
  struct Case {
    const char* what;
    std::string answer;
    std::string leave;
  };
  // The digit after the semicolon is the state: 1 and 3 end in h, 2 and 4 in l. Other digits, such
  // as 7 for 1006, leave the default, as does a mode without an answer.
  const Case cases[] = {
      {"xterm with metaSendsEscape", XtermAnswer,
       "\x1b[0m\x1b[?1036h\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?7h\x1b[?25h\x1b[?1049l"},
      {"every mode set", "\x1b[?1049;1$y\x1b[?25;1$y\x1b[?7;1$y\x1b[?1002;1$y\x1b[?1003;1$y\x1b[?1006;1$y\x1b[?1036;1$y\x1b[?1;2c",
       "\x1b[0m\x1b[?1036h\x1b[?1006h\x1b[?1003h\x1b[?1002h\x1b[?7h\x1b[?25h\x1b[?1049h"},
      {"always set, always reset", "\x1b[?1036;3$y\x1b[?7;4$y\x1b[?1;2c",
       "\x1b[0m\x1b[?1036h\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?7l\x1b[?25h\x1b[?1049l"},
      {"button events on, any-event ones off", "\x1b[?1002;1$y\x1b[?1003;2$y\x1b[?1;2c",
       "\x1b[0m\x1b[?1036l\x1b[?1006l\x1b[?1003l\x1b[?1002h\x1b[?7h\x1b[?25h\x1b[?1049l"},
      {"unknown to the terminal, or not asked", "\x1b[?1036;0$y\x1b[?9;1$y\x1b[?1006;7$y\x1b[?1;2c", ResetAsForAShell},
      {"device attributes alone, as tmux answers", "\x1b[?1;2c", ResetAsForAShell},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrivateModes modes;
    std::string input = c.answer;
    EXPECT_TRUE(modes.TakeAnswers(input));
    // Even the reply for mode 9, which Query does not ask about, has to leave the input, or it
    // would be read as typed keys.
    EXPECT_EQ(input, "");
    EXPECT_EQ(modes.Leave(), c.leave);
  }
}

// Keys typed between the answers stay in their order, and an answer may come in pieces.
TEST(PrivateModes, AnswersComeOutOfTheInputInAnyPieces) {
  const size_t third = XtermAnswer.find("\x1b[?1002"), last = XtermAnswer.find("\x1b[?64");
  // The keys are a, cursor up, and a bare escape followed by b, so an escape that begins no answer
  // must survive. The literal is split because "\x1bb" would read b as another hex digit.
  const std::string stream = "a" + XtermAnswer.substr(0, third) + "\x1b[A" + XtermAnswer.substr(third, last - third) +
                             "\x1b" "b" + XtermAnswer.substr(last);
  // Pieces of one byte cut each answer at every possible place.
  for (const size_t piece : {size_t{1}, size_t{7}, stream.size()}) {
    SCOPED_TRACE(piece);
    PrivateModes modes;
    std::string input;
    bool answered = false;
    for (size_t at = 0; at < stream.size(); at += piece) {
      // The attributes reply ends the stream, so only the last piece may complete the answers.
      EXPECT_FALSE(answered);
      input += stream.substr(at, piece);
      answered = modes.TakeAnswers(input);
    }
    EXPECT_TRUE(answered);
    EXPECT_EQ(input, "a\x1b[A\x1b" "b");
    EXPECT_EQ(modes.Leave(), "\x1b[0m\x1b[?1036h\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?7h\x1b[?25h\x1b[?1049l");
  }
}

}  // namespace
}  // namespace host
