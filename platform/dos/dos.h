// DOS as the session's programs see it: drives and files, directory
// searches, the running process with its environment and disk transfer
// area, and starting programs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/console.h"
#include "platform/dos/drives.h"
#include "platform/dos/environment.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/find.h"
#include "platform/dos/process.h"
#include "platform/dos/programs.h"
#include "platform/pc/machine.h"

namespace dos {

class Dos {
 public:
  explicit Dos(pc::Machine& machine);
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  pc::Machine& machine() { return machine_; }
  Console& console() { return console_; }
  Drives& drives() { return drives_; }
  Files& files() { return files_; }
  Programs& programs() { return programs_; }

  // The running program's process (62h). The pop-up service makes a
  // resident program's process current around its wake-up (50h).
  Process& process() { return *process_; }
  void SetProcess(Process& process);
  Environment& environment() { return process_->environment; }

  // The area searches fill (2Fh, 1Ah); each program starts with its own.
  DiskTransferArea& dta() { return *dta_; }
  void SetDta(DiskTransferArea& area) { dta_ = &area; }
  DosError FindFirst(std::string_view pattern, uint8_t mask);  // 4Eh into dta()
  DosError FindNext();                                         // 4Fh

  // The program file a command names, as a canonical DOS path: where its
  // path says, or else in the current directory and then in each directory
  // of PATH; without an extension .COM, then .EXE.
  Result<std::string> FindProgram(std::string_view command);
  // 4Bh: the program registered for the image file's name, run with the
  // command tail; BadFormat when no program is registered for it.
  Result<ExitStatus> Exec(std::string_view path, std::string_view tail);
  // Runs a program as a child of the running one, with a copy of its
  // environment and its handles; an empty image path is development mode.
  ExitStatus Run(std::unique_ptr<Program> program, std::string_view imagePath, std::string_view tail);
  ExitStatus lastExit() const { return lastExit_; }  // 4Dh

  size_t residentCount() const { return residents_.size(); }
  // Removes a resident program: its handles close and its state goes. Not
  // from the program's own code, which this destroys.
  void EndResident(const Program& program);

  // Writes the image file of each registered program that the system drive lacks.
  DosError InstallProgramFiles();

 private:
  struct Resident {
    std::unique_ptr<Program> program;
    std::unique_ptr<Process> process;
  };

  pc::Machine& machine_;
  Console console_;
  Drives drives_;
  Files files_;
  Programs programs_;
  Process system_;  // DOS's own, the parent of the first program
  Process* process_ = &system_;
  DiskTransferArea* dta_ = &system_.dta;
  ExitStatus lastExit_;
  std::vector<Resident> residents_;  // last, so they go first
};

}  // namespace dos
