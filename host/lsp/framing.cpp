#include "host/lsp/framing.h"

#include <charconv>
#include <optional>

namespace lsp {
namespace {

constexpr std::string_view HeaderEnd = "\r\n\r\n";
constexpr std::string_view LengthField = "content-length";

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t at = 0; at < a.size(); ++at) {
    if ((a[at] | 0x20) != (b[at] | 0x20)) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The Content-Length a header block gives (the last, if it gives several);
// none, with the reason in why, for a line without a colon, a length that
// is no number or no length at all.
std::optional<size_t> ContentLength(std::string_view header, std::string& why) {
  std::optional<size_t> length;
  for (size_t at = 0; at <= header.size();) {
    size_t lineEnd = header.find("\r\n", at);
    if (lineEnd == std::string_view::npos) lineEnd = header.size();
    const std::string_view line = header.substr(at, lineEnd - at);
    at = lineEnd + 2;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      why = "a header line without a colon";
      return std::nullopt;
    }
    if (!SameLetters(Trim(line.substr(0, colon)), LengthField)) continue;
    const std::string_view value = Trim(line.substr(colon + 1));
    size_t number = 0;
    const auto [last, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || error != std::errc() || last != value.data() + value.size()) {
      why = "a Content-Length that is no number";
      return std::nullopt;
    }
    length = number;
  }
  if (!length) why = "a header without Content-Length";
  return length;
}

}  // namespace

void MessageReader::Feed(std::string_view bytes) {
  if (skip_ > 0) {
    const size_t dropped = std::min(skip_, bytes.size());
    skip_ -= dropped;
    bytes.remove_prefix(dropped);
  }
  buffer_.append(bytes);
}

MessageReader::Status MessageReader::Next(std::string& body, std::string& why) {
  if (!inBody_) {
    const Status status = Header(why);
    if (status != Status::Message) return status;
  }
  if (buffer_.size() - start_ < bodyLength_) return Status::NeedMore;
  body.assign(buffer_, start_, bodyLength_);
  start_ += bodyLength_;
  inBody_ = false;
  Compact();
  return Status::Message;
}

// Reads a header block; Message when a body of bodyLength_ bytes follows.
MessageReader::Status MessageReader::Header(std::string& why) {
  const std::string_view unread = std::string_view(buffer_).substr(start_);
  const size_t end = unread.find(HeaderEnd);
  if (end == std::string_view::npos) {
    if (unread.size() <= MaxHeader) return Status::NeedMore;
    why = "a header of more than " + std::to_string(MaxHeader) + " bytes";
    // Keep the last bytes: they may begin the end of the header.
    start_ = buffer_.size() - (HeaderEnd.size() - 1);
    Compact();
    return Status::Malformed;
  }
  const std::optional<size_t> length = ContentLength(unread.substr(0, end), why);
  start_ += end + HeaderEnd.size();
  if (!length) {
    Compact();
    return Status::Malformed;
  }
  if (*length > MaxBody) {
    why = "a body of more than " + std::to_string(MaxBody) + " bytes";
    const size_t held = std::min(*length, buffer_.size() - start_);
    start_ += held;
    skip_ = *length - held;
    Compact();
    return Status::Malformed;
  }
  bodyLength_ = *length;
  inBody_ = true;
  return Status::Message;
}

// Drops what was read once it is most of the buffer.
void MessageReader::Compact() {
  if (start_ == buffer_.size()) {
    buffer_.clear();
    start_ = 0;
  } else if (start_ > buffer_.size() / 2) {
    buffer_.erase(0, start_);
    start_ = 0;
  }
}

std::string FrameHeader(size_t bodySize) { return "Content-Length: " + std::to_string(bodySize) + "\r\n\r\n"; }

std::string Frame(std::string_view body) { return FrameHeader(body.size()).append(body); }

}  // namespace lsp
