// DOS as the session's programs see it: drives, environment and console.
#pragma once

#include "platform/dos/console.h"
#include "platform/dos/drives.h"
#include "platform/dos/environment.h"
#include "platform/pc/machine.h"

namespace dos {

class Dos {
 public:
  explicit Dos(pc::Machine& machine) : machine_(machine), console_(machine) {}
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  pc::Machine& machine() { return machine_; }
  Console& console() { return console_; }
  Drives& drives() { return drives_; }
  Environment& environment() { return environment_; }

 private:
  pc::Machine& machine_;
  Console console_;
  Drives drives_;
  Environment environment_;
};

}  // namespace dos
