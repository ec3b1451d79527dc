// file: URIs and the paths of this machine they name: percent-encoded
// UTF-8 path bytes after "file://" and an empty or "localhost" authority.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lsp {

// None for another scheme, another host, a relative path or a bad escape.
std::optional<std::filesystem::path> PathOfUri(std::string_view uri);
// The URI of an absolute path, escaping all but unreserved bytes and "/".
std::string UriOfPath(const std::filesystem::path& path);

}  // namespace lsp
