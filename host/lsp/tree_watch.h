// Changes to the files of a tree of directories, as inotify reports them:
// each directory is watched on its own (whoever walks the tree adds them),
// and a look answers the files created, written, removed or renamed since
// the last look, or that anything may have changed: events were lost, a
// directory came, went or moved, or one could not be watched.
#pragma once

#include <filesystem>
#include <map>
#include <vector>

namespace lsp {

class TreeWatch {
 public:
  TreeWatch();
  ~TreeWatch();
  TreeWatch(const TreeWatch&) = delete;
  TreeWatch& operator=(const TreeWatch&) = delete;

  // Watches the entries of a directory; one that cannot be watched makes
  // the next look answer that anything may have changed.
  void Add(const std::filesystem::path& directory);

  struct Changes {
    bool anything = false;
    std::vector<std::filesystem::path> files;
  };
  // What changed since the last look; anything at the first.
  Changes Take();

 private:
  int notify_ = -1;
  std::map<int, std::filesystem::path> directories_;  // by watch
  bool lost_ = true;
};

}  // namespace lsp
