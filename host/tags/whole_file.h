// A file of this machine written whole or not at all: the text goes to a
// temporary file beside it, which takes the file's place once it is
// complete, so that a reader never sees half of it and a failed write
// leaves the old file as it was. Where the file system has them, the
// temporary file has no name until it is complete, so that a process
// killed while it writes leaves nothing behind; a named one is removed
// when SIGTERM, SIGINT or SIGHUP ends the process.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace host {

// Named is what a file system without unnamed temporary files gets.
enum class Temporary : bool { Unnamed, Named };

// Writes what write puts out to path; a symbolic link is written through
// to its target, which is created when it is missing, and a device or a
// pipe (/dev/null) is written into as it is. The file keeps the
// permissions it had; a new one gets those the umask leaves. Answers an
// error naming path, or empty.
std::string WriteWholeFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write,
                           Temporary temporary = Temporary::Unnamed);

}  // namespace host
