// A file of this machine written whole or not at all: the text goes to a
// temporary file beside it, which is renamed over the file once it is
// complete, so that a reader never sees half of it and a failed write
// leaves the old file as it was.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace host {

// Writes what write puts out to path; a symbolic link is written through
// to its target, and a device or a pipe (/dev/null) is written into as it
// is. The file keeps the permissions it had; a new one gets those the
// umask leaves. Answers an error, or empty.
std::string WriteWholeFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write);

}  // namespace host
