/*
 * Shares out indices through an atomic counter, so a thread that finishes early takes more of
 * them.
 */
#include "host/session/workers.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace host {
namespace {

constexpr unsigned MaxWorkers = 8;

}  // namespace

unsigned WorkerCount(size_t count) {
  // hardware_concurrency may answer 0, which becomes 1.
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, MaxWorkers);
  return static_cast<unsigned>(std::clamp<size_t>(count, 1, cores));
}

void ForEachIndex(size_t count, const std::function<void(size_t index, unsigned worker)>& work) {
  std::atomic<size_t> next = 0;
  const auto run = [&](unsigned worker) {
    for (size_t index = next++; index < count; index = next++) work(index, worker);
  };
  // A jthread joins when destroyed, so leaving the function waits for the helpers.
  std::vector<std::jthread> helpers;
  for (unsigned worker = 1; worker < WorkerCount(count); ++worker) helpers.emplace_back(run, worker);
  run(0);
}

}  // namespace host
