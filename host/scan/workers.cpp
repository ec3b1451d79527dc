/*
 * Hands out indices from one shared counter to helper threads and the caller, and marks each
 * finished index with a flag. The caller walks the flags in order to run then, and takes further
 * indices itself while the one it needs is still open.
 */
#include "host/scan/workers.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace host {
namespace {

constexpr unsigned MaxWorkers = 8;

}  // namespace

unsigned WorkerCount(size_t count) {
  // hardware_concurrency may answer 0 when the number is unknown; the lower bound turns that into
  // 1.
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, MaxWorkers);
  // With 3 indices on 16 cores, cores is 8 and the answer 3; a count of 0 still gives 1.
  return static_cast<unsigned>(std::clamp<size_t>(count, 1, cores));
}

void ForEachIndexInOrder(size_t count, const std::function<void(size_t index, unsigned worker)>& work,
                         const std::function<void(size_t index)>& then) {
  std::vector<std::atomic<bool>> done(count);
  std::atomic<size_t> next = 0;
  const auto finish = [&](size_t index, unsigned worker) {
    work(index, worker);
    // Release pairs with the acquire in the loop below, so then sees what work wrote on another
    // thread.
    done[index].store(true, std::memory_order_release);
    done[index].notify_one();
  };
  // Declared after done and next, so the threads are joined before the state they use goes away.
  std::vector<std::jthread> helpers;
  for (unsigned worker = 1; worker < WorkerCount(count); ++worker) {
    helpers.emplace_back([&, worker] {
      for (size_t index = next++; index < count; index = next++) finish(index, worker);
    });
  }
  for (size_t taken = 0; taken < count; ++taken) {
    while (!done[taken].load(std::memory_order_acquire)) {
      const size_t index = next++;
      if (index >= count) {
        // The counter has run out, so a helper holds this index; wait returns only once its flag
        // is set.
        done[taken].wait(false, std::memory_order_acquire);
        break;
      }
      finish(index, 0);
    }
    then(taken);
  }
}

}  // namespace host
