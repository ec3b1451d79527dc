#include "platform/dos/environment.h"

#include <algorithm>

namespace dos {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

void Environment::Set(std::string_view name, std::string_view value) {
  const std::string key = UpperCase(name);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == key; });
  if (value.empty()) {
    if (it != entries_.end()) entries_.erase(it);
  } else if (it != entries_.end()) {
    it->value = value;
  } else {
    entries_.push_back({key, std::string(value)});
  }
}

std::optional<std::string> Environment::Get(std::string_view name) const {
  const std::string key = UpperCase(name);
  for (const Entry& e : entries_) {
    if (e.name == key) return e.value;
  }
  return std::nullopt;
}

}  // namespace dos
