// korvex: a PC at the DOS prompt, in this terminal or run from a script;
// korvex list: the source scanner as a command; korvex tags: a tags file;
// korvex lsp: the language server.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/arguments.h"
#include "host/common/descriptor.h"
#include "host/list/list_command.h"
#include "host/lsp/lsp_command.h"
#include "host/script/script_front_end.h"
#include "host/session/options.h"
#include "host/session/session.h"
#include "host/tags/tags_command.h"
#include "host/terminal/terminal_front_end.h"

namespace {

// Standard output and error as streams, made only for the commands that
// write through streams: korvex list writes its bytes itself and is spared
// the start-up of iostreams and their locale. Error is unbuffered and
// flushes output first, as the standard streams do.
struct StandardStreams {
  StandardStreams() {
    err.tie(&out);
    err.setf(std::ios::unitbuf);
  }
  host::DescriptorBuffer outBuffer{STDOUT_FILENO};
  host::DescriptorBuffer errBuffer{STDERR_FILENO};
  std::ostream out{&outBuffer};
  std::ostream err{&errBuffer};
};

int Usage(std::ostream& err, const std::string& error) { return host::UsageError("korvex", error, err); }

int RunHeadless(const host::SessionOptions& options, StandardStreams& streams) {
  std::ostream& err = streams.err;
  std::string text;
  if (const int error = host::ReadFile(options.script, text); error != 0) {
    return Usage(err, "cannot read the script \"" + options.script + "\": " + std::strerror(error));
  }
  const int columns = 80;
  host::Script script = host::ParseScript(text, options.machine.layout, options.machine.rows, columns);
  if (script.error) {
    err << "korvex: script line " << script.error->line << ": " << script.error->message << "\n";
    return host::ExitUsage;
  }
  host::ScriptFrontEnd frontEnd(std::move(script.commands), streams.out, err);
  host::Session session(options, pc::ClockKind::Virtual);
  const bool programsEnded = session.Run(frontEnd);
  return programsEnded ? frontEnd.Finish(session.machine()) : frontEnd.exitCode();
}

int RunInTerminal(const host::SessionOptions& options, std::ostream& err) {
  std::string error;
  std::unique_ptr<host::Terminal> terminal = host::Terminal::Open(error);
  if (!terminal) {
    err << "korvex: " << error << "\n";
    return 1;
  }
  host::TerminalFrontEnd frontEnd(*terminal, options.machine.layout);
  host::Session session(options, pc::ClockKind::Real);
  session.Run(frontEnd);
  return 0;
}

int RunSession(const host::SessionOptions& options, StandardStreams& streams) {
  std::ostream& err = streams.err;
  if (const std::string error = host::CheckDirectories(options); !error.empty()) return Usage(err, error);
  host::SessionOptions session = options;
  session.home = host::HomeDirectory(options, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (session.home->empty()) return Usage(err, "no home directory for the system drive Z:; give it with --home DIR");
  if (const std::string error = host::PrepareHome(*session.home); !error.empty()) return Usage(err, error);
  return options.headless ? RunHeadless(session, streams) : RunInTerminal(session, err);
}

int Run(std::span<const std::string_view> args, StandardStreams& streams) {
  std::ostream& out = streams.out;
  std::ostream& err = streams.err;
  if (!args.empty() && args.front() == "tags") return host::TagsMain(args.subspan(1), out, err);
  if (!args.empty() && args.front() == "lsp") return lsp::LspMain(args.subspan(1), out, err);
  const host::ParsedOptions parsed = host::ParseOptions(args);
  const host::SessionOptions& options = parsed.options;
  const host::Asked asked{.error = parsed.error, .help = options.help, .version = options.version};
  return host::CommandMain("korvex", asked, host::Usage, out, err, [&] { return RunSession(options, streams); });
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (!args.empty() && args.front() == "list") {
    std::string out, err;
    int code = host::ListMain(std::span(args).subspan(1), out, err);
    // A listing that did not reach its reader is no success.
    if (!host::WriteAll(STDOUT_FILENO, out)) {
      err += "korvex list: cannot write to standard output: " + std::string(std::strerror(errno)) + "\n";
      code = 1;
    }
    host::WriteAll(STDERR_FILENO, err);
    return code;
  }
  StandardStreams streams;
  const int code = Run(args, streams);
  // Nor is a usage, a version or a script's output that did not reach it.
  streams.out.flush();
  if (const int error = streams.outBuffer.error(); error != 0 && code == 0) {
    streams.err << "korvex: cannot write to standard output: " << std::strerror(error) << "\n";
    return 1;
  }
  return code;
}
