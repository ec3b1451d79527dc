/*
 * Feeds framed messages to a reader in pieces of chosen sizes and compares the bodies that come
 * out. The reader keeps what it has been fed until a frame is complete, and after a malformed
 * frame it must find the start of the next one.
 */
#include "host/lsp/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lsp {
namespace {

// Every body the bytes give, and "!" for each malformed frame, fed in
// pieces of the given size.
std::vector<std::string> Read(std::string_view bytes, size_t piece) {
  MessageReader reader;
  std::vector<std::string> read;
  std::string body, why;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    reader.Feed(bytes.substr(at, piece));
    // One piece may complete several frames, so Next is called until it needs more bytes.
    for (MessageReader::Status status; (status = reader.Next(body, why)) != MessageReader::Status::NeedMore;) {
      read.push_back(status == MessageReader::Status::Message ? body : "!");
    }
  }
  return read;
}

TEST(Framing, MessagesSplitAnywhereOrSharingAReadComeOutWhole) {
  // The second frame has another header first, a lower-case name and spaces around the length. The
  // last body holds "ä", two bytes in UTF-8, so lengths must count bytes and not characters.
  const std::string bytes = Frame(R"({"a":1})") + "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n" +
                            "content-length:  2 \r\n\r\n{}" + Frame("") + Frame(R"(["ä"])");
  const std::vector<std::string> expected{R"({"a":1})", "{}", "", R"(["ä"])"};
  for (size_t piece = 1; piece <= bytes.size(); ++piece) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(Read(bytes, piece), expected);
  }
}

TEST(Framing, AMalformedFrameIsReportedAndTheNextOneRead) {
  struct Case {
    std::string bytes;
    std::vector<std::string> read;
  };
  // Each bad frame must give exactly one "!", and the good frame behind it must still be read.
  const Case cases[] = {
      {"Content-Length: x1\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      {"Content-Length: -1\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      {"Content-Length: 99999999999999999999999\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      {"no colon here\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      {"Content-Type: text\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      // A body too long to take is passed over unread, however it arrives.
      {"Content-Length: " + std::to_string(MessageReader::MaxBody + 1) + "\r\n\r\n" +
           std::string(MessageReader::MaxBody + 1, 'x') + Frame("{}"),
       {"!", "{}"}},
      {std::string(MessageReader::MaxHeader + 10, 'h') + "\r\n\r\n" + Frame("{}"), {"!", "{}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    EXPECT_EQ(Read(c.bytes, c.bytes.size()), c.read);
    // In smaller pieces the part to be skipped can be spread over several feeds, so the reader has
    // to remember that it is skipping.
    EXPECT_EQ(Read(c.bytes, 4096), c.read);
  }
}

TEST(Framing, AnUnfinishedFrameWaits) {
  MessageReader reader;
  std::string body, why;
  // The length promises 8 bytes and 5 have come; the 3 of "12}" complete the body.
  reader.Feed("Content-Length: 8\r\n\r\n{\"a\":");
  EXPECT_EQ(reader.Next(body, why), MessageReader::Status::NeedMore);
  reader.Feed("12}");
  EXPECT_EQ(reader.Next(body, why), MessageReader::Status::Message);
  EXPECT_EQ(body, R"({"a":12})");
}

}  // namespace
}  // namespace lsp
