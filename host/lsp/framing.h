// The base protocol's framing: messages as a header of "Name: value" lines
// ended by an empty line, of which Content-Length counts the bytes of the
// JSON body that follows. The reader takes bytes as they arrive, in pieces
// of any size, and gives back whole bodies or what was wrong with a frame.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lsp {

class MessageReader {
 public:
  // A header block longer than this is no header; a body longer than
  // MaxBody is dropped unread.
  static constexpr size_t MaxHeader = 8 * 1024;
  static constexpr size_t MaxBody = 64 * 1024 * 1024;

  enum class Status { NeedMore, Message, Malformed };

  void Feed(std::string_view bytes);
  // The next body into body, or what made a frame malformed into why (the
  // reader then goes on after it); NeedMore when a frame is not complete.
  Status Next(std::string& body, std::string& why);

 private:
  Status Header(std::string& why);
  void Compact();

  std::string buffer_;
  size_t start_ = 0;            // where the unread bytes begin
  size_t bodyLength_ = 0;       // of the frame whose header was read
  bool inBody_ = false;
  size_t skip_ = 0;             // bytes of a dropped body still to come
};

// A body with its header, ready to write.
std::string Frame(std::string_view body);
// The header of a body of that many bytes, to write before it.
std::string FrameHeader(size_t bodySize);

}  // namespace lsp
