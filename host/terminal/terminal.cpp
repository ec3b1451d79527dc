#include "host/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

#include "host/terminal/private_modes.h"

namespace host {
namespace {

// A fixed copy of bytes that a signal handler writes.
struct Bytes {
  char data[256] = {};
  size_t size = 0;
  void Set(std::string_view bytes) {
    // The size is zero during the copy, since a signal handler may read the view at that moment.
    // Bytes past 256 are dropped.
    size = 0;
    const size_t count = std::min(bytes.size(), sizeof data);
    std::memcpy(data, bytes.data(), count);
    size = count;
  }
  std::string_view view() const { return {data, size}; }
};

// What the signal handlers need, set once while the terminal is ours: the
// modes are left alone until the terminal has said how it has them.
constexpr int FatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct SavedTerminal {
  termios original{};
  bool active = false;
  int wakePipe[2] = {-1, -1};
  Bytes enter, leave;
  // What each fatal signal did before: a sanitizer's report, or the default.
  struct sigaction beforeFatal[std::size(FatalSignals)] = {};
};
SavedTerminal saved;
volatile sig_atomic_t resized = 0;

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // A signal may interrupt a write or cut it short, so the rest goes out in another round; any
    // other error drops what is left.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

// Async-signal-safe: only write and tcsetattr.
void Restore() {
  if (!saved.active) return;
  // Cleared first, so that a signal during the restore, or the destructor after it, does not send
  // the bytes again.
  saved.active = false;
  WriteAll(STDOUT_FILENO, saved.leave.view());
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved.original);
}

void MakeRaw() {
  termios raw = saved.original;
  raw.c_iflag &= static_cast<tcflag_t>(~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON));
  // Without output processing a line feed moves down and keeps its column, which Renderer::MoveTo
  // counts on.
  raw.c_oflag &= static_cast<tcflag_t>(~OPOST);
  // Without ISIG, Ctrl-C and Ctrl-Z arrive as bytes 3 and 26 instead of raising signals.
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHONL | ICANON | ISIG | IEXTEN));
  raw.c_cflag = (raw.c_cflag & static_cast<tcflag_t>(~(CSIZE | PARENB))) | CS8;
  // Reads return at once even with nothing there, so callers poll first and take a count of zero
  // after that as the end of input.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw);
  saved.active = true;
}

void TakeOver() {
  MakeRaw();
  WriteAll(STDOUT_FILENO, saved.enter.view());
}

// Asks the terminal how it has the modes and waits for the answer, at most
// AnswerWait; what else arrives meanwhile is input.
void AskModes(PrivateModes& modes, std::string& input) {
  WriteAll(STDOUT_FILENO, PrivateModes::Query());
  // Fixed once, so typing during the wait cannot stretch it.
  const auto deadline = std::chrono::steady_clock::now() + Terminal::AnswerWait;
  for (;;) {
    // Rounded up: 0.4 ms left gives a wait of 1 ms, where rounding down would give 0 and end the
    // wait early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (fd.revents & POLLIN) == 0) return;
    char buffer[512];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) return;
    input.append(buffer, static_cast<size_t>(count));
    if (modes.TakeAnswers(input)) return;
  }
}

// A fault the processor raised at an instruction, which faults again when
// the handler returns.
bool IsFault(int signal, const siginfo_t& info) {
  return (signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL) && info.si_code > 0;
}

// Gives the terminal back, then lets the signal do what it did before: a
// sanitizer's handler reports, else the process ends by the signal (one
// ignored before ends it too, as the terminal is given back). A fault
// happens again once this returns, where the handler before sees it as it
// was; any other signal is raised again.
void OnFatalSignal(int signal, siginfo_t* info, void*) {
  Restore();
  for (size_t i = 0; i < std::size(FatalSignals); ++i) {
    if (FatalSignals[i] != signal) continue;
    struct sigaction before = saved.beforeFatal[i];
    if ((before.sa_flags & SA_SIGINFO) == 0 && before.sa_handler == SIG_IGN) before.sa_handler = SIG_DFL;
    sigaction(signal, &before, nullptr);
  }
  if (!IsFault(signal, *info)) ::raise(signal);
}

