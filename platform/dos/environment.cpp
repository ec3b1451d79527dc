/*
 * Keeps variables as an ordered list looked up by upper-case name, and takes apart the flat block
 * of NUL-terminated strings a DOS program receives. The block functions share one scan for the end
 * of the strings: the variables lie before it, the count word and the program path after it.
 */
#include "platform/dos/environment.h"

#include <algorithm>

#include "platform/pc/cp437.h"

namespace dos {

void Environment::Set(std::string_view name, std::string_view value) {
  const std::string key = pc::AsciiUpperCase(name);
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == key; });
  if (value.empty()) {
    if (it != entries_.end()) entries_.erase(it);
  } else if (it != entries_.end()) {
    // Changed in place, so the variable keeps its position in the order.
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

namespace {

// Where the strings end: the offset of the empty one's NUL.
size_t StringsEnd(std::string_view block) {
  // Each pass steps past one string's NUL: "A=1\0B=2\0\0" goes 0, 4, 8 and stops at the empty
  // string.
  size_t at = 0;
  while (at < block.size() && block[at] != '\0') at = std::min(block.find('\0', at), block.size()) + 1;
  // A last string without its NUL leaves the offset one past the end.
  return std::min(at, block.size());
}

constexpr size_t CountBytes = 2;

}  // namespace

size_t EnvironmentBlockBytes(std::string_view memory) {
  const size_t path = StringsEnd(memory) + 1 + CountBytes;
  if (path >= memory.size()) return memory.size();
  return std::min(memory.find('\0', path), memory.size() - 1) + 1;
}

Environment EnvironmentOf(std::string_view block) {
  Environment environment;
  block = block.substr(0, StringsEnd(block));
  while (!block.empty()) {
    const std::string_view entry = block.substr(0, block.find('\0'));
    const size_t equals = entry.find('=');
    // A string without "=" is skipped; a repeated name takes the later value.
    if (equals != std::string_view::npos) environment.Set(entry.substr(0, equals), entry.substr(equals + 1));
    block.remove_prefix(std::min(entry.size() + 1, block.size()));
  }
  return environment;
}

std::string ProgramPathOf(std::string_view block) {
  const size_t path = StringsEnd(block) + 1 + CountBytes;
  if (path >= block.size()) return {};
  const std::string_view rest = block.substr(path);
  return std::string(rest.substr(0, rest.find('\0')));
}

}  // namespace dos
