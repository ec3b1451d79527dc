// The real DOS as the program sees it: drives and files, directory
// searches, the running process with its environment and disk transfer
// area.
#pragma once

#include <cstdint>
#include <string_view>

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
  explicit Dos(pc::Machine& machine) : machine_(machine), process_(CurrentProcess()) {}
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  pc::Machine& machine() { return machine_; }
  Drives& drives() { return drives_; }
  Files& files() { return files_; }

  Process& process() { return process_; }
  Environment& environment() { return process_.environment; }

  DiskTransferArea& dta() { return dta_; }
  DosError FindFirst(std::string_view pattern, uint8_t mask) { return dos::FindFirst(dta_, pattern, mask); }
  DosError FindNext() { return dos::FindNext(dta_); }

 private:
  pc::Machine& machine_;
  Drives drives_;
  Files files_;
  Process process_;
  DiskTransferArea dta_;
};

}  // namespace dos
