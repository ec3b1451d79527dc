/*
 * Drives the terminal side of a running machine: each Poll brings the screen up to date, reads
 * input, decodes it and passes it to the machine through a queue. Watch takes a small summary of
 * what is on display, and comparing it with shown_ tells Show whether a frame must be captured and
 * rendered. A terminal smaller than the display gets a notice instead, and only releases stay
 * queued while it stands. The length of Poll's sleep depends on whether the program is idle, the
 * next timer tick and half-received input.
 */
#include "host/terminal/terminal_front_end.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace host {
namespace {

// The words of text in lines of at most width characters; a longer word is cut.
std::vector<std::string> Wrapped(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    // Full widths are cut off until the rest fits: at width 10, a word of 23 characters gives two
    // lines and leaves 3 characters to start the next. A width of 0 would loop forever, so
    // SizeNotice passes at least 1.
    for (; word.size() > width; word.remove_prefix(width)) lines.emplace_back(word.substr(0, width));
    line = word;
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::string SizeText(int columns, int rows) { return std::to_string(columns) + " x " + std::to_string(rows); }

}  // namespace

std::vector<std::string> SizeNotice(TerminalSize terminal, int rows, int columns) {
  const auto width = static_cast<size_t>(std::max(terminal.columns, 1));
  const auto height = static_cast<size_t>(std::max(terminal.rows, 1));
  const std::string needed = SizeText(columns, rows);
  // From the longest to the shortest; each paragraph starts a line.
  const std::vector<std::vector<std::string>> notices = {
      {"Korvex needs a terminal of at least", needed + " characters; this one is",
       SizeText(terminal.columns, terminal.rows) + ". Please enlarge it."},
      {"Please enlarge the terminal to " + needed + "."},
      {needed},
  };
  std::vector<std::string> lines;
  for (const std::vector<std::string>& notice : notices) {
    lines.clear();
    for (const std::string& paragraph : notice) {
      for (std::string& line : Wrapped(paragraph, width)) lines.push_back(std::move(line));
    }
    // The first notice that fits wins, else the shortest, cut to the height below. For 80 x 25 on
    // 20 columns and 2 rows, the first needs more than two lines, while the second fits as "Please
    // enlarge the" and "terminal to 80 x 25."
    if (lines.size() <= height) break;
  }
  lines.resize(std::min(lines.size(), height));
  return lines;
}

TerminalFrontEnd::TerminalFrontEnd(Terminal& terminal, pc::Layout layout)
    : terminal_(terminal), decoder_(terminal.termName().c_str(), layout) {}

TerminalFrontEnd::Shown TerminalFrontEnd::Watch(pc::Machine& machine) const {
  pc::Bda& bda = machine.bda();
  // The remainder keeps the index within eight cursor words of two bytes each; page 3 reads the
  // word at offset 6.
  const auto page = static_cast<uint16_t>(bda.Byte(pc::bda::ActivePage) % 8);
  return {machine.video().Generation(), machine.mouse().Generation(),
          bda.Word(static_cast<uint16_t>(pc::bda::CursorPositions + page * 2)), bda.Word(pc::bda::CursorShape),
          bda.Byte(pc::bda::ModeControl), bda.Byte(pc::bda::VideoMode)};
}

bool TerminalFrontEnd::OnlyThePointerMoved(const Shown& now) const {
  Shown pointerAsShown = now;
  // With the pointer's generation made equal, any difference that remains lies elsewhere.
  pointerAsShown.mouse = shown_.mouse;
  return now != shown_ && pointerAsShown == shown_;
}

void TerminalFrontEnd::Show(pc::Machine& machine, bool force) {
  const Shown now = Watch(machine);
  // Every sound is the terminal's bell, rung once a frame at most.
  std::string out = machine.speaker().TakeEvents().empty() ? "" : "\a";
  if (force || now != shown_) {
    const pc::DisplayState display = machine.video().Display();
    const TerminalSize size = terminal_.Size();
    if (size.columns < display.columns || size.rows < display.rows) {
      if (force || !noticeShown_) {
        out += "\x1b[0m\x1b[H\x1b[2J";
        const std::vector<std::string> lines = SizeNotice(size, display.rows, display.columns);
        for (size_t i = 0; i < lines.size(); ++i) out += "\x1b[" + std::to_string(i + 1) + ";1H" + lines[i];
        out += "\x1b[?25l";
      }
      noticeShown_ = true;
      // The notice overwrote the screen without the renderer knowing, so its next frame must be a
      // full redraw.
      renderer_.Invalidate();
    } else {
      if (noticeShown_) renderer_.Invalidate();
      noticeShown_ = false;
      out += renderer_.Render(CaptureFrame(machine));
    }
    shown_ = now;
  }
  if (!out.empty()) terminal_.Write(out);
  lastShow_ = std::chrono::steady_clock::now();
}

void TerminalFrontEnd::Poll(pc::Machine& machine, int quietPolls) {
  const bool resized = terminal_.TakeResized();
  if (resized) renderer_.Invalidate();
  const auto now = std::chrono::steady_clock::now();
  // Input still queued that can go in now keeps the program busy.
  const bool programWaits = quietPolls >= IdlePolls;
  const bool waiting = programWaits && !queue_.Ready(machine, programWaits);
  const auto frameLeft = FrameInterval - (now - lastShow_);
  // A pointer that alone has moved is shown once a frame, however fast the mouse goes.
  const bool pointerHeld = frameLeft.count() > 0 && OnlyThePointerMoved(Watch(machine));
  // A waiting program's changes show at once, while a busy one's wait out FrameInterval: 5 ms
  // after the last Show, 11 ms are left. A resize forces a redraw even if the machine's screen is
  // unchanged.
  if (resized || (waiting && !pointerHeld) || frameLeft.count() <= 0) Show(machine, resized);

  std::chrono::milliseconds timeout{0};
  if (waiting) {
    // Rounded up, since 0.4 ms cut to 0 would make Read return at once and Poll spin until the
    // tick.
    timeout = std::chrono::ceil<std::chrono::milliseconds>(machine.timer().UntilNextTick());
    if (pointerHeld) timeout = std::min(timeout, std::chrono::ceil<std::chrono::milliseconds>(frameLeft));
    if (decoder_.HasPartial()) {
      const auto left = Decoder::WaitTime - std::chrono::duration_cast<std::chrono::milliseconds>(now - partialSince_);
      timeout = std::clamp(left, std::chrono::milliseconds{0}, timeout);
    }
  }
  std::string bytes;
  if (!terminal_.Read(bytes, timeout)) {
    machine.RequestPowerOff();
    return;
  }
  if (!bytes.empty()) {
    decoder_.Push(bytes);
    partialSince_ = std::chrono::steady_clock::now();
  }
  // The clock is read again because Read may have slept since now was taken; bytes that just
  // arrived restart the wait.
  const bool expired = std::chrono::steady_clock::now() - partialSince_ >= Decoder::WaitTime;
  queue_.Add(decoder_.Take(decoder_.HasPartial() && expired));
  // Nothing reaches the screen hidden behind the notice.
  if (noticeShown_) queue_.DropAllButReleases();
  queue_.DeliverNext(machine, programWaits);
}

}  // namespace host
