// A resident program for the tests of the pop-up service, registered in DOS
// as C:\POPTEST.COM: it goes resident as a pop-up program does and runs the
// test's code at each wake-up, recording what it saw.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "platform/resident/popup_service.h"
#include "tests/dos/fixture.h"

namespace resident {

// What the program is started with.
struct TestSetup {
  std::string popupKey{'\x08', '\x3C', '\xF0'};  // Alt+F2
  uint16_t ax = 0xC0AA, dx = 0x00E7;             // its multiplex identity, also its installation query
  uint32_t imageBytes = 40000;
  int32_t workingBytes = 20000;
  std::string swapPath = "C:\\TEST-SWP.$$$";
  bool preferExpanded = true;
};

class TestProgram;

// What the test sees of its program, which DOS owns.
struct Probe {
  struct Wake {
    Registers registers;  // as the handler found them
    bool ownProcess = false, ownDta = false;
  };
  std::vector<Wake> wakes;
  std::function<void(TestProgram&, Registers&)> onWake;
  dos::DosError sleepError = dos::DosError::None;
  uint32_t blockAfterShrink = 0, blockAfterGrow = 0;
  bool installedCopyFound = false;
  bool destroyed = false;
  TestProgram* program = nullptr;
};

class TestProgram : public dos::Program {
 public:
  // The probe follows the first copy; a second one started meanwhile only reports.
  TestProgram(PopupService& popup, Probe& probe, TestSetup setup) : popup_(popup), probe_(probe), setup_(setup) {
    if (probe_.program != nullptr) return;
    probe_.program = this;
    probe_.destroyed = false;
  }
  ~TestProgram() override {
    if (probe_.program != this) return;
    probe_.program = nullptr;
    probe_.destroyed = true;
  }

  dos::ExitStatus Main(dos::Dos& dos) override {
    process_ = &dos.process();
    client_.emplace(popup_, *this, setup_.imageBytes);
    probe_.blockAfterShrink = client_->ResizeMemory(-900000);
    probe_.blockAfterGrow = client_->ResizeMemory(setup_.workingBytes);
    Registers& registers = client_->registers();
    registers = {.ax = setup_.ax, .bx = 0, .cx = 0, .dx = setup_.dx};
    client_->Interrupt(MultiplexInterrupt);
    if (registers.ax != setup_.ax && registers.dx != setup_.dx) {
      probe_.installedCopyFound = true;
      return {};
    }
    client_->SetPopupKey(setup_.popupKey);
    client_->SetPopupMultiplex(setup_.ax, setup_.dx);
    registers.ax = registers.dx = 0;
    probe_.sleepError = client_->GoResident(setup_.swapPath, setup_.preferExpanded,
                                            [this, &dos](Registers& seen) { OnWake(dos, seen); });
    if (probe_.sleepError != dos::DosError::None) return {.code = 1};
    dos.console().WriteLine("POPTEST resident");
    return {0, dos::Termination::Resident};
  }

  Client& client() { return *client_; }
  dos::DiskTransferArea& spareDta() { return spareDta_; }

 private:
  void OnWake(dos::Dos& dos, Registers& registers) {
    probe_.wakes.push_back({registers, &dos.process() == process_, &dos.dta() == &process_->dta});
    if (probe_.onWake) probe_.onWake(*this, registers);
  }

  PopupService& popup_;
  Probe& probe_;
  TestSetup setup_;
  dos::Process* process_ = nullptr;
  std::optional<Client> client_;
  dos::DiskTransferArea spareDta_;
};

inline dos::ProgramEntry TestEntry(PopupService& popup, Probe& probe, const TestSetup& setup,
                                   std::string fileName = "POPTEST.COM") {
  return {std::move(fileName), "\xCD\x20",
          [&popup, &probe, setup] { return std::make_unique<TestProgram>(popup, probe, setup); }};
}

// Runs one step of the test at each poll, in order; polls after the last
// step only let time pass.
struct StepFrontEnd : pc::FrontEnd {
  std::deque<std::function<void(pc::Machine&)>> steps;
  void Poll(pc::Machine& machine, int) override {
    if (steps.empty()) return;
    const auto step = std::move(steps.front());
    steps.pop_front();
    step(machine);
  }
  StepFrontEnd& Press(uint16_t word, uint8_t shifts = 0) {
    steps.push_back([=](pc::Machine& machine) { machine.PressKey({word, shifts}); });
    return *this;
  }
};

// A PC with DOS, C: on a temporary directory, the pop-up service and the
// test program on C:.
struct ResidentPc {
  explicit ResidentPc(pc::MachineConfig config = {}, TestSetup setup = {}) : machine(config), dos(machine), popup(dos) {
    dos.drives().Mount('C', drive.path());
    dos.drives().SetCurrentDrive('C');
    drive.Write("POPTEST.COM", "\xCD\x20");
    dos.programs().Register(TestEntry(popup, probe, setup));
    machine.SetFrontEnd(&frontEnd);
  }
  ~ResidentPc() { machine.SetFrontEnd(nullptr); }

  dos::ExitStatus Start() { return *dos.Exec("C:\\POPTEST.COM", ""); }
  Client& client() { return probe.program->client(); }
  // Polls as a waiting program does until the next timer tick has passed.
  void PollToNextTick() {
    const uint32_t start = machine.timer().Ticks();
    while (machine.timer().Ticks() == start) machine.Poll();
  }

  dos::TempDir drive;  // C:
  pc::Machine machine;
  dos::Dos dos;
  Probe probe;
  Probe secondProbe;  // for a second resident program a test registers
  StepFrontEnd frontEnd;
  PopupService popup;  // after DOS and the probe: it ends the resident programs first
};

}  // namespace resident
