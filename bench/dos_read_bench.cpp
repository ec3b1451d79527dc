// Reading a source file through DOS handles: lines through the text
// reader, and single bytes through Read, both served from the read-ahead.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos/dos.h"
#include "platform/dos/text_reader.h"

namespace {

// A drive C: holding a BASIC-like file of the given number of lines.
struct Drive {
  explicit Drive(int lines) {
    // mkdtemp replaces the six X's in place, so the path has to be a writable string of its own;
    // each Drive thus gets a fresh folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::ofstream file(root / "BIG.BAS", std::ios::binary);
    for (int i = 0; i < lines; ++i) file << "SUB Draw" << i << " (x AS INTEGER, y AS INTEGER)  ' a comment\r\n";
    size = std::filesystem::file_size(root / "BIG.BAS");
    dos.drives().Mount('C', root);
    dos.drives().SetCurrentDrive('C');
  }
  // This body runs before the members are destroyed, so C: is still mounted on the folder while it
  // is deleted. The benchmarks close their handle in each iteration, before it comes to that.
  ~Drive() { std::filesystem::remove_all(root); }

  std::filesystem::path root;
  uintmax_t size = 0;
  // Must stay declared before dos, which is constructed from it and is destroyed first.
  pc::Machine machine{pc::MachineConfig{}};
  dos::Dos dos{machine};
};

// Each iteration opens the file anew, because the reader leaves the handle at its end; opening and
// closing are therefore part of the time.
void BM_TextReaderLines(benchmark::State& state) {
  Drive drive(static_cast<int>(state.range(0)));
  std::string line;
  for (auto _ : state) {
    const dos::Handle handle = *drive.dos.files().Open("C:\\BIG.BAS", dos::Access::Read);
    dos::TextReader reader(drive.dos.files(), handle);
    size_t lines = 0;
    while (reader.ReadLine(line)) ++lines;
    benchmark::DoNotOptimize(lines);
    drive.dos.files().Close(handle);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * drive.size));
}
BENCHMARK(BM_TextReaderLines)->Arg(3000)->Arg(300000)->Unit(benchmark::kMillisecond);

// One Read call for each byte: the loop ends at the first call that doesn't deliver exactly one,
// as at the end of the file.
void BM_ReadByteByByte(benchmark::State& state) {
  Drive drive(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const dos::Handle handle = *drive.dos.files().Open("C:\\BIG.BAS", dos::Access::Read);
    char byte;
    size_t count = 0;
    while (*drive.dos.files().Read(handle, std::span(&byte, 1)) == 1) ++count;
    benchmark::DoNotOptimize(count);
    drive.dos.files().Close(handle);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * drive.size));
}
// 3,000 lines come to 166,890 bytes, so an iteration makes that many successful calls.
BENCHMARK(BM_ReadByteByByte)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
