#include "platform/dos/text.h"

namespace dos {
namespace {

constexpr char CtrlZ = 0x1A;

// Only CR, LF and Ctrl-Z end a line; the first test passes every byte above Ctrl-Z.
bool Ends(char ch) { return static_cast<uint8_t>(ch) <= CtrlZ && (ch == '\r' || ch == '\n' || ch == CtrlZ); }

}  // namespace

bool TextReader::More() {
  if (ended_) return false;
  const Result<std::string_view> bytes = files_.ReadBuffered(handle_);
  if (!bytes) error_ = bytes.error();
  chunk_ = bytes.value_or({});
  ended_ = chunk_.empty();
  return !ended_;
}

bool TextReader::ReadLine(std::string& line) {
  line.clear();
  end_ = LineEnd::None;
  bool started = false;
  for (;;) {
    if (chunk_.empty() && !More()) return started;
    size_t length = 0;
    while (length < chunk_.size() && !Ends(chunk_[length])) ++length;
    line.append(chunk_.data(), length);
    started = started || length > 0;
    chunk_.remove_prefix(length);
    if (chunk_.empty()) continue;
    const char ch = chunk_.front();
    chunk_.remove_prefix(1);
    if (ch == CtrlZ) {
      ended_ = true;
      chunk_ = {};
      return started;
    }
    end_ = LineEnd::Lf;
    if (ch == '\r') {
      end_ = LineEnd::Cr;
      if ((!chunk_.empty() || More()) && chunk_.front() == '\n') {
        chunk_.remove_prefix(1);
        end_ = LineEnd::CrLf;
      }
    }
    return true;
  }
}

}  // namespace dos