void OnResize(int) {
  resized = 1;
  const char byte = 0;
  // The pipe does not block, so a full one merely refuses this byte; those already in it will wake
  // Read.
  [[maybe_unused]] const ssize_t ignored = ::write(saved.wakePipe[1], &byte, 1);
}

// Stopped by job control: give the terminal back, take it again on return.
void OnStop(int) {
  Restore();
  ::signal(SIGTSTP, SIG_DFL);
  ::raise(SIGTSTP);
}

void OnContinue(int) {
  // OnStop left SIGTSTP at its default so that the process could really stop; without this the
  // next stop would leave the terminal raw.
  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigaction(SIGTSTP, &stop, nullptr);
  TakeOver();
  OnResize(0);  // redraw everything
}

void InstallHandlers() {
  struct sigaction fatal {};
  fatal.sa_sigaction = OnFatalSignal;
  fatal.sa_flags = SA_SIGINFO;
  sigemptyset(&fatal.sa_mask);
  for (size_t i = 0; i < std::size(FatalSignals); ++i) sigaction(FatalSignals[i], &fatal, &saved.beforeFatal[i]);
  struct sigaction resize {};
  resize.sa_handler = OnResize;
  resize.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &resize, nullptr);
  struct sigaction stop {};
  stop.sa_handler = OnStop;
  sigaction(SIGTSTP, &stop, nullptr);
  struct sigaction resume {};
  resume.sa_handler = OnContinue;
  sigaction(SIGCONT, &resume, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

void RemoveHandlers() {
  for (size_t i = 0; i < std::size(FatalSignals); ++i) sigaction(FatalSignals[i], &saved.beforeFatal[i], nullptr);
  for (int signal : {SIGWINCH, SIGTSTP, SIGCONT}) ::signal(signal, SIG_DFL);
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "standard input and output must be a terminal (or use --headless --script FILE)";
    return nullptr;
  }
  if (saved.active || tcgetattr(STDIN_FILENO, &saved.original) != 0) {
    error = std::string("cannot take over the terminal: ") + std::strerror(errno);
    return nullptr;
  }
  if (pipe(saved.wakePipe) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  for (int fd : saved.wakePipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  auto terminal = std::make_unique<Terminal>(OpenKey{});
  const char* term = std::getenv("TERM");
  terminal->termName_ = term != nullptr && *term != '\0' ? term : "xterm";
  // Handlers go in before raw mode, so that no stretch of raw mode runs without them.
  InstallHandlers();
  saved.leave.Set("");
  MakeRaw();
  PrivateModes modes;
  AskModes(modes, terminal->pending_);
  // The undoing bytes are stored before the first mode is changed, so a signal right after the
  // write below can already put the modes back.
  saved.leave.Set(modes.Leave());
  saved.enter.Set(PrivateModes::Enter());
  WriteAll(STDOUT_FILENO, saved.enter.view());
  return terminal;
}

Terminal::~Terminal() {
  Restore();
  // The handlers go before the pipe is closed; otherwise a late resize would write to a closed
  // descriptor.
  RemoveHandlers();
  for (int& fd : saved.wakePipe) {
    ::close(fd);
    fd = -1;
  }
}

void Terminal::Write(std::string_view bytes) { WriteAll(STDOUT_FILENO, bytes); }

TerminalSize Terminal::Size() const {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return {25, 80};
  return {size.ws_row, size.ws_col};
}

bool Terminal::Read(std::string& into, std::chrono::milliseconds timeout) {
  if (!pending_.empty()) {
    into += std::exchange(pending_, {});
    return true;
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {saved.wakePipe[0], POLLIN, 0}};
  const int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
  // A timeout or an interrupting signal is no failure: the caller gets true with nothing appended.
  if (ready <= 0) return true;
  if (fds[1].revents & POLLIN) {
    char drain[64];
    // Emptied completely, or leftover bytes would end the next wait at once; the loop stops
    // because the read end does not block.
    while (::read(saved.wakePipe[0], drain, sizeof drain) > 0) {
    }
  }
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) return false;
    if (count > 0) into.append(buffer, static_cast<size_t>(count));
  }
  return true;
}

bool Terminal::TakeResized() {
  if (!resized) return false;
  resized = 0;
  return true;
}

}  // namespace host
