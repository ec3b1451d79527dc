// The version of korvex, the project's own: what --version prints for
// korvex and each of its commands, the prompt's greeting, the tags file's
// header and the language server's serverInfo.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string_view Version();
// What --version prints: "korvex" and the version, on a line.
std::string VersionLine();

}  // namespace host
