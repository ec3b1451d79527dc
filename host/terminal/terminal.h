// The controlling terminal: raw mode, the alternate screen, mouse reporting,
// and its restoration on every way out, signals included, with each mode
// put back as the terminal had it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace host {

struct TerminalSize {
  int rows = 0, columns = 0;
};

class Terminal {
 public:
  // How long the start waits for the terminal to say how it has its modes.
  static constexpr std::chrono::milliseconds AnswerWait{200};

  // Takes over the terminal on standard input and output; empty with a
  // message when they are not a terminal.
  static std::unique_ptr<Terminal> Open(std::string& error);

  struct OpenKey {
   private:
    friend class Terminal;
    OpenKey() = default;
  };
  explicit Terminal(OpenKey) {}
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void Write(std::string_view bytes);
  TerminalSize Size() const;
  const std::string& termName() const { return termName_; }

  // Waits at most timeout for input and appends what arrived; false once the
  // terminal has gone (end of input or hang-up).
  bool Read(std::string& into, std::chrono::milliseconds timeout);
  // True once after the terminal changed its size.
  bool TakeResized();

 private:
  std::string termName_;
  std::string pending_;  // input that came with the modes' answers
};

}  // namespace host
