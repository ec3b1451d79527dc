// The DOS environment: NAME=VALUE strings in the order they were set.
#pragma once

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

}  // namespace dos
