// The terminal's DEC private modes that Korvex changes: the bytes that set
// them, the query that asks how the terminal has them (DECRQM, answered
// "CSI ? mode ; state $ y", closed by a device-attributes request that
// every terminal answers), the answers read back out of the input, and the
// bytes that put each mode back as it was; a mode without an answer is
// reset to what a shell expects.
#pragma once

#include <array>
#include <string>

namespace host {

class PrivateModes {
 public:
  // The alternate screen, the cursor, autowrap, button-event mouse reports,
  // any-event ones (every move, for the pointer; a terminal without them
  // keeps the button events), their SGR form, and Esc before a key typed
  // with Alt.
  static constexpr std::array<int, 7> Numbers = {1049, 25, 7, 1002, 1003, 1006, 1036};

  static std::string Query();
  static std::string Enter();

  // Takes the answers to the query out of input, leaving everything else in
  // its order; true once the query is answered in full. An answer broken
  // off at the end stays for the next call.
  bool TakeAnswers(std::string& input);
  // Default pen, then every mode as it was.
  std::string Leave() const;

 private:
  // As DECRQM reports them: 0 unknown, 1 set, 2 reset, 3 always set, 4 always reset.
  std::array<int, Numbers.size()> states_{};
};

}  // namespace host
