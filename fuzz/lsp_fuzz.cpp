// The language server over arbitrary client bytes, after an initialize and
// the opening of a main program: the message reader, the dispatcher and
// every handler. The first byte says where the rest is split into two
// reads; "file:///W/" in it stands for the workspace folder's URI. Whatever comes in, each message out is a frame holding a JSON-RPC
// object, the server ends only on an exit it was sent, and the workspace's
// files stay as they were.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/check.h"
#include "host/lsp/connection.h"
#include "host/lsp/uri.h"
#include "tests/dos/fixture.h"

namespace {

using fuzz::Check;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr std::string_view Folder = "file:///W/";
constexpr std::string_view Main = "$INCLUDE \"UTIL.INC\"\r\n$INCLUDE \"NONE.INC\"\r\nCALL Hello\r\nFUNCTION F%\r\nEND FUNCTION\r\n";

struct Workspace {
  Workspace() {
    dir.Write("MAIN.BAS", Main);
    dir.Write("INC/UTIL.INC", "SUB Hello\r\nEND SUB\r\n");
    dir.Write("LIB/OTHER.BAS", "DEF FNX(a) = a\r\n");
    tree = Tree();
    folderUri = lsp::UriOfPath(dir.path()) + "/";
    const json open = {{"textDocument",
                        {{"uri", lsp::UriOfPath(dir.path() / "MAIN.BAS")}, {"languageId", "basic"}, {"version", 1}, {"text", Main}}}};
    preamble = lsp::Frame(json({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"},
                                {"params", {{"rootUri", lsp::UriOfPath(dir.path())},
                                            {"initializationOptions", {{"includeDirectory", "C:\\INC"}}}}}}).dump()) +
               lsp::Frame(json({{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"}, {"params", open}}).dump());
  }
  std::map<fs::path, uintmax_t> Tree() const {
    std::map<fs::path, uintmax_t> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir.path())) {
      files[entry.path()] = entry.is_regular_file() ? entry.file_size() : 0;
    }
    return files;
  }
  dos::TempDir dir;
  std::map<fs::path, uintmax_t> tree;
  std::string preamble;
  std::string folderUri;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Workspace workspace;
  if (size == 0) return 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (size_t at = 0; (at = input.find(Folder, at)) != std::string::npos; at += workspace.folderUri.size()) {
    input.replace(at, Folder.size(), workspace.folderUri);
  }
  const size_t split = input.empty() ? 0 : data[0] % (input.size() + 1);

  lsp::MessageReader out;
  lsp::Connection connection({}, [&](std::string_view bytes) { out.Feed(bytes); });
  connection.Feed(workspace.preamble);
  connection.Feed(std::string_view(input).substr(0, split));
  connection.Feed(std::string_view(input).substr(split));

  std::string body, why;
  for (lsp::MessageReader::Status status; (status = out.Next(body, why)) != lsp::MessageReader::Status::NeedMore;) {
    Check(status == lsp::MessageReader::Status::Message);
    const json message = json::parse(body, nullptr, false);
    Check(message.is_object() && message.value("jsonrpc", "") == "2.0");
    Check(message.contains("method") != message.contains("id"));
    Check(!message.contains("id") || message.contains("result") != message.contains("error"));
  }
  Check(!connection.server().exited() || input.find("exit") != std::string::npos);
  Check(workspace.Tree() == workspace.tree);
  return 0;
}
