// KVX as a program of the session: the entry that puts KVX.EXE on the system
// drive, and the program that runs for it.
#pragma once

#include <functional>

#include "platform/dos/programs.h"
#include "shell/setup.h"
#include "shell/state.h"

namespace shell {

dos::ProgramEntry KvxEntry();

// The start-up so far: the setup is loaded from where the program was
// started (ProgramPath, or development mode), and saved when it changed.
class Kvx : public dos::Program {
 public:
  // Stands in for the command line's options: changes the loaded record and
  // answers whether the setup changed.
  using Options = std::function<bool(SetupRecord&)>;
  explicit Kvx(Options options = {}) : options_(std::move(options)) {}

  dos::ExitStatus Main(dos::Dos& dos) override;

 private:
  Options options_;
  State state_;
  SetupRecord setup_;
};

}  // namespace shell
