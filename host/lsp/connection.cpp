#include "host/lsp/connection.h"

namespace lsp {

Connection::Connection(ServerOptions options, std::function<void(std::string_view)> write)
    : server_(std::move(options), [write = std::move(write)](std::string_view body) {
        // Apart, so that a large body is not copied behind its header.
        write(FrameHeader(body.size()));
        write(body);
      }) {}

void Connection::Feed(std::string_view bytes) {
  reader_.Feed(bytes);
  while (!server_.exited()) {
    const MessageReader::Status status = reader_.Next(body_, why_);
    if (status == MessageReader::Status::NeedMore) return;
    if (status == MessageReader::Status::Message) {
      // A body that is no JSON had a wrong length, most likely: the next
      // header may lie within it.
      if (!server_.Receive(body_)) reader_.Resynchronise();
    } else {
      server_.Malformed(why_);
    }
  }
}

}  // namespace lsp
