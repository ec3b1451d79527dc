// The IDE on a 100,000-line source: loading it through DOS, the Goto
// search (backward from the end, whole words, any case) for a declaration
// near its start, and saving it through a temporary file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "apps/ide/search.h"
#include "apps/ide/text_file.h"
#include "platform/dos/dos.h"

namespace {

// Counts the three lines written ahead of the loop in Drive, which is why that loop starts at 3.
constexpr int Lines = 100000;

struct Drive {
  Drive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    std::ofstream file(root / "BIG.BAS", std::ios::binary);
    file << "DECLARE SUB Draw (x AS INTEGER)\r\nSUB Draw (x AS INTEGER)\r\nEND SUB\r\n";
    // Each of these lines is a near miss for the Goto search: "SUB Drawing 3" contains "SUB Draw",
    // but not as whole words. A backward search has to reject all 99,997 of them before it reaches
    // the declaration on the second line.
    for (int i = 3; i < Lines; ++i) file << "  CALL Draw(" << i << ")  ' SUB Drawing " << i << "\r\n";
    dos.drives().Mount('C', root);
    dos.drives().SetCurrentDrive('C');
  }
  ~Drive() { std::filesystem::remove_all(root); }

  std::filesystem::path root;
  pc::Machine machine{pc::MachineConfig{}};
  dos::Dos dos{machine};
};

// The buffer returned is dropped within the iteration, so freeing it is timed along with the load.
void BM_Load(benchmark::State& state) {
  Drive drive;
  for (auto _ : state) benchmark::DoNotOptimize(ide::ReadTextFile(drive.dos.files(), "C:\\BIG.BAS"));
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The file is loaded once, ahead of the loop, so that only the search is timed.
void BM_GotoSearch(benchmark::State& state) {
  Drive drive;
  const ide::TextBuffer text = *ide::ReadTextFile(drive.dos.files(), "C:\\BIG.BAS");
  const ide::Position end{text.lineCount() - 1, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(ide::Find(text, "SUB Draw", ide::ParseSearchOptions("uwb"), end));
  }
}
BENCHMARK(BM_GotoSearch)->Unit(benchmark::kMillisecond);

// Each iteration writes the same unedited text over the file it came from, so the work stays equal
// from one to the next.
void BM_Save(benchmark::State& state) {
  Drive drive;
  ide::TextBuffer text = *ide::ReadTextFile(drive.dos.files(), "C:\\BIG.BAS");
  for (auto _ : state) benchmark::DoNotOptimize(ide::WriteTextFile(drive.dos.files(), "C:\\BIG.BAS", text));
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

}  // namespace
