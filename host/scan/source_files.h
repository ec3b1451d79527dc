// The BASIC sources below a directory of this machine: the files whose names
// end in .BAS, .INC, .BI, .H or .UH, in any letter case, directory by
// directory in the order of their names. Links to files are followed, links
// to directories are not, so the walk always ends.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace host {

// Whether a file name has one of those endings.
bool IsBasicSourceName(std::string_view name);

// Calls found for each source, failed for each directory below that
// cannot be read, with the reason (the walk goes on past it), and, when
// given, entered for each directory read, before its files.
void WalkSources(const std::filesystem::path& directory, const std::function<void(const std::filesystem::path&)>& found,
                 const std::function<void(const std::filesystem::path&, std::string_view why)>& failed,
                 const std::function<void(const std::filesystem::path&)>& entered = {});

}  // namespace host
