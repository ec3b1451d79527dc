// Work spread over the machine's cores: a job for each index below a
// count, run on up to eight threads, the calling one among them, each
// taking the next index until none is left; what follows each job is done
// on the calling thread in the order of the indices.
#pragma once

#include <cstddef>
#include <functional>

namespace host {

// How many threads share a job of count indices.
unsigned WorkerCount(size_t count);

// Calls work(index, worker) for every index below count, worker being the
// number of the thread below WorkerCount(count), and then(index) on the
// calling thread for each index in turn as soon as its work is done; the
// calling thread works while it waits. Returns when all are done.
void ForEachIndexInOrder(size_t count, const std::function<void(size_t index, unsigned worker)>& work,
                         const std::function<void(size_t index)>& then);

}  // namespace host
