// Programs of this PC: C++ entry points registered under the names of
// their image files, and how a program ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class Dos;

// Interrupt 21h function 4Dh: how the last program ended.
enum class Termination : uint8_t { Normal = 0, CtrlBreak = 1, CriticalError = 2, Resident = 3 };

struct ExitStatus {
  uint8_t code = 0;
  Termination how = Termination::Normal;
  bool operator==(const ExitStatus&) const = default;
};

// A program's code. Main runs from the program's start to its end, with the
// program's process current. A program that ends resident stays, object and
// process, so its state lasts for the wake-ups the pop-up service gives it.
class Program {
 public:
  virtual ~Program() = default;
  virtual ExitStatus Main(Dos& dos) = 0;
};

struct ProgramEntry {
  std::string fileName;  // "COMMAND.COM"
  std::string image;     // the image file's bytes, as the system drive holds them
  std::function<std::unique_ptr<Program>()> create;
};

class Programs {
 public:
  // An entry of the same file name is replaced.
  void Register(ProgramEntry entry);
  // By file name in either case; null when none is registered.
  const ProgramEntry* Find(std::string_view fileName) const;
  const std::vector<ProgramEntry>& entries() const { return entries_; }

 private:
  std::vector<ProgramEntry> entries_;
};

}  // namespace dos
