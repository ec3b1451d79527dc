/*
 * Keeps a list of programs in registration order, searched from the front by name in either case.
 */
#include "platform/dos/programs.h"

#include <algorithm>

#include "platform/dos/paths.h"

namespace dos {

void Programs::Register(ProgramEntry entry) {
  auto same = std::find_if(entries_.begin(), entries_.end(),
                           [&](const ProgramEntry& e) { return SameName(e.fileName, entry.fileName); });
  if (same != entries_.end()) *same = std::move(entry);
  else entries_.push_back(std::move(entry));
}

// The pointer is into entries_, so a later Register may move or overwrite what it points to.
const ProgramEntry* Programs::Find(std::string_view fileName) const {
  for (const ProgramEntry& entry : entries_) {
    if (SameName(entry.fileName, fileName)) return &entry;
  }
  return nullptr;
}

}  // namespace dos
