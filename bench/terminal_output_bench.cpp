// Bytes the terminal front-end sends for a 19 x 60 box drawn over a full
// screen of text and removed again, and the time a frame takes.
#include <benchmark/benchmark.h>

#include "host/terminal/renderer.h"
#include "services/screen.h"

namespace {

struct Scene {
  pc::Machine machine{pc::MachineConfig{}};
  services::StringSpace strings;
  services::Screen screen{machine, strings};
  host::Renderer renderer;

  Scene() {
    for (int row = 1; row <= 25; ++row) {
      std::string line;
      for (int col = 0; col < 80; ++col) line += static_cast<char>('A' + (row + col) % 26);
      screen.PrintAt(row, 1, line, static_cast<uint8_t>(0x07 + (row % 2) * 0x10));
    }
    renderer.Render(host::CaptureFrame(machine));
  }

  // A double-framed box with a shadow, as a pop-up window is drawn.
  void DrawBox() {
    screen.FillBox(4, 11, 19, 60, ' ', 0x1F);
    screen.PrintAt(4, 11, "\xC9" + std::string(58, '\xCD') + "\xBB", 0x1F);
    for (int row = 5; row < 22; ++row) {
      screen.PrintAt(row, 11, "\xBA", 0x1F);
      screen.PrintAt(row, 70, "\xBA", 0x1F);
    }
    screen.PrintAt(22, 11, "\xC8" + std::string(58, '\xCD') + "\xBC", 0x1F);
    screen.PrintAt(5, 14, "Procedures of C:\\APP.BAS", 0x1E);
    for (int row = 5; row <= 23; ++row) screen.FillBox(row, 71, 1, 2, 0, 0x08);
    screen.FillBox(23, 13, 1, 60, 0, 0x08);
  }
};

void BM_BoxDrawnAndRemoved(benchmark::State& state) {
  Scene scene;
  std::string saved;
  for (int i = 0; i < 4000; ++i) saved += static_cast<char>(scene.machine.video().Read(pc::ColourSegment, static_cast<uint16_t>(i)));
  size_t drawBytes = 0, removeBytes = 0;
  for (auto _ : state) {
    scene.DrawBox();
    drawBytes = scene.renderer.Render(host::CaptureFrame(scene.machine)).size();
    for (int i = 0; i < 4000; ++i) {
      scene.machine.video().Write(pc::ColourSegment, static_cast<uint16_t>(i), static_cast<uint8_t>(saved[static_cast<size_t>(i)]));
    }
    removeBytes = scene.renderer.Render(host::CaptureFrame(scene.machine)).size();
  }
  state.counters["draw_bytes"] = static_cast<double>(drawBytes);
  state.counters["remove_bytes"] = static_cast<double>(removeBytes);
}
BENCHMARK(BM_BoxDrawnAndRemoved);

void BM_UnchangedFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) benchmark::DoNotOptimize(scene.renderer.Render(host::CaptureFrame(scene.machine)));
}
BENCHMARK(BM_UnchangedFrame);

}  // namespace
