/*
 * Walks a directory tree depth first and hands on the files whose names mark them as BASIC
 * sources. Each directory is listed completely and closed before its files are reported and its
 * subdirectories entered.
 */
#include "host/scan/source_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace host {
namespace {

// The ending must be given in capitals, as only the letters of the name are raised, and only a to
// z.
bool EndsWithInAnyCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), name.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char want, char have) { return want == (have >= 'a' && have <= 'z' ? have - 32 : have); });
}

}  // namespace

bool IsBasicSourceName(std::string_view name) {
  constexpr std::array<std::string_view, 5> Endings = {".BAS", ".INC", ".BI", ".H", ".UH"};
  return std::any_of(Endings.begin(), Endings.end(), [name](std::string_view ending) {
    // Strictly longer, so a file named just ".BAS" is no source.
    return name.size() > ending.size() && EndsWithInAnyCase(name, ending);
  });
}

void WalkSources(const std::filesystem::path& directory, const std::function<void(const std::filesystem::path&)>& found,
                 const std::function<void(const std::filesystem::path&, std::string_view why)>& failed,
                 const std::function<void(const std::filesystem::path&)>& entered) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return failed(directory, std::strerror(errno));
  if (entered) entered(directory);
  std::vector<std::string> files;
  std::vector<std::string> directories;
  for (const dirent* entry; (entry = ::readdir(listing)) != nullptr;) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    unsigned char type = entry->d_type;
    struct stat status {};
    // Some file systems leave the type unknown. lstat looks at the link itself, so a link to a
    // directory is not taken for a directory and entered.
    if (type == DT_UNKNOWN && ::lstat((directory / name).c_str(), &status) == 0) {
      type = S_ISDIR(status.st_mode) ? DT_DIR : S_ISLNK(status.st_mode) ? DT_LNK : DT_REG;
    }
    if (type == DT_DIR) {
      directories.emplace_back(name);
    } else if (IsBasicSourceName(name) &&
               !(type == DT_LNK && ::stat((directory / name).c_str(), &status) == 0 && S_ISDIR(status.st_mode))) {
      files.emplace_back(name);
    }
  }
  ::closedir(listing);
  // The listing is closed by now, so deep trees do not pile up open directories. readdir promises
  // no order; sorting by bytes makes the walk repeatable, with capitals before small letters.
  std::sort(files.begin(), files.end());
  std::sort(directories.begin(), directories.end());
  for (const std::string& file : files) found(directory / file);
  for (const std::string& below : directories) WalkSources(directory / below, found, failed, entered);
}

}  // namespace host
