/*
 * Variables sit in a plain list, and names are put in upper case both when set and when looked up,
 * so "path" finds PATH.
 */
#include "platform/dos/environment.h"

#include <algorithm>

#include "platform/pc/cp437.h"

namespace dos {

void Environment::Set(std::string_view name, std::string_view value) {
  const std::string key = pc::AsciiUpperCase(name);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == key; });
  if (value.empty()) {
    // No entry is left with an empty value, so Get answers nullopt instead.
    if (it != entries_.end()) entries_.erase(it);
  } else if (it != entries_.end()) {
    // Changed in place, keeping its position.
    it->value = value;
  } else {
    entries_.push_back({key, std::string(value)});
  }
}

std::optional<std::string> Environment::Get(std::string_view name) const {
  const std::string key = pc::AsciiUpperCase(name);
  for (const Entry& e : entries_) {
    if (e.name == key) return e.value;
  }
  return std::nullopt;
}

}  // namespace dos
