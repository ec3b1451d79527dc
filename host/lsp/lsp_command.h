// korvex lsp: the language server on standard input and output, with its
// command line.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "host/lsp/server.h"

namespace lsp {

struct ParsedLsp {
  bool help = false;
  bool version = false;
  ServerOptions options;
  std::string error;  // empty when the command line is good
};

// Pure: the arguments after "lsp".
ParsedLsp ParseLspOptions(std::span<const std::string_view> args);

// Serves the client on the two descriptors until exit or the end of the
// input; answers the exit code.
int Serve(const ServerOptions& options, int in, int out);

// The whole command: parsing, --help, --version, usage errors (exit 2) and Serve on
// standard input and output.
int LspMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

// The --help text: the options, and the requests of the method table.
std::string LspUsage();

}  // namespace lsp
