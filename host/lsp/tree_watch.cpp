/*
 * Gathers inotify events on one non-blocking descriptor and turns them, at each Take, into changed
 * paths or the flag that tells the caller to walk the tree again.
 */
#include "host/lsp/tree_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace lsp {
namespace {

constexpr uint32_t Events = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB |
                            IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// What makes the files' names below a directory other than they were.
constexpr uint32_t Lost = IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_ISDIR;

}  // namespace

TreeWatch::TreeWatch() : notify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

TreeWatch::~TreeWatch() {
  if (notify_ >= 0) close(notify_);
}

void TreeWatch::Add(const std::filesystem::path& directory) {
  const int watch = notify_ < 0 ? -1 : inotify_add_watch(notify_, directory.c_str(), Events);
  if (watch < 0) {
    lost_ = true;
    return;
  }
  // Adding a directory again yields the same watch number, so a repeated walk overwrites its
  // entry.
  directories_[watch] = directory;
}

TreeWatch::Changes TreeWatch::Take() {
  Changes changes;
  alignas(inotify_event) char buffer[8192];
  for (ssize_t got; notify_ >= 0 && (got = read(notify_, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // Records vary in length: len counts the padded name behind the fixed part.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      const auto directory = directories_.find(event->wd);
      if ((event->mask & Lost) != 0 || directory == directories_.end()) {
        lost_ = true;
        // The kernel has removed this watch, so its number names no directory any more.
        if ((event->mask & IN_IGNORED) != 0 && directory != directories_.end()) directories_.erase(directory);
      } else if (event->len > 0) {
        changes.files.push_back(directory->second / event->name);
      }
    }
  }
  // Without a descriptor no event can come, so each look reports that anything may have changed.
  changes.anything = lost_ || notify_ < 0;
  lost_ = false;
  return changes;
}

}  // namespace lsp
