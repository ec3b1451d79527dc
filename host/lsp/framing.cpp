#include "host/lsp/framing.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/pc/cp437.h"

namespace lsp {
namespace {

constexpr std::string_view LengthField = "content-length";
// How many bytes passed over a log message shows.
constexpr size_t PassedShown = 40;

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t at = 0; at < a.size(); ++at) {
    if ((a[at] | 0x20) != (b[at] | 0x20)) return false;
  }
  return true;
}

// A header line without its end, CR LF or LF.
std::string_view WithoutCr(std::string_view line) { return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line; }

// Where the header that starts text ends, and where its body starts; none
// before the empty line that ends it has come.
struct HeaderEnd {
  size_t header = 0, body = 0;
};
std::optional<HeaderEnd> FindHeaderEnd(std::string_view text) {
  for (size_t at = 0;;) {
    const size_t end = text.find('\n', at);
    if (end == std::string_view::npos) return std::nullopt;
    if (WithoutCr(text.substr(at, end - at)).empty()) return HeaderEnd{at, end + 1};
    at = end + 1;
  }
}

// The Content-Length a header block gives (the last, if it gives several);
// none, with the reason in why, for a line without a colon, a length that
// is no number or no length at all.
std::optional<size_t> ContentLength(std::string_view header, std::string& why) {
  std::optional<size_t> length;
  for (size_t at = 0; at < header.size();) {
    size_t lineEnd = header.find('\n', at);
    if (lineEnd == std::string_view::npos) lineEnd = header.size();
    const std::string_view line = WithoutCr(header.substr(at, lineEnd - at));
    at = lineEnd + 1;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      why = "a header line without a colon";
      return std::nullopt;
    }
    if (!SameLetters(pc::Trim(line.substr(0, colon), pc::WhiteSpace), LengthField)) continue;
    const std::string_view value = pc::Trim(line.substr(colon + 1), pc::WhiteSpace);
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

// Where the field's name first appears in text, in any letter case; npos
// when it does not.
size_t FindLengthField(std::string_view text) {
  for (size_t at = 0; at + LengthField.size() <= text.size(); ++at) {
    at = text.find_first_of("cC", at);
    if (at == std::string_view::npos || at + LengthField.size() > text.size()) return std::string_view::npos;
    if (SameLetters(text.substr(at, LengthField.size()), LengthField)) return at;
  }
  return std::string_view::npos;
}

// Bytes as a log message shows them: control bytes and those above 7Eh as \xHH.
std::string Shown(std::string_view bytes) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string shown;
  for (const char ch : bytes) {
    const auto code = static_cast<uint8_t>(ch);
    if (code >= 0x20 && code < 0x7F) {
      shown += ch;
    } else {
      shown.append("\\x").append(1, Hex[code >> 4]).append(1, Hex[code & 0x0F]);
    }
  }
  return shown;
}

}  // namespace

void MessageReader::Feed(std::string_view bytes) { buffer_.append(bytes); }

MessageReader::Status MessageReader::Next(std::string& body, std::string& why) {
  lastBody_ = std::string::npos;
  Compact();
  if (hunting_) {
    const Status status = Hunt(why);
    if (status != Status::Message) return status;
  }
  if (!inBody_) {
    const Status status = Header(why);
    if (status != Status::Message) return status;
  }
  if (buffer_.size() - start_ < bodyLength_) return Status::NeedMore;
  body.assign(buffer_, start_, bodyLength_);
  lastBody_ = start_;
  start_ += bodyLength_;
  inBody_ = false;
  return Status::Message;
}

void MessageReader::Resynchronise() {
  if (lastBody_ == std::string::npos) return;
  // A header right after the body means its length was right after all.
  quietAt_ = start_;
  start_ = lastBody_;
  lastBody_ = std::string::npos;
  hunting_ = true;
}

MessageReader::Status MessageReader::Hunt(std::string& why) {
  const std::string_view unread = std::string_view(buffer_).substr(start_);
  const size_t found = FindLengthField(unread);
  // The last bytes may begin the name; they are kept.
  const size_t passing =
      found != std::string_view::npos ? found : unread.size() - std::min(unread.size(), LengthField.size() - 1);
  passedStart_.append(unread.substr(0, std::min(passing, PassedShown - passedStart_.size())));
  passed_ += passing;
  start_ += passing;
  if (quietAt_ != std::string::npos && quietAt_ < start_) quietAt_ = std::string::npos;
  if (found == std::string_view::npos) return Status::NeedMore;
  hunting_ = false;
  const size_t passed = std::exchange(passed_, 0);
  const std::string shown = Shown(std::exchange(passedStart_, {}));
  const bool quiet = passed == 0 || quietAt_ == start_;
  quietAt_ = std::string::npos;
  if (quiet) return Status::Message;
  why = std::to_string(passed) + (passed == 1 ? " byte" : " bytes") + " passed over to the next header: \"" + shown +
        (passed > PassedShown ? "...\"" : "\"");
  return Status::Malformed;
}

// Reads a header block; Message when a body of bodyLength_ bytes follows.
// A header that is malformed is passed, and the next one looked for.
MessageReader::Status MessageReader::Header(std::string& why) {
  // Line ends between frames are no header.
  while (start_ < buffer_.size() && (buffer_[start_] == '\r' || buffer_[start_] == '\n')) ++start_;
  if (start_ == buffer_.size()) return Status::NeedMore;
  const std::string_view unread = std::string_view(buffer_).substr(start_);
  const std::optional<HeaderEnd> end = FindHeaderEnd(unread.substr(0, MaxHeader));
  if (!end) {
    if (unread.size() < MaxHeader) return Status::NeedMore;
    why = "a header of more than " + std::to_string(MaxHeader) + " bytes";
    ++start_;  // the next header lies further on
    hunting_ = true;
    return Status::Malformed;
  }
  const std::optional<size_t> length = ContentLength(unread.substr(0, end->header), why);
  start_ += end->body;
  if (length && *length > MaxBody) why = "a body of " + std::to_string(*length) + " bytes, more than " + std::to_string(MaxBody);
  if (!length || *length > MaxBody) {
    hunting_ = true;
    return Status::Malformed;
  }
  bodyLength_ = *length;
  inBody_ = true;
  return Status::Message;
}

// Drops what was read once it is most of the buffer, but the body given
// last, which may be read again.
void MessageReader::Compact() {
  const size_t kept = std::min(start_, lastBody_);
  if (kept != buffer_.size() && kept <= buffer_.size() / 2) return;
  buffer_.erase(0, kept);
  for (size_t* at : {&start_, &lastBody_, &quietAt_}) {
    if (*at != std::string::npos) *at -= kept;
  }
}

std::string FrameHeader(size_t bodySize) { return "Content-Length: " + std::to_string(bodySize) + "\r\n\r\n"; }

std::string Frame(std::string_view body) { return FrameHeader(body.size()).append(body); }

}  // namespace lsp
