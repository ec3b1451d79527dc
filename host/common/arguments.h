// Reading a command line one argument at a time: the argument in hand, the
// value that follows an option, and the first error, which ends the reading;
// and what every command answers before its work: a command line it cannot
// take, --help and --version.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "host/common/version.h"

namespace host {

// The exit code of a command given a command line it cannot take.
constexpr int ExitUsage = 2;

class ArgumentReader {
 public:
  explicit ArgumentReader(std::span<const std::string_view> args) : args_(args) {}

  // Hands every argument in turn to read (a bool(ArgumentReader&)), which
  // takes current() and any value after it; stops at the first false.
  // Answers the error, or empty.
  template <typename Read>
  std::string ReadAll(Read read) {
    for (at_ = 0; at_ < args_.size(); ++at_) {
      if (!read(*this)) return error_;
    }
    return {};
  }

  std::string_view current() const { return args_[at_]; }

  // Takes the argument after the current option as its value.
  bool Value(std::string_view& value) {
    if (at_ + 1 >= args_.size()) return Fail(std::string(current()) + " needs a value");
    value = args_[++at_];
    return true;
  }
  bool Value(std::string& value) {
    std::string_view view;
    if (!Value(view)) return false;
    value = view;
    return true;
  }

  bool Fail(std::string message) {
    error_ = std::move(message);
    return false;
  }

 private:
  std::span<const std::string_view> args_;
  size_t at_ = 0;
  std::string error_;
};

// What a command line asks before a command's work: an error in it, --help or --version.
struct Asked {
  std::string_view error;  // empty when the command line is good
  bool help = false;
  bool version = false;
};

// Text for a command's output, a std::string or a std::ostream.
template <typename Out>
void Write(Out& out, std::string_view text) {
  if constexpr (std::is_same_v<Out, std::string>) {
    out += text;
  } else {
    out << text;
  }
}

// Says what is wrong with the command line of command ("korvex list") and
// where to read more; answers ExitUsage.
template <typename Out>
int UsageError(std::string_view command, std::string_view error, Out& err) {
  Write(err, std::string(command) + ": " + std::string(error) + "\nTry '" + std::string(command) + " --help'.\n");
  return ExitUsage;
}

// A command's whole run: the usage error, --help's usage or --version's
// line as its command line asks, or else run(), which answers the exit code.
template <typename Out, typename Run>
int CommandMain(std::string_view command, const Asked& asked, std::string_view usage, Out& out, Out& err, Run run) {
  if (!asked.error.empty()) return UsageError(command, asked.error, err);
  if (asked.help) {
    Write(out, usage);
    return 0;
  }
  if (asked.version) {
    Write(out, VersionLine());
    return 0;
  }
  return run();
}

}  // namespace host
