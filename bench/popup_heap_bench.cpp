// The heap a pop-up takes over PB: from the hotkey to the main window shown,
// and at its peak until KVX sleeps again, above what the session held while
// KVX was asleep. A counting operator new and delete keep the bytes the
// program asked for, live and at their peak: of the whole process, and
// without the read-ahead buffer DOS gives each open file, which stands for
// DOS's own buffers rather than the program's memory (blocks of exactly its
// size, which nothing else asks for during a pop-up).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "bench/popup_session.h"
#include "platform/dos/files.h"

namespace {

struct HeapCount {
  size_t live = 0, peak = 0;
  size_t ownLive = 0, ownPeak = 0;  // without DOS's read-ahead buffers

  void Add(size_t size) {
    live += size;
    peak = std::max(peak, live);
    if (size == dos::Files::BufferSize) return;
    ownLive += size;
    ownPeak = std::max(ownPeak, ownLive);
  }
  void Remove(size_t size) {
    live -= size;
    if (size != dos::Files::BufferSize) ownLive -= size;
  }
  void ResetPeaks() {
    peak = live;
    ownPeak = ownLive;
  }
};
HeapCount heap;

// Each block carries its size in front, kept to malloc's alignment.
constexpr size_t Header = alignof(std::max_align_t);

void* Allocate(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + Header));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block) = size;
  heap.Add(size);
  return block + Header;
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - Header;
  heap.Remove(*reinterpret_cast<size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Release(pointer); }

namespace {

// Bytes of the whole process and of the program's own, at one moment.
struct Bytes {
  double all = 0, own = 0;
  Bytes operator-(const Bytes& other) const { return {all - other.all, own - other.own}; }
};
Bytes Live() { return {static_cast<double>(heap.live), static_cast<double>(heap.ownLive)}; }

// One pop-up from PB: hotkey, the about box the first time, the main window,
// Goto on the second procedure, then the keys fed and PB at it.
struct Popup {
  Bytes asleep, shown, peak, after;
  bool woke = false, peakTaken = false;

  void Add(bench::Steps& steps, bool first) {
    steps.Then([this](pc::Machine&) {
      heap.ResetPeaks();
      asleep = Live();
    });
    steps.Keys("Alt+F2");
    if (first) {
      steps.Expect(6, "ABOUT");
      steps.Keys("Enter");
    }
    steps.Expect(5, "Include-files of MAIN.BAS");
    steps.Then([this](pc::Machine&) { shown = Live(); });
    steps.Keys("Down Enter");
    steps.Expect(2, "C:\\MAIN.BAS");
    steps.Then([this](pc::Machine&) { after = Live(); });
  }

  // At every poll: the peaks are read as soon as KVX has gone back to sleep.
  void Watch(const bench::Steps& steps) {
    if (steps.awake()) woke = true;
    if (woke && !steps.awake() && !peakTaken) {
      peak = {static_cast<double>(heap.peak), static_cast<double>(heap.ownPeak)};
      peakTaken = true;
    }
  }

  void Report(benchmark::State& state, const std::string& prefix) const {
    state.counters[prefix + "to_main_window"] = (shown - asleep).own;
    state.counters[prefix + "peak"] = (peak - asleep).own;
    state.counters[prefix + "peak_with_dos_buffer"] = (peak - asleep).all;
    state.counters[prefix + "kept_after"] = (after - asleep).own;
  }
};

// Arguments: the main program's lines, procedures and include files.
void BM_PopupHeap(benchmark::State& state) {
  const bench::Project project(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                               static_cast<int>(state.range(2)));
  for (auto _ : state) {
    Popup first, again;
    bench::Steps steps;
    steps.Expect(2, "C:\\MAIN.BAS");
    first.Add(steps, true);
    again.Add(steps, false);
    steps.Watch([&](pc::Machine&, int) {
      first.Watch(steps);
      if (first.peakTaken) again.Watch(steps);
    });
    if (const std::string failure = bench::RunOverPb(project, steps); !failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
    state.counters["asleep"] = first.asleep.all;
    first.Report(state, "first_");
    again.Report(state, "again_");
  }
}
BENCHMARK(BM_PopupHeap)->Args({1000, 30, 10})->Args({10000, 100, 0})->Iterations(1);

}  // namespace
