/*
 * Plays a script against a running machine and writes what it asks for. Poll is the engine: a call
 * lets time pass, delivers one queued event or, with the queue empty, has RunCommands go on from
 * next_. Output commands are carried out on the spot, while input commands are split into events
 * by Queue and leave pending_ one at a time, so the program can react in between. When the
 * programs end before the script, Finish deals with the commands left over.
 */
#include "host/script/script_front_end.h"

#include <cstdio>
#include <fstream>

#include "host/script/svg.h"
#include "platform/pc/cp437.h"

namespace host {
namespace {

using Kind = ScriptCommand::Kind;

// 1-based, as scripts count.
uint16_t ShownCell(pc::Machine& machine, const pc::DisplayState& display, int row, int col) {
  return machine.video().ShownCell(display, row - 1, col - 1);
}

// The commands that only look at the machine. Finish can still carry these out when no program
// runs; the others give input or time.
bool IsOutput(Kind kind) {
  return kind == Kind::Screen || kind == Kind::Row || kind == Kind::Attrs || kind == Kind::Cursor ||
         kind == Kind::Sound || kind == Kind::Expect || kind == Kind::Svg;
}

}  // namespace

std::string RowText(pc::Machine& machine, int row) {
  const pc::DisplayState display = machine.video().Display();
  std::string text;
  for (int col = 1; col <= display.columns; ++col) {
    // The low byte of a cell is its character and the high byte its attribute: 0x1F41 is an A with
    // attribute 1F. The cast keeps the character.
    text += pc::Cp437ToUtf8(static_cast<uint8_t>(ShownCell(machine, display, row, col)));
  }
  return text;
}

ScriptFrontEnd::ScriptFrontEnd(std::vector<ScriptCommand> commands, std::ostream& out, std::ostream& err)
    : commands_(std::move(commands)), out_(out), err_(err) {}

// Keys left in the ring while the program polls on do not hold the script
// back: the program waits for something else (the mouse, in a drag or for
// the release after a press), and what comes next goes in as on a PC.
bool ScriptFrontEnd::Settled(pc::Machine& machine, int quietPolls) const {
  return quietPolls >= IdlePolls && !machine.InputPending();
}

void ScriptFrontEnd::Poll(pc::Machine& machine, int quietPolls) {
  // Comes before the other tests, so a program waiting for time gets its tick even when the script
  // has ended or the session is not settled.
  if (machine.waitingForTime()) {
    machine.timer().AdvanceToNextTick();
    return;
  }
  if (ended_ || !Settled(machine, quietPolls)) return;
  if (waitUntil_) {
    // One tick a poll, so the program can respond to each before the script's wait is over.
    if (machine.timer().TicksSincePowerOn() < *waitUntil_) {
      machine.timer().AdvanceToNextTick();
      return;
    }
    waitUntil_.reset();
  }
  // The queue must be empty before the next command is read; holdTime_ therefore belongs to the
  // command whose events are being delivered.
  if (!pending_.empty()) {
    DeliverNext(machine);
    return;
  }
  RunCommands(machine);
}

void ScriptFrontEnd::DeliverNext(pc::Machine& machine) {
  // A copy, because pop_front destroys the element.
  const Event event = pending_.front();
  pending_.pop_front();
  Deliver(machine, event);
  // The last event of a click or double click has gone in, so time may run again.
  if (pending_.empty() && holdTime_) {
    holdTime_ = false;
    machine.HoldTime(false);
  }
}

void ScriptFrontEnd::Deliver(pc::Machine& machine, const Event& event) {
  if (const auto* key = std::get_if<pc::KeyEvent>(&event)) {
    machine.PressKey(*key);
  } else if (const auto* move = std::get_if<MouseMove>(&event)) {
    // Scripts count cells from 1 and the mouse from 0: column 1 gives 0, column 3 twice
    // MouseUnitsPerCell.
    machine.MoveMouse(static_cast<int16_t>((move->col - 1) * pc::MouseUnitsPerCell),
                      static_cast<int16_t>((move->row - 1) * pc::MouseUnitsPerCell));
  } else {
    machine.MouseButton(0, std::get<Button>(event).down);
  }
}

void ScriptFrontEnd::Queue(const ScriptCommand& command) {
  switch (command.kind) {
    case Kind::Key:
    case Kind::Type:
      for (const pc::KeyEvent& key : command.keys) pending_.emplace_back(key);
      break;
    case Kind::Mouse: pending_.emplace_back(MouseMove{command.row, command.col}); break;
    case Kind::Press: pending_.emplace_back(Button{true}); break;
    case Kind::Release: pending_.emplace_back(Button{false}); break;
    case Kind::DblClick:
    case Kind::Click:
      pending_.emplace_back(MouseMove{command.row, command.col});
      // A double click makes five events: the move, then down, up, down, up.
      for (int click = command.kind == Kind::DblClick ? 2 : 1; click > 0; --click) {
        pending_.emplace_back(Button{true});
        pending_.emplace_back(Button{false});
      }
      // Only noted here; RunCommands stops the time before the first event and DeliverNext
      // releases it after the last.
      holdTime_ = true;
      break;
    default: break;
  }
}

void ScriptFrontEnd::RunCommands(pc::Machine& machine) {
  while (next_ < commands_.size()) {
    const ScriptCommand& command = commands_[next_++];
    if (IsOutput(command.kind)) {
      // False means that Fail has already ended the script.
      if (!Output(machine, command)) return;
      continue;
    }
    if (command.kind == Kind::Wait) {
      if (command.count == 0) continue;
      // At tick 100, a wait of 5 sets 105. The first tick is taken at once, the others by Poll.
      waitUntil_ = machine.timer().TicksSincePowerOn() + command.count;
      machine.timer().AdvanceToNextTick();
      return;
    }
    Queue(command);
    // A type command without text queues nothing, and DeliverNext must not be called on an empty
    // queue.
    if (pending_.empty()) continue;
    // Has to come before DeliverNext, which lets time go again as soon as the queue is empty.
    if (holdTime_) machine.HoldTime(true);
    DeliverNext(machine);  // the first event goes at once
    return;
  }
  ended_ = true;
  machine.RequestPowerOff();
}

// Answers false after a failed expect and also when an svg file cannot be written; in both cases
// Fail has set the exit code.
bool ScriptFrontEnd::Output(pc::Machine& machine, const ScriptCommand& command) {
  pc::Video& video = machine.video();
  const pc::DisplayState display = video.Display();
  switch (command.kind) {
    case Kind::Screen:
      out_ << "screen " << display.rows << "x" << display.columns << "\n";
      for (int row = 1; row <= display.rows; ++row) out_ << RowText(machine, row) << "\n";
      break;
    case Kind::Row: out_ << "row " << command.row << ": " << RowText(machine, command.row) << "\n"; break;
    case Kind::Attrs: {
      out_ << "attrs " << command.row << ":";
      for (int col = 1; col <= display.columns; ++col) {
        char hex[4];
        // The shift leaves the attribute, at most FF, so two digits and the terminator fit into
        // hex.
        std::snprintf(hex, sizeof hex, "%02X", ShownCell(machine, display, command.row, col) >> 8);
        out_ << " " << hex;
      }
      out_ << "\n";
      break;
    }
    case Kind::Cursor:
      out_ << "cursor " << display.cursorRow + 1 << " " << display.cursorCol + 1 << " "
           << (display.cursorVisible ? "on" : "off") << "\n";
      break;
    case Kind::Sound:
      for (const pc::SoundEvent& event : machine.speaker().TakeEvents()) {
        if (event.kind == pc::SoundEvent::Kind::Beep) out_ << "beep\n";
        else out_ << "tone " << event.hz << " " << event.ms << "\n";
      }
      // Written even when there were no sounds, so a reader can tell where the list stops.
      out_ << "sound end\n";
      break;
    case Kind::Svg: {
      std::ofstream file(command.text, std::ios::binary | std::ios::trunc);
      file << ScreenSvg(machine);
      // A stream that failed to open or to write stays failed, so this one test covers opening,
      // writing and flushing.
      if (!file.flush()) {
        Fail(machine, command, "cannot write \"" + command.text + "\"");
        return false;
      }
      break;
    }
    case Kind::Expect:
      if (RowText(machine, command.row).find(command.text) == std::string::npos) {
        Fail(machine, command, "row " + std::to_string(command.row) + " does not contain \"" + command.text + "\"");
        err_ << "row " << command.row << ": " << RowText(machine, command.row) << "\n";
        return false;
      }
      break;
    default: break;
  }
  out_.flush();
  return true;
}

// Setting ended_ keeps later polls from running further commands and also stops the loop in
// Finish.
void ScriptFrontEnd::Fail(pc::Machine& machine, const ScriptCommand& command, const std::string& message) {
  err_ << "korvex: script line " << command.line << ": " << message << "\n";
  exitCode_ = 1;
  ended_ = true;
  machine.RequestPowerOff();
}

int ScriptFrontEnd::Finish(pc::Machine& machine) {
  // Events still queued have no program left to take them.
  pending_.clear();
  while (!ended_ && next_ < commands_.size()) {
    const ScriptCommand& command = commands_[next_++];
    // Any command that gives input or time, even a wait of 0, is an error now, and Fail ends the
    // loop through ended_.
    if (!IsOutput(command.kind)) {
      Fail(machine, command, "the session ended before this command");
    } else if (!Output(machine, command)) {
      break;
    }
  }
  ended_ = true;
  return exitCode_;
}

}  // namespace host
