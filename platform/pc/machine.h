// The PC: its devices, its configuration, and idle, the point where a
// program waiting for input lets the front-end deliver it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/pc/bda.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/keys.h"
#include "platform/pc/mouse_driver.h"
#include "platform/pc/speaker.h"
#include "platform/pc/timer.h"
#include "platform/pc/video.h"

namespace pc {

struct MachineConfig {
  Adapter adapter = Adapter::Vga;
  int rows = 25;
  bool mouse = true;
  int emsKb = 4096;
  Layout layout = Layout::Us;
  ClockKind clock = ClockKind::Virtual;
};

class Machine;

// The terminal or a script: what feeds the machine's input and shows its screen.
class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Runs at every poll that finds nothing waiting. quietPolls counts such
  // polls since anything last changed (input, screen, keyboard ring, a tick):
  // a program in a wait loop shows as a rising count.
  virtual void Poll(Machine& machine, int quietPolls) = 0;
};

// Thrown at a poll once the front-end has ended the session; it unwinds every
// program on the stack back to the session, which alone catches it.
struct PowerOff {};

class Machine {
 public:
  // Virtual time each quiet poll lets pass, so that any loop waiting for time ends.
  static constexpr std::chrono::microseconds PollStep{1000};

  explicit Machine(const MachineConfig& config);
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const MachineConfig& config() const { return config_; }
  Bda& bda() { return bda_; }
  Video& video() { return video_; }
  Keyboard& keyboard() { return keyboard_; }
  Timer& timer() { return timer_; }
  MouseDriver& mouse() { return mouse_; }
  Speaker& speaker() { return speaker_; }

  void SetFrontEnd(FrontEnd* frontEnd) { frontEnd_ = frontEnd; }

  // A program asked for input and found none.
  void Poll();
  // A program waits for time to pass and for nothing else (a tone's length):
  // the front-end lets time run and gives no input meanwhile.
  void PollForTime();
  bool waitingForTime() const { return waitingForTime_; }
  int quietPolls() const { return quietPolls_; }

  // Input from a front-end.
  void PressKey(const KeyEvent& key);
  void MoveMouse(int16_t x, int16_t y);
  void MouseButton(int button, bool down);

  // Scripts hold virtual time still between the events of one click.
  void HoldTime(bool hold) { timeHeld_ = hold; }

  // Runs at every poll, after the front-end: where a resident program may wake.
  int AddPollHook(std::function<void()> hook);
  // Runs once for every timer tick that passes.
  int AddTickHook(std::function<void()> hook);
  // The tick hook that runs first, 0 when there is none: whoever hooked last.
  int NewestTickHook() const { return tickHooks_.empty() ? 0 : tickHooks_.back().first; }
  // Tells whether input is still to come from inside the machine (keys
  // waiting to be fed): the session is not idle while any says so.
  int AddPendingInput(std::function<bool()> pending);
  bool InputPending() const;
  void RemoveHook(int id);

  void RequestPowerOff() { powerOff_ = true; }
  bool powerOffRequested() const { return powerOff_; }

 private:
  struct Watched {
    uint64_t video = 0, mouse = 0;
    uint16_t head = 0, tail = 0;
    bool operator==(const Watched&) const = default;
  };
  Watched Snapshot() const;
  void NoteChanges();
  void Step(bool forTime);

  MachineConfig config_;
  Bda bda_;
  Speaker speaker_;
  Video video_;
  Keyboard keyboard_;
  Timer timer_;
  MouseDriver mouse_;
  FrontEnd* frontEnd_ = nullptr;
  int quietPolls_ = 0;
  Watched watched_;
  bool timeHeld_ = false;
  bool waitingForTime_ = false;
  bool powerOff_ = false;
  int nextHookId_ = 1;
  std::vector<std::pair<int, std::function<void()>>> pollHooks_, tickHooks_;
  std::vector<std::pair<int, std::function<bool()>>> pendingInput_;
};

}  // namespace pc
