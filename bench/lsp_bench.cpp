// The language server's requests, timed in the server from the arrival of
// the client's bytes to the answer: one character typed into a
// 10,000-line document and its outline asked for; workspace symbols over a
// workspace of 1,000 files: the first request, which indexes, with the heap
// the server keeps after it, and the requests after it; and on a workspace
// of 1,000 programs (15 MB) whose DrawFrame 200 of them call from 500
// places: the first index, hover and definition of a name another program
// declares, references and rename of DrawFrame, and completion.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
      : connection({}, [this](std::string_view bytes) {
          answered += bytes.size();
          // A message's header and body come apart: the body is kept.
          if (!bytes.starts_with("Content-Length:")) last.assign(bytes);
        }) {
    connection.Feed(Message({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
                             {"params", {{"rootUri", lsp::UriOfPath(folder)},
                                         {"initializationOptions", {{"includeDirectory", "C:\\INC"}}}}}}));
  }
  // The result of the message answered last.
  json Result() const { return json::parse(last)["result"]; }
  size_t answered = 0;
  std::string last;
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
// The server made, the first request answered, the heap it keeps counted;
// the server's end is not timed.
void FirstIndex(benchmark::State& state, const fs::path& folder, uintmax_t bytes) {
  const std::string query = SymbolQuery("proc123");
  double kept = 0;
  for (auto _ : state) {
    const double before = HeapBytes();
    auto server = std::make_unique<Server>(folder);
    server->connection.Feed(query);
    kept = HeapBytes() - before;
    state.PauseTiming();
    server.reset();
    state.ResumeTiming();
  }
  state.counters["workspace_mb"] = static_cast<double>(bytes) / 1e6;
  state.counters["heap_kb"] = kept / 1024;
}

void BM_WorkspaceIndex(benchmark::State& state) {
  dos::TempDir dir;
  const uintmax_t bytes = WriteWorkspace(dir, static_cast<int>(state.range(0)));
  if (bytes == 0) return state.SkipWithError("no workspace made");
  FirstIndex(state, dir.path(), bytes);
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

uintmax_t BytesBelow(const fs::path& folder) {
  uintmax_t bytes = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  return bytes;
}

// The workspace of bench/basic_source.py's write_navigation: `files`
// programs of 15 MB in all, made once for every benchmark of the run.
struct Navigation {
  explicit Navigation(int files) {
    const int lines = 485 * 1000 / files;
    made = bench::RunBasicSource({"--navigation", dir.path().string(), std::to_string(files), std::to_string(lines), "200"});
    bytes = made ? BytesBelow(dir.path()) : 0;
  }
  dos::TempDir dir;
  bool made = false;
  uintmax_t bytes = 0;
};

const Navigation& NavigationOf(int files) {
  static std::map<int, std::unique_ptr<Navigation>> made;
  std::unique_ptr<Navigation>& navigation = made[files];
  if (!navigation) navigation = std::make_unique<Navigation>(files);
  return *navigation;
}

void BM_NavigationIndex(benchmark::State& state) {
  const Navigation& navigation = NavigationOf(static_cast<int>(state.range(0)));
  if (!navigation.made) return state.SkipWithError("no workspace made");
  FirstIndex(state, navigation.dir.path(), navigation.bytes);
}
BENCHMARK(BM_NavigationIndex)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A document the user has open in that workspace, beside the programs.
constexpr const char* Typed =
    "' being written\r\n"
    "CALL Proc5005(a$, 1)\r\n"
    "CALL Dra\r\n"
    "CALL P\r\n";

std::string Request(const char* method, const json& params) {
  return Message({{"jsonrpc", "2.0"}, {"id", 1}, {"method", method}, {"params", params}});
}

json At(const fs::path& file, int line, int character) {
  return {{"textDocument", {{"uri", lsp::UriOfPath(file)}}}, {"position", {{"line", line}, {"character", character}}}};
}

// Each request timed over the indexed workspace with the document open;
// counters say what the last answer held.
void Navigate(benchmark::State& state, int files, const std::function<std::string(const fs::path&)>& make,
              const std::function<void(benchmark::State&, const json&)>& count) {
  const Navigation& navigation = NavigationOf(files);
  if (!navigation.made) return state.SkipWithError("no workspace made");
  const fs::path folder = navigation.dir.path();
  Server server(folder);
  const fs::path typed = folder / "TYPED.BAS";
  server.connection.Feed(Message({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
                                  {"params", {{"textDocument", {{"uri", lsp::UriOfPath(typed)}, {"languageId", "basic"},
                                                                {"version", 1}, {"text", Typed}}}}}}));
  server.connection.Feed(SymbolQuery("proc123"));  // the first index
  const std::string request = make(folder);
  for (auto _ : state) server.connection.Feed(request);
  count(state, server.Result());
}

void BM_HoverElsewhere(benchmark::State& state) {
  Navigate(
      state, static_cast<int>(state.range(0)),
      [](const fs::path& folder) { return Request("textDocument/hover", At(folder / "TYPED.BAS", 1, 8)); },
      [](benchmark::State& s, const json& result) { s.counters["found"] = result.is_null() ? 0 : 1; });
}
BENCHMARK(BM_HoverElsewhere)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_DefinitionElsewhere(benchmark::State& state) {
  Navigate(
      state, static_cast<int>(state.range(0)),
      [](const fs::path& folder) { return Request("textDocument/definition", At(folder / "TYPED.BAS", 1, 8)); },
      [](benchmark::State& s, const json& result) { s.counters["found"] = static_cast<double>(result.size()); });
}
BENCHMARK(BM_DefinitionElsewhere)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

json AtDrawFrame(const fs::path& folder) { return At(folder / "INC" / "COMMON.INC", 1, 6); }

void BM_References(benchmark::State& state) {
  Navigate(
      state, 1000,
      [](const fs::path& folder) {
        json params = AtDrawFrame(folder);
        params["context"] = {{"includeDeclaration", true}};
        return Request("textDocument/references", params);
      },
      [](benchmark::State& s, const json& result) { s.counters["references"] = static_cast<double>(result.size()); });
}
BENCHMARK(BM_References)->Unit(benchmark::kMillisecond);

void BM_Rename(benchmark::State& state) {
  Navigate(
      state, 1000,
      [](const fs::path& folder) {
        json params = AtDrawFrame(folder);
        params["newName"] = "DrawBorder";
        return Request("textDocument/rename", params);
      },
      [](benchmark::State& s, const json& result) {
        size_t edits = 0;
        for (const auto& [uri, changes] : result["changes"].items()) edits += changes.size();
        s.counters["files"] = static_cast<double>(result["changes"].size());
        s.counters["edits"] = static_cast<double>(edits);
      });
}
BENCHMARK(BM_Rename)->Unit(benchmark::kMillisecond);

// After "CALL Dra", and after "CALL P", which 10,000 procedures begin with.
void BM_Completion(benchmark::State& state) {
  const bool broad = state.range(0) != 0;
  Navigate(
      state, 1000,
      [broad](const fs::path& folder) {
        return Request("textDocument/completion", At(folder / "TYPED.BAS", broad ? 3 : 2, broad ? 6 : 8));
      },
      [](benchmark::State& s, const json& result) { s.counters["items"] = static_cast<double>(result["items"].size()); });
}
BENCHMARK(BM_Completion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
