#include "host/terminal/terminal_front_end.h"

#include <algorithm>

namespace host {
namespace {

// Short lines, since the terminal does not wrap them.
std::string SizeNotice(TerminalSize size, int rows, int columns) {
  return "\x1b[0m\x1b[H\x1b[2JKorvex needs a terminal of at least\r\n" + std::to_string(columns) + " x " +
         std::to_string(rows) + " characters; this one is\r\n" + std::to_string(size.columns) + " x " +
         std::to_string(size.rows) + ". Please enlarge it.";
}

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(Terminal& terminal, pc::Layout layout)
    : terminal_(terminal), decoder_(terminal.termName().c_str(), layout) {}

TerminalFrontEnd::Shown TerminalFrontEnd::Watch(pc::Machine& machine) const {
  pc::Bda& bda = machine.bda();
  const auto page = static_cast<uint16_t>(bda.Byte(pc::bda::ActivePage) % 8);
  return {machine.video().Generation(), machine.mouse().Generation(),
          bda.Word(static_cast<uint16_t>(pc::bda::CursorPositions + page * 2)), bda.Word(pc::bda::CursorShape),
          bda.Byte(pc::bda::ModeControl), bda.Byte(pc::bda::VideoMode)};
}

void TerminalFrontEnd::Show(pc::Machine& machine, bool force) {
  const Shown now = Watch(machine);
  // Every sound is the terminal's bell, rung once a frame at most.
  std::string out = machine.speaker().TakeEvents().empty() ? "" : "\a";
  if (force || now != shown_) {
    const pc::DisplayState display = machine.video().Display();
    const TerminalSize size = terminal_.Size();
    if (size.columns < display.columns || size.rows < display.rows) {
      if (force || !noticeShown_) out += SizeNotice(size, display.rows, display.columns) + "\x1b[?25l";
      noticeShown_ = true;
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
  const bool waiting = quietPolls >= IdlePolls && (queued_.empty() || !CanDeliver(machine));
  if (resized || waiting || now - lastShow_ >= FrameInterval) Show(machine, resized);

  std::chrono::milliseconds timeout{0};
  if (waiting) {
    timeout = std::chrono::ceil<std::chrono::milliseconds>(machine.timer().UntilNextTick());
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
  const bool expired = std::chrono::steady_clock::now() - partialSince_ >= Decoder::WaitTime;
  for (TerminalInput& input : decoder_.Take(decoder_.HasPartial() && expired)) queued_.push_back(std::move(input));
  if (queued_.empty() || !CanDeliver(machine)) return;
  Deliver(machine, queued_.front());
  queued_.pop_front();
}

bool TerminalFrontEnd::CanDeliver(pc::Machine& machine) const {
  return machine.keyboard().Waiting() == 0 && !machine.InputPending();
}

void TerminalFrontEnd::Deliver(pc::Machine& machine, const TerminalInput& input) {
  if (const auto* key = std::get_if<pc::KeyEvent>(&input)) {
    machine.PressKey(*key);
    return;
  }
  const MouseInput& mouse = std::get<MouseInput>(input);
  machine.MoveMouse(static_cast<int16_t>((mouse.col - 1) * pc::MouseUnitsPerCell),
                    static_cast<int16_t>((mouse.row - 1) * pc::MouseUnitsPerCell));
  if (mouse.action == MouseInput::Action::Press) machine.MouseButton(mouse.button, true);
  if (mouse.action == MouseInput::Action::Release) {
    if (mouse.button != 0) machine.MouseButton(1, false);
    if (mouse.button != 1) machine.MouseButton(0, false);
  }
}

}  // namespace host
