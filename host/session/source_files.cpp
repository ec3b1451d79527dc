/*
 * Recognises BASIC sources by how their names end and walks a directory tree, handing the sources
 * to a callback. A directory's entries are gathered and sorted before the callbacks run, so the
 * order does not depend on the file system's listing.
 */
#include "host/session/source_files.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace host {
namespace {

// The ending must be given in capitals, as the name's letters alone are raised: 'b' (98) less 32
// is 'B' (66).
bool EndsWithInAnyCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char want, char have) { return want == (have >= 'a' && have <= 'z' ? have - 32 : have); });
}

}  // namespace

bool IsBasicSourceName(std::string_view name) {
  constexpr std::array<std::string_view, 5> Endings = {".BAS", ".INC", ".BI", ".H", ".UH"};
  return std::any_of(Endings.begin(), Endings.end(), [name](std::string_view ending) {
    // A name that is nothing but an ending, such as ".BAS", does not count.
    return name.size() > ending.size() && EndsWithInAnyCase(name, ending);
  });
}

void WalkSources(const std::filesystem::path& directory, const std::function<void(const std::filesystem::path&)>& found,
                 const std::function<void(const std::filesystem::path&, std::string_view why)>& failed) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> directories;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::filesystem::directory_entry& entry = *it;
    std::error_code kindError;
    // A link to a directory fails this test and the next, so links cannot lead the walk in a
    // circle.
    if (entry.is_directory(kindError) && !entry.is_symlink(kindError)) {
      directories.push_back(entry.path());
    } else if (IsBasicSourceName(entry.path().filename().string()) && !entry.is_directory(kindError)) {
      files.push_back(entry.path());
    }
  }
  // A listing that breaks off drops what was gathered from this directory.
  if (error) {
    failed(directory, error.message());
    return;
  }
  std::sort(files.begin(), files.end());
  std::sort(directories.begin(), directories.end());
  for (const std::filesystem::path& file : files) found(file);
  for (const std::filesystem::path& below : directories) WalkSources(below, found, failed);
}

}  // namespace host
