/*
 * Runs the language server as a command. LspMain parses the arguments and gives host::CommandMain
 * a callback that starts Serve, whose loop waits for input, feeds it to a Connection and writes
 * what the connection sends. While include files are missing, the wait has a time limit, so that
 * the server can look for them again.
 */
#include "host/lsp/lsp_command.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <ostream>

#include "host/common/arguments.h"
#include "host/common/descriptor.h"
#include "host/lsp/connection.h"
#include "host/lsp/methods.h"
#include "host/scan/scan_job.h"

namespace lsp {
namespace {

// How often the server looks again for include files that were missing.
constexpr int LookAgainMs = 1000;
// The lines of the usage are at most this long, the comma after one too.
constexpr size_t MaxUsageLine = 79;

}  // namespace

std::string LspUsage() {
  std::string usage =
      "Usage: korvex lsp [options]\n"
      "Serves the Language Server Protocol on standard input and output: the procedures\n"
      "of BASIC files, where they are declared and used across include files, their\n"
      "details and the include lines, to any editor that speaks it.\n"
      "\n"
      "The workspace folder is drive C:. A directory with a drive or a backslash (C:\\PB\\INC,\n"
      "PB\\INC) is a DOS path; any other is a directory of this machine, mounted as the next\n"
      "free drive from D: on.\n"
      "\n"
      "  --include-dir DIR   the directory of include files\n"
      "  --header-dir DIR    the directory of library headers (.H, .UH)\n"
      "  --dialect pb|qb     qb also reads QuickBASIC's '$INCLUDE: 'file' (default pb)\n"
      "  --help, --version\n"
      "\n"
      "The requests it answers:\n";
  // As the method table serves them, a few to a line of 80 columns.
  std::string line;
  for (const RequestMethod& method : RequestMethods()) {
    // The 2 stands for the ", " before the name: a line of 70 still takes a name of 7, making 79,
    // but not one of 8.
    if (!line.empty() && line.size() + method.name.size() + 2 > MaxUsageLine) {
      usage += line + ",\n";
      line.clear();
    }
    line += line.empty() ? "  " : ", ";
    line += method.name;
  }
  return usage + line + "\n";
}

// Prints nothing itself: a problem is left in parsed.error, which LspMain passes on with the help
// and version flags.
ParsedLsp ParseLspOptions(std::span<const std::string_view> args) {
  ParsedLsp parsed;
  host::ArgumentReader reader(args);
  parsed.error = reader.ReadAll([&](host::ArgumentReader& arguments) {
    const std::string_view arg = arguments.current();
    ServerOptions& options = parsed.options;
    if (arg == "--help" || arg == "-h") return parsed.help = true;
    if (arg == "--version") return parsed.version = true;
    if (arg == "--include-dir") return arguments.Value(options.includeDir);
    if (arg == "--header-dir") return arguments.Value(options.headerDir);
    // emplace gives the optional a value for ReadDialect to fill; without the argument, dialect is
    // left untouched.
    if (arg == "--dialect") return host::ReadDialect(arguments, options.dialect.emplace());
    return arguments.Fail("unknown argument \"" + std::string(arg) + "\"");
  });
  return parsed;
}

int Serve(const ServerOptions& options, int in, int out) {
  // A client gone is the end of the input, not a signal that ends us.
  signal(SIGPIPE, SIG_IGN);
  bool clientGone = false;
  // After the first failed write no other is tried, and the loop ends at its next test.
  Connection connection(options, [&](std::string_view bytes) { clientGone = clientGone || !host::WriteAll(out, bytes); });
  std::string buffer(64 * 1024, '\0');
  while (!connection.server().exited() && !clientGone) {
    pollfd input{in, POLLIN, 0};
    // With nothing missing the wait has no limit, so an idle server does not wake.
    const int ready = poll(&input, 1, connection.server().Missing() ? LookAgainMs : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) {
      connection.server().LookAgain();
      continue;
    }
    const ssize_t got = read(in, buffer.data(), buffer.size());
    // Neither error means the input has ended, so the loop goes back to poll.
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // Zero is the end of the input, which ends the server even if the client never asked it to
    // exit.
    if (got <= 0) break;
    connection.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
  }
  return connection.server().exitCode();
}

int LspMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  ParsedLsp parsed = ParseLspOptions(args);
  const host::Asked asked{.error = parsed.error, .help = parsed.help, .version = parsed.version};
  return host::CommandMain("korvex lsp", asked, LspUsage(), out, err, [&] {
    std::error_code error;
    // This form does not throw; if it fails, the path is empty.
    parsed.options.currentDirectory = std::filesystem::current_path(error);
    // Serve writes to the descriptor directly, past the stream, so what out still holds has to go
    // first.
    out.flush();
    return Serve(parsed.options, STDIN_FILENO, STDOUT_FILENO);
  });
}

}  // namespace lsp
