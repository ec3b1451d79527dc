/*
 * Checks the language server's command from its arguments to its exit code: the options it parses,
 * the file URIs it turns into paths and back, and whole sessions run by Serve. A session reads
 * from one file descriptor and writes to another, so ServeInput gives it two files in a temporary
 * directory and then takes the framed answers apart with MessageReader.
 */
#include "host/lsp/lsp_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "host/lsp/framing.h"
#include "host/lsp/uri.h"
#include "tests/dos/fixture.h"

namespace lsp {
namespace {

using json = nlohmann::json;

TEST(LspCommand, OptionsAndTheirErrors) {
  struct Case {
    std::vector<std::string_view> args;
    const char* error;
  };
  // An empty error means the arguments were accepted. The first case must stay the accepted one,
  // as its options are looked at again after the loop.
  const Case cases[] = {
      {{"--include-dir", "C:\\INC", "--header-dir", "hdr", "--dialect", "qb"}, ""},
      {{"--dialect", "vb"}, "--dialect is pb or qb, not \"vb\""},
      {{"--include-dir"}, "--include-dir needs a value"},
      {{"--stdio"}, "unknown argument \"--stdio\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseLspOptions(c.args).error, c.error);
  }
  const ParsedLsp parsed = ParseLspOptions(cases[0].args);
  EXPECT_EQ(parsed.options.includeDir, "C:\\INC");
  EXPECT_EQ(parsed.options.headerDir, "hdr");
  EXPECT_EQ(parsed.options.dialect, analysis::Dialect::Qb);
}

TEST(LspCommand, UrisOfFilesOfThisMachine) {
  // Escapes go by UTF-8 bytes, so "ö" becomes two, %C3%B6, while the slashes stay as they are.
  EXPECT_EQ(UriOfPath("/tmp/my dir/Größe.bas"), "file:///tmp/my%20dir/Gr%C3%B6%C3%9Fe.bas");
  EXPECT_EQ(PathOfUri("file:///tmp/my%20dir/Gr%C3%B6%C3%9Fe.bas"), std::filesystem::path("/tmp/my dir/Größe.bas"));
  EXPECT_EQ(PathOfUri("FILE://localhost/a/./b/../c.bas"), std::filesystem::path("/a/c.bas"));
  // A query or a fragment is no part of the file's name; escaped, "?" and "#" are.
  for (const char* uri : {"file:///a/c.bas?x=1", "file:///a/c.bas#L3", "file:///a/c.bas?q#f", "file:///a/c.bas#/d.bas"}) {
    EXPECT_EQ(PathOfUri(uri), std::filesystem::path("/a/c.bas")) << uri;
  }
  EXPECT_EQ(PathOfUri("file:///a/c%3F%23.bas"), std::filesystem::path("/a/c?#.bas"));
  // Refused in turn: another scheme, another host, a path that isn't absolute, an escape cut
  // short, an escaped zero byte, and no path at all.
  for (const char* bad : {"http://x/a.bas", "file://other/a.bas", "file:a.bas", "file:///a%2", "file:///a%00b", "file:"}) {
    EXPECT_FALSE(PathOfUri(bad)) << bad;
  }
}

// Serves a whole input from a file, and answers what came out.
std::vector<json> ServeInput(const std::string& input, int& code) {
  dos::TempDir dir;
  dir.Write("in", input);
  const int in = open((dir.path() / "in").c_str(), O_RDONLY);
  const int out = open((dir.path() / "out").c_str(), O_WRONLY | O_CREAT, 0600);
  ServerOptions options;
  options.currentDirectory = dir.path();
  code = Serve(options, in, out);
  close(in);
  close(out);
  MessageReader reader;
  // The whole output is fed at once. Reading ends at the first thing that isn't a whole message,
  // so a broken frame shows as a missing message in the callers' counts.
  reader.Feed(dir.Read("out"));
  std::vector<json> messages;
  std::string body, why;
  while (reader.Next(body, why) == MessageReader::Status::Message) messages.push_back(json::parse(body));
  return messages;
}

TEST(LspCommand, ServesUntilExitOrTheEndOfTheInput) {
  const std::string initialize = Frame(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})");
  const std::string shutdown = Frame(R"({"jsonrpc":"2.0","id":2,"method":"shutdown"})");
  const std::string exit = Frame(R"({"jsonrpc":"2.0","method":"exit"})");
  int code = -1;
  std::vector<json> messages = ServeInput(initialize + shutdown + exit + Frame("{}"), code);
  EXPECT_EQ(code, 0);
  ASSERT_EQ(messages.size(), 2u);  // nothing after exit is read
  EXPECT_EQ(messages[1]["id"], 2);
  // The body promises 40 bytes and the input ends after 10. Without shutdown and exit the code is
  // 1, and only initialize was answered.
  messages = ServeInput(initialize + "Content-Length: 40\r\n\r\n{\"jsonrpc\"", code);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(messages.size(), 1u);
}

}  // namespace
}  // namespace lsp
