// The language server's outline of one large document: documentSymbol of
// an open document of 400,000 SUBs (10.8 MB) and of 1.4 million, with the
// heap it takes at its peak beyond what the server held before, a symbol
// at a time. Every allocation through operator new is counted here.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/popup_session.h"
#include "host/lsp/connection.h"
#include "host/lsp/uri.h"
#include "tests/dos/fixture.h"

namespace {

// Counts what malloc_usable_size reports, which may exceed the size asked for. Adding and
// subtracting the same measure lets delete settle the count without a stored size.
std::atomic<size_t> heldBytes{0};
std::atomic<size_t> peakBytes{0};

void* Counted(void* block) {
  if (block == nullptr) throw std::bad_alloc();
  // The atomic += yields the total just after this block was added, so a change by another thread
  // cannot slip in between adding and reading.
  const size_t now = heldBytes += malloc_usable_size(block);
  // A failed exchange reloads peak with the current value, so the loop retries only while now is
  // still higher. With now 90 and a peak that another thread raised from 70 to 95, it stops and
  // leaves 95.
  for (size_t peak = peakBytes; now > peak && !peakBytes.compare_exchange_weak(peak, now);) {
  }
  return block;
}

}  // namespace

// The replacements hand malloc's blocks to free, as they should.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size) { return Counted(std::malloc(size)); }
void* operator new[](size_t size) { return Counted(std::malloc(size)); }
void operator delete(void* block) noexcept {
  // The size must be read before free gives the block up. For a null pointer it is 0, so the count
  // stays right.
  heldBytes -= malloc_usable_size(block);
  std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, size_t) noexcept { operator delete(block); }
void operator delete[](void* block, size_t) noexcept { operator delete(block); }

namespace {

using nlohmann::json;

std::string Message(const json& message) { return lsp::Frame(message.dump()); }

void BM_DocumentSymbolOfManySubs(benchmark::State& state) {
  const auto subs = static_cast<size_t>(state.range(0));
  dos::TempDir dir;
  if (!bench::RunBasicSource({"--subs", dir.path().string(), std::to_string(subs)})) {
    return state.SkipWithError("no program made");
  }
  size_t answered = 0;
  lsp::Connection connection({}, [&](std::string_view bytes) { answered += bytes.size(); });
  connection.Feed(Message({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
                           {"params", {{"rootUri", lsp::UriOfPath(dir.path())}}}}));
  const std::string uri = lsp::UriOfPath(dir.path() / "SUBS.BAS");
  const std::string text = dir.Read("SUBS.BAS");
  connection.Feed(Message({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                           {"params", {{"textDocument", {{"uri", uri}, {"languageId", "basic"}, {"version", 1}, {"text", text}}}}}}));
  // Framed once before the loop, so building the request adds nothing to the measured peak.
  const std::string outline = Message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "textDocument/documentSymbol"},
                                       {"params", {{"textDocument", {{"uri", uri}}}}}});
  size_t peak = 0;
  for (auto _ : state) {
    answered = 0;
    const size_t before = heldBytes;
    // Drops the peak reached while opening the document. From here it can only rise, so the
    // subtraction below never wraps: 50 MB held and a peak of 80 MB give 30 MB.
    peakBytes = before;
    connection.Feed(outline);
    peak = std::max(peak, peakBytes - before);
  }
  state.counters["document_mb"] = static_cast<double>(text.size()) / 1e6;
  state.counters["answer_mb"] = static_cast<double>(answered) / 1e6;
  state.counters["peak_mb"] = static_cast<double>(peak) / 1e6;
  // The largest peak of the iterations shared among the SUBs: 140 MB over 400,000 would be 350
  // bytes each.
  state.counters["bytes_a_symbol"] = static_cast<double>(peak) / static_cast<double>(subs);
}
BENCHMARK(BM_DocumentSymbolOfManySubs)->Arg(400000)->Arg(1400000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
