#include "host/terminal/terminal.h"

#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

namespace host {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSanitizer = true;
#elif defined(__has_feature)
constexpr bool AddressSanitizer = __has_feature(address_sanitizer);
#else
constexpr bool AddressSanitizer = false;
#endif

// A store to a page that cannot be written: a fault the processor raises.
void Fault() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

void SendSegv() { kill(getpid(), SIGSEGV); }

struct Ending {
  std::string output;  // all the child wrote to the terminal
  int status = 0;
  termios after{};  // the terminal's settings once it ended
};

// A child takes over a pseudo-terminal, which answers none of its questions,
// and fails as `fail` makes it.
Ending TakeOverAndFail(void (*fail)()) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child == 0) {
    setenv("TERM", "xterm-256color", 1);
    std::string error;
    const std::unique_ptr<Terminal> terminal = Terminal::Open(error);
    if (terminal) fail();
    _exit(3);
  }
  Ending ending;
  char buffer[4096];
  for (ssize_t count; (count = read(master, buffer, sizeof buffer)) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) break;  // EIO: the child's side is closed
    ending.output.append(buffer, static_cast<size_t>(count));
  }
  waitpid(child, &ending.status, 0);
  tcgetattr(master, &ending.after);
  close(master);
  return ending;
}

// The terminal is given back first; then the signal does what it did before
// the terminal was taken: the sanitizer's handler reports it, or the process
// ends by it.
TEST(Terminal, AFatalSignalGivesTheTerminalBackThenGoesWhereItWentBefore) {
  for (void (*fail)() : {Fault, SendSegv}) {
    const Ending ending = TakeOverAndFail(fail);
    SCOPED_TRACE(ending.output);
    const size_t entered = ending.output.find("\x1b[?1049h");
    const size_t left = ending.output.find("\x1b[?1049l", entered);
    ASSERT_NE(entered, std::string::npos);
    ASSERT_NE(left, std::string::npos);
    EXPECT_EQ(ending.after.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO));
    if (AddressSanitizer) {
      EXPECT_NE(ending.output.find("ERROR: AddressSanitizer: SEGV", left), std::string::npos);
    } else {
      EXPECT_TRUE(WIFSIGNALED(ending.status) && WTERMSIG(ending.status) == SIGSEGV) << ending.status;
    }
  }
}

}  // namespace
}  // namespace host
