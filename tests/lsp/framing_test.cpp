#include "host/lsp/framing.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lsp {
namespace {

// Every body the bytes give, and "!" for each malformed frame, fed in
// pieces of the given size. Reading on, a body that is no JSON gives "?"
// and sends the reader on to the next header, as the server does.
std::vector<std::string> Read(std::string_view bytes, size_t piece, bool readOn = false) {
  MessageReader reader;
  std::vector<std::string> read;
  std::string body, why;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    reader.Feed(bytes.substr(at, piece));
    for (MessageReader::Status status; (status = reader.Next(body, why)) != MessageReader::Status::NeedMore;) {
      if (status == MessageReader::Status::Malformed) {
        read.push_back("!");
      } else if (readOn && !nlohmann::json::accept(body)) {
        read.push_back("?");
        reader.Resynchronise();
      } else {
        read.push_back(body);
      }
    }
  }
  return read;
}

// Of two lengths the last counts.
TEST(Framing, MessagesSplitAnywhereOrSharingAReadComeOutWhole) {
  const std::string bytes = Frame(R"({"a":1})") + "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n" +
                            "content-length:  2 \r\n\r\n{}" + Frame("") + Frame(R"(["ä"])") +
                            "Content-Length: 9\r\ncontent-length: 3\r\n\r\n[1]";
  const std::vector<std::string> expected{R"({"a":1})", "{}", "", R"(["ä"])", "[1]"};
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
  const Case cases[] = {
      {"Content-Length: x1\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      // A length is the field's whole value.
      {"Content-Length: 123abc\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      {"Content-Length: 2 2\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      {"Content-Length: -1\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      {"Content-Length: 99999999999999999999999\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      {"no colon here\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      {"Content-Type: text\r\n\r\n" + Frame("{}"), {"!", "{}"}},
      // A body too long to take is refused, and the next header looked
      // for in what follows: what lies before it is passed over and told.
      {"Content-Length: " + std::to_string(MessageReader::MaxBody + 1) + "\r\n\r\n" +
           std::string(MessageReader::MaxBody + 1, 'x') + Frame("{}"),
       {"!", "!", "{}"}},
      {"Content-Length: 1000000000000000\r\n\r\n" + Frame("{}") + Frame("[]"), {"!", "{}", "[]"}},
      {std::string(MessageReader::MaxHeader + 10, 'h') + "\r\n\r\n" + Frame("{}"), {"!", "!", "{}"}},
      {"Content-Type: text\r\n\r\n{\"a\":1}" + Frame("{}"), {"!", "!", "{}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    EXPECT_EQ(Read(c.bytes, c.bytes.size()), c.read);
    EXPECT_EQ(Read(c.bytes, 4096), c.read);
  }
}

// A header block of more than MaxHeader bytes, its empty line included, is
// passed over, Content-Length and all, and the next frame read; one of
// MaxHeader bytes is read. So wherever the bytes are split in two reads.
TEST(Framing, AHeaderTooLongIsPassedOverWhereverItsEndArrives) {
  const auto header = [](size_t size) {
    const std::string start = "Content-Length: 2\r\nX-Padding: ";
    return start + std::string(size - start.size() - 4, 'p') + "\r\n\r\n";
  };
  struct Case {
    std::string bytes;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {header(MessageReader::MaxHeader) + "{}" + Frame("[]"), {"{}", "[]"}},
      {header(MessageReader::MaxHeader + 1) + "{}" + Frame("[]"), {"!", "!", "[]"}},
      {header(MessageReader::MaxHeader + 300) + "{}" + Frame("[]"), {"!", "!", "[]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    for (size_t split = MessageReader::MaxHeader - 40; split < c.bytes.size(); ++split) {
      MessageReader reader;
      std::vector<std::string> read;
      std::string body, why;
      for (const std::string_view part : {std::string_view(c.bytes).substr(0, split), std::string_view(c.bytes).substr(split)}) {
        reader.Feed(part);
        for (MessageReader::Status status; (status = reader.Next(body, why)) != MessageReader::Status::NeedMore;) {
          read.push_back(status == MessageReader::Status::Malformed ? "!" : body);
          ASSERT_LT(read.size(), 10u) << split;
        }
      }
      ASSERT_EQ(read, c.read) << split;
    }
  }
}

TEST(Framing, HeaderLinesMayEndInLfAlone) {
  const std::string bytes = "Content-Length: 2\n\n{}Content-Type: x\ncontent-length: 3\r\n\n[1]\r\n\r\n" + Frame("[]");
  for (size_t piece = 1; piece <= bytes.size(); ++piece) {
    SCOPED_TRACE(piece);
    EXPECT_EQ(Read(bytes, piece), (std::vector<std::string>{"{}", "[1]", "[]"}));
  }
}

// A length one byte short (or two, for a client that counted the
// characters of "Grüße" and not its bytes), or too long, loses that one
// message; the reader finds the next header and goes on.
TEST(Framing, AWrongLengthLosesOneMessage) {
  const std::string next = Frame(R"({"b":2})") + Frame(R"({"c":3})");
  const std::string body = R"({"a":"Grüße"})";
  const auto framed = [&](size_t length) { return "Content-Length: " + std::to_string(length) + "\r\n\r\n" + body; };
  struct Case {
    std::string bytes;
    std::vector<std::string> read;
  };
  const Case cases[] = {
      {framed(body.size() - 1) + next, {"?", "!", R"({"b":2})", R"({"c":3})"}},
      {framed(body.size() - 2) + next, {"?", "!", R"({"b":2})", R"({"c":3})"}},
      {framed(body.size() + 1) + next, {"?", "!", R"({"b":2})", R"({"c":3})"}},
      {framed(body.size() + 30) + next, {"?", "!", R"({"b":2})", R"({"c":3})"}},
      // A body that is no JSON, framed right: nothing else is lost, nothing passed over told.
      {Frame("{x") + next, {"?", R"({"b":2})", R"({"c":3})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    for (const size_t piece : {c.bytes.size(), size_t{1}, size_t{7}}) {
      EXPECT_EQ(Read(c.bytes, piece, true), c.read) << piece;
    }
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
