#include "host/common/version.h"

namespace host {

// KORVEX_VERSION is the project's version, from the build.
std::string_view Version() { return KORVEX_VERSION; }

std::string VersionLine() { return "korvex " + std::string(Version()) + "\n"; }

}  // namespace host
