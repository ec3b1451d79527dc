/*
 * Converts between file URIs and paths by undoing and applying percent escapes byte by byte, so no
 * character encoding is assumed. PathOfUri answers nullopt for another scheme, a remote host or a
 * broken escape, and it normalizes the path so that different spellings of one file compare equal
 * as keys.
 */
#include "host/lsp/uri.h"

#include <cstdint>

namespace lsp {
namespace {

constexpr std::string_view Scheme = "file://";

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if ((ch | 0x20) >= 'a' && (ch | 0x20) <= 'f') return (ch | 0x20) - 'a' + 10;
  return -1;
}

bool Unreserved(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
         ch == '.' || ch == '_' || ch == '~';
}

}  // namespace

std::optional<std::filesystem::path> PathOfUri(std::string_view uri) {
  if (uri.size() < Scheme.size()) return std::nullopt;
  for (size_t at = 0; at < Scheme.size(); ++at) {
    // Setting bit 0x20 folds letters to lower case and leaves ':' and '/' alone, as they have it
    // already.
    if ((uri[at] | 0x20) != Scheme[at]) return std::nullopt;
  }
  uri.remove_prefix(Scheme.size());
  const size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view authority = uri.substr(0, slash);
  if (!authority.empty() && authority != "localhost") return std::nullopt;
  std::string path;
  for (size_t at = slash; at < uri.size(); ++at) {
    const char ch = uri[at];
    if (ch == '?' || ch == '#') break;
    if (ch != '%') {
      path += ch;
      continue;
    }
    // Both digits must exist: "%41" gives 4 * 16 + 1 = 65, 'A', while a final "%4" fails.
    const int high = at + 2 < uri.size() ? HexDigit(uri[at + 1]) : -1;
    const int low = high >= 0 ? HexDigit(uri[at + 2]) : -1;
    if (low < 0) return std::nullopt;
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return std::nullopt;
    path += byte;
    at += 2;
  }
  return std::filesystem::path(path).lexically_normal();
}

std::string UriOfPath(const std::filesystem::path& path) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string uri(Scheme);
  for (const char ch : path.string()) {
    if (Unreserved(ch) || ch == '/') {
      uri += ch;
    } else {
      // Unsigned first, since a negative char would shift to a negative index.
      const auto byte = static_cast<uint8_t>(ch);
      uri += '%';
      uri += Hex[byte >> 4];
      uri += Hex[byte & 0x0F];
    }
  }
  return uri;
}

}  // namespace lsp
