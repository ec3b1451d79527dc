// Bytes the terminal front-end sends: for a 19 x 60 box drawn over a full
// screen of text and removed again, and the time a frame takes; for a move
// of the pointer; for the pop-up over PB and for a move of the selection in
// its list.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/popup_session.h"
#include "host/terminal/renderer.h"
#include "host/terminal/terminal_front_end.h"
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

// The pointer moved on by one cell over the screen of text: the cell it
// leaves drawn again, and the one it reaches.
void BM_PointerMoved(benchmark::State& state) {
  Scene scene;
  pc::MouseDriver& mouse = scene.machine.mouse();
  uint16_t buttons = 0;
  mouse.Reset(buttons);
  mouse.ShowPointer();
  scene.renderer.Render(host::CaptureFrame(scene.machine));
  size_t bytes = 0;
  int col = 40;
  for (auto _ : state) {
    col = col == 40 ? 41 : 40;
    scene.machine.MoveMouse(static_cast<int16_t>(col * pc::MouseUnitsPerCell), 12 * pc::MouseUnitsPerCell);
    bytes = scene.renderer.Render(host::CaptureFrame(scene.machine)).size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PointerMoved);

// The frames the terminal front-end sends while the session runs: one each
// time a program waits with a changed screen. A program busy for longer
// than a frame interval would send frames in between; the pop-up is not.
struct Output {
  host::Renderer renderer;
  uint64_t shown = 0;
  size_t bytes = 0;

  void Watch(pc::Machine& machine, int quietPolls) {
    if (quietPolls < host::TerminalFrontEnd::IdlePolls || machine.video().Generation() == shown) return;
    shown = machine.video().Generation();
    bytes += renderer.Render(host::CaptureFrame(machine)).size();
  }
  // A step that puts the bytes since the last one into a counter.
  bench::Steps::Step Take(double& into) {
    return [this, &into](pc::Machine&) {
      into = static_cast<double>(bytes);
      bytes = 0;
    };
  }
};

// The first pop-up (about box, then the main window, Esc back to PB) and a
// later one (the main window at once), over a program of 1,000 lines with
// 10 include files; then the selection moved down through the list, where
// the last moves scroll it.
void BM_PopupOverPb(benchmark::State& state) {
  const bench::Project project(1000, 30, 10);
  constexpr int Moves = 20;
  for (auto _ : state) {
    Output output;
    bench::Steps steps;
    steps.Watch([&output](pc::Machine& machine, int quietPolls) { output.Watch(machine, quietPolls); });
    double pb = 0, about = 0, mainWindow = 0, back = 0, again = 0;
    std::vector<double> moves(Moves);
    steps.Expect(2, "C:\\MAIN.BAS");
    steps.Then(output.Take(pb));
    steps.Keys("Alt+F2");
    steps.Expect(6, "ABOUT");
    steps.Then(output.Take(about));
    steps.Keys("Enter");
    steps.Expect(5, "Include-files of MAIN.BAS");
    steps.Then(output.Take(mainWindow));
    steps.Keys("Esc");
    steps.Expect(2, "C:\\MAIN.BAS");
    steps.Then(output.Take(back));
    steps.Keys("Alt+F2");
    steps.Expect(5, "Include-files of MAIN.BAS");
    steps.Then(output.Take(again));
    for (double& move : moves) {
      steps.Keys("Down");
      steps.Then(output.Take(move));
    }
    if (const std::string failure = bench::RunOverPb(project, steps); !failure.empty()) {
      state.SkipWithError(failure.c_str());
      return;
    }
    state.counters["pb_screen"] = pb;
    state.counters["about_box"] = about;
    state.counters["main_window_after_about"] = mainWindow;
    state.counters["esc_back_to_pb"] = back;
    state.counters["popup"] = again;
    state.counters["move"] = moves.front();
    state.counters["move_scrolling"] = *std::max_element(moves.begin(), moves.end());
  }
}
BENCHMARK(BM_PopupOverPb)->Iterations(1);

}  // namespace
