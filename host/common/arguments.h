// Reading a command line one argument at a time: the argument in hand, the
// value that follows an option, and the first error, which ends the reading.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace host {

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

}  // namespace host
