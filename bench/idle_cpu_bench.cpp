// korvex in a pseudo-terminal of 80 x 25: the CPU time an idle session uses
// over ten seconds, at the DOS prompt and with KVX asleep over PB (an idle
// session sleeps), and the time from the start to the prompt on the screen.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "bench/popup_session.h"

namespace {

using Clock = std::chrono::steady_clock;

class PtySession {
 public:
  // Starts korvex with these arguments on the project's drives.
  PtySession(const bench::Project& project, const std::vector<std::string>& args) {
    std::vector<std::string> all = {"korvex", "--drive", "C=" + project.drive().string(), "--home",
                                    project.home().string()};
    all.insert(all.end(), args.begin(), args.end());
    winsize size{25, 80, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (std::string& arg : all) argv.push_back(arg.data());
      argv.push_back(nullptr);
      setenv("TERM", "xterm-256color", 1);
      execv(KORVEX_BINARY, argv.data());
      _exit(127);
    }
  }
  ~PtySession() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads what the session writes, so that it never blocks on a full pty,
  // until the text has come or the time is up; true when it came.
  bool Drain(Clock::time_point until, std::string_view text = {}) {
    char buffer[4096];
    while (Clock::now() < until) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(master_, &set);
      timeval wait{0, 10000};
      if (select(master_ + 1, &set, nullptr, nullptr, &wait) <= 0) continue;
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) return false;
      output_.append(buffer, static_cast<size_t>(count));
      if (!text.empty() && output_.find(text) != std::string::npos) return true;
    }
    return text.empty();
  }

  // The time the process has run on a CPU, in seconds: the kernel's
  // scheduler keeps it in nanoseconds, where the user and system times of
  // /proc/PID/stat count whole clock ticks.
  double CpuSeconds() const {
    std::ifstream schedstat("/proc/" + std::to_string(pid_) + "/schedstat");
    unsigned long long nanoseconds = 0;
    schedstat >> nanoseconds;
    return static_cast<double>(nanoseconds) / 1e9;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
};

// Ten seconds of nothing happening once `ready` is on the screen.
void MeasureIdle(benchmark::State& state, const std::vector<std::string>& args, std::string_view ready) {
  const bench::Project project(1000, 30, 10);
  for (auto _ : state) {
    PtySession session(project, args);
    if (!session.started() || !session.Drain(Clock::now() + std::chrono::seconds(10), ready)) {
      state.SkipWithError("the session did not come up");
      return;
    }
    session.Drain(Clock::now() + std::chrono::milliseconds(500));  // settling
    const double before = session.CpuSeconds();
    session.Drain(Clock::now() + std::chrono::seconds(10));
    const double cpu = session.CpuSeconds() - before;
    state.SetIterationTime(10.0);
    state.counters["cpu_seconds_in_10s"] = cpu;
    state.counters["cpu_share"] = cpu / 10.0;
  }
}

void BM_IdleAtThePrompt(benchmark::State& state) { MeasureIdle(state, {}, "C:\\>"); }
BENCHMARK(BM_IdleAtThePrompt)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_IdleAsleepOverPb(benchmark::State& state) {
  MeasureIdle(state, {"-c", "KVX", "-c", "PB MAIN.BAS"}, "C:\\MAIN.BAS");
}
BENCHMARK(BM_IdleAsleepOverPb)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// From the start of the process to the prompt shown in the terminal.
void BM_StartToPrompt(benchmark::State& state) {
  const bench::Project project(0, 0, 0);
  for (auto _ : state) {
    const auto start = Clock::now();
    PtySession session(project, {});
    if (!session.started() || !session.Drain(start + std::chrono::seconds(10), "C:\\>")) {
      state.SkipWithError("no prompt");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_StartToPrompt)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
