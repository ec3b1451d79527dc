// The base protocol's framing: messages as a header of "Name: value" lines
// ended by an empty line, of which Content-Length counts the bytes of the
// JSON body that follows. The reader takes bytes as they arrive, in pieces
// of any size, and gives back whole bodies or what was wrong with a frame.
// Header lines may end in CR LF or in LF alone. After a frame it cannot
// read, and after a body its reader could not parse, it passes over bytes
// up to the next "Content-Length" and reads on from there, so that one
// wrong length loses one message, not the rest.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lsp {

class MessageReader {
 public:
  // A header block longer than this is no header; a body longer than
  // MaxBody is refused, and the next header looked for in what follows.
  static constexpr size_t MaxHeader = 8 * 1024;
  static constexpr size_t MaxBody = 64 * 1024 * 1024;

  enum class Status { NeedMore, Message, Malformed };

  void Feed(std::string_view bytes);
  // The next body into body, or what made a frame malformed, or what was
  // passed over to find the next header, into why; NeedMore when a frame
  // is not complete.
  Status Next(std::string& body, std::string& why);
  // The body Next gave last was no message: its length was wrong, so that
  // it ran into the next frame or stopped short of its own end. The next
  // header is looked for from that body's first byte on. Only until the
  // next call of Next.
  void Resynchronise();

 private:
  Status Header(std::string& why);
  // Passes over the bytes before the next "Content-Length"; Message once
  // it stands at one.
  Status Hunt(std::string& why);
  void Compact();

  std::string buffer_;
  size_t start_ = 0;             // where the unread bytes begin
  size_t lastBody_ = std::string::npos;  // where the body given last begins, kept for Resynchronise
  size_t bodyLength_ = 0;        // of the frame whose header was read
  bool inBody_ = false;
  bool hunting_ = false;         // for the next header
  size_t passed_ = 0;            // bytes passed over while hunting
  size_t quietAt_ = std::string::npos;  // where a header found tells of nothing passed over
  std::string passedStart_;      // the first of them, to tell
};

// A body with its header, ready to write.
std::string Frame(std::string_view body);
// The header of a body of that many bytes, to write before it.
std::string FrameHeader(size_t bodySize);

}  // namespace lsp
