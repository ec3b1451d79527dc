// Work spread over the machine's cores: a job for each index below a
// count, run on up to eight threads, the calling one among them, each
// taking the next index until none is left.
#pragma once

#include <cstddef>
#include <functional>

namespace host {

// How many threads share a job of count indices.
unsigned WorkerCount(size_t count);

// Calls work(index, worker) for every index below count, worker being the
// number of the thread below WorkerCount(count); returns when all are done.
void ForEachIndex(size_t count, const std::function<void(size_t index, unsigned worker)>& work);

}  // namespace host
