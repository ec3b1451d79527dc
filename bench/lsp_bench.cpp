// The language server's requests, timed in the server from the arrival of
// the client's bytes to the answer: one character typed into a
// 10,000-line document and its outline asked for, and workspace symbols
// over a workspace of 1,000 files: the first request, which indexes, with
// the heap the server keeps after it, and the requests after it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "host/lsp/connection.h"
#include "host/lsp/uri.h"
#include "bench/popup_session.h"
#include "tests/dos/fixture.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::string Message(const json& message) { return lsp::Frame(message.dump()); }

struct Server {
  explicit Server(const fs::path& folder)
      : connection({}, [this](std::string_view bytes) { answered += bytes.size(); }) {
    connection.Feed(Message({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", {{"rootUri", lsp::UriOfPath(folder)}}}}));
  }
  size_t answered = 0;
  lsp::Connection connection;
};

void BM_TypeThenDocumentSymbol(benchmark::State& state) {
  dos::TempDir dir;
  if (!bench::RunBasicSource({dir.path().string(), "10000", "100", "0"})) return state.SkipWithError("no program made");
  Server server(dir.path());
  const std::string uri = lsp::UriOfPath(dir.path() / "MAIN.BAS");
  const std::string text = dir.Read("MAIN.BAS");
  server.connection.Feed(Message({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                                  {"params", {{"textDocument", {{"uri", uri}, {"languageId", "basic"}, {"version", 1}, {"text", text}}}}}}));
  const json at = {{"line", 5000}, {"character", 4}};
  const auto change = [&](int version, const json& range, const char* typed) {
    return Message({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"},
                    {"params", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                {"contentChanges", {{{"range", range}, {"text", typed}}}}}}});
  };
  // A character typed, then taken back, so that the document stays the size it is.
  const std::string type = change(2, {{"start", at}, {"end", at}}, "x");
  const std::string erase = change(3, {{"start", at}, {"end", {{"line", 5000}, {"character", 5}}}}, "");
  const std::string outline = Message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "textDocument/documentSymbol"},
                                       {"params", {{"textDocument", {{"uri", uri}}}}}});
  bool typed = false;
  for (auto _ : state) {
    server.connection.Feed(typed ? erase : type);
    server.connection.Feed(outline);
    typed = !typed;
  }
  state.counters["answer_bytes"] = static_cast<double>(server.answered) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TypeThenDocumentSymbol)->Unit(benchmark::kMillisecond);

// Bytes malloc has handed out and not had back.
double HeapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// 1,000 programs of 10 procedures each, each name declared once, below ten
// folders; with scale, every program has that many times its lines, so the
// text grows and the procedures stay.
uintmax_t WriteWorkspace(const dos::TempDir& dir, int scale) {
  if (!bench::RunBasicSource({"--workspace", dir.path().string(), "1000", std::to_string(400 * scale), "10"})) return 0;
  uintmax_t bytes = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

std::string SymbolQuery(const char* query) {
  return Message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "workspace/symbol"}, {"params", {{"query", query}}}});
}

// The first request indexes: its time, and the heap the server and its index keep.
void BM_WorkspaceIndex(benchmark::State& state) {
  dos::TempDir dir;
  const uintmax_t bytes = WriteWorkspace(dir, static_cast<int>(state.range(0)));
  if (bytes == 0) return state.SkipWithError("no workspace made");
  const std::string query = SymbolQuery("proc123");
  double kept = 0;
  for (auto _ : state) {
    const double before = HeapBytes();
    Server server(dir.path());
    server.connection.Feed(query);
    kept = HeapBytes() - before;
  }
  state.counters["workspace_mb"] = static_cast<double>(bytes) / 1e6;
  state.counters["heap_kb"] = kept / 1024;
}
BENCHMARK(BM_WorkspaceIndex)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorkspaceSymbol(benchmark::State& state) {
  dos::TempDir dir;
  if (WriteWorkspace(dir, 1) == 0) return state.SkipWithError("no workspace made");
  Server server(dir.path());
  const std::string query = SymbolQuery(state.range(0) != 0 ? "proc" : "proc123");
  server.connection.Feed(query);  // the first one indexes
  server.answered = 0;
  for (auto _ : state) server.connection.Feed(query);
  state.counters["answer_bytes"] = static_cast<double>(server.answered) / static_cast<double>(state.iterations());
}
// A query eleven names hold (Proc123, Proc1230 to Proc1239), and one every name holds.
BENCHMARK(BM_WorkspaceSymbol)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
