// The DOS environment: NAME=VALUE strings in the order they were set, and
// the environment block DOS lays out for a program.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class Environment {
 public:
  struct Entry {
    std::string name, value;
  };

  // Names are kept in upper case, as SET stores them. An empty value removes the name.
  void Set(std::string_view name, std::string_view value);
  std::optional<std::string> Get(std::string_view name) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

// The bytes of the environment block at the start of memory: each
// NAME=VALUE with its NUL, an empty string, the count word, the program's
// path with its NUL; all of memory when it holds no whole block.
size_t EnvironmentBlockBytes(std::string_view memory);
// The NAME=VALUE strings of a block, and the program's path after them
// (DOS paths hold no blank, but a host name may: a blank does not end it).
Environment EnvironmentOf(std::string_view block);
std::string ProgramPathOf(std::string_view block);

}  // namespace dos
