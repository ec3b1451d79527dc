// CPU time a korvex session at the DOS prompt uses in a terminal over ten
// seconds of nothing happening: an idle session sleeps.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

// utime + stime of a process, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  unsigned long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoul(field);
    if (i == 15) stime = std::stoul(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads what the session writes so that it never blocks on a full pty.
void Drain(int fd, std::chrono::steady_clock::time_point until) {
  char buffer[4096];
  while (std::chrono::steady_clock::now() < until) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fd, &set);
    timeval wait{0, 100000};
    if (select(fd + 1, &set, nullptr, nullptr, &wait) > 0 && read(fd, buffer, sizeof buffer) <= 0) return;
  }
}

void BM_IdleAtThePrompt(benchmark::State& state) {
  for (auto _ : state) {
    char home[] = "/tmp/korvex-idle-XXXXXX";
    if (mkdtemp(home) == nullptr) {
      state.SkipWithError("cannot make a home directory");
      return;
    }
    winsize size{25, 80, 0, 0};
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      setenv("TERM", "xterm-256color", 1);
      execl(KORVEX_BINARY, "korvex", "--home", home, static_cast<char*>(nullptr));
      _exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    Drain(master, start + std::chrono::seconds(1));  // start-up
    const double before = CpuSeconds(pid);
    Drain(master, start + std::chrono::seconds(11));
    const double cpu = CpuSeconds(pid) - before;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
    std::filesystem::remove_all(home);
    state.SetIterationTime(10.0);
    state.counters["cpu_seconds_in_10s"] = cpu;
  }
}
BENCHMARK(BM_IdleAtThePrompt)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
