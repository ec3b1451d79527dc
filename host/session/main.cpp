// korvex: a PC at the DOS prompt, in this terminal or run from a script;
// korvex list: the source scanner as a command; korvex tags: a tags file;
// korvex lsp: the language server.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "host/lsp/lsp_command.h"
#include "host/script/script_front_end.h"
#include "host/session/list_command.h"
#include "host/session/options.h"
#include "host/session/session.h"
#include "host/session/tags_command.h"
#include "host/terminal/terminal_front_end.h"

namespace {

// Kept apart from 1, which stands for a failed script or a terminal that cannot be opened.
constexpr int ExitUsage = 2;

int Usage(const std::string& error) {
  std::cerr << "korvex: " << error << "\nTry 'korvex --help'.\n";
  return ExitUsage;
}

// The whole script is parsed before a session exists, so a malformed line near the end means that
// none of the commands before it are run.
int RunHeadless(const host::SessionOptions& options) {
  std::ifstream file(options.script, std::ios::binary);
  if (!file) return Usage("cannot read the script \"" + options.script + "\"");
  std::stringstream text;
  text << file.rdbuf();
  // Bounds the columns a script may name: with 25 rows, "click 25 80" parses and "click 25 81" is
  // refused.
  const int columns = 80;
  host::Script script = host::ParseScript(text.str(), options.machine.layout, options.machine.rows, columns);
  if (script.error) {
    std::cerr << "korvex: script line " << script.error->line << ": " << script.error->message << "\n";
    return ExitUsage;
  }
  host::ScriptFrontEnd frontEnd(std::move(script.commands), std::cout, std::cerr);
  // With the virtual clock, the front-end moves time on itself, tick by tick, for programs that
  // wait and for the script's wait.
  host::Session session(options, pc::ClockKind::Virtual);
  const bool programsEnded = session.Run(frontEnd);
  // If the programs ended first, Finish carries out what is left of the script; after a power-off
  // the exit code is already settled.
  return programsEnded ? frontEnd.Finish(session.machine()) : frontEnd.exitCode();
}

int RunInTerminal(const host::SessionOptions& options) {
  std::string error;
  std::unique_ptr<host::Terminal> terminal = host::Terminal::Open(error);
  if (!terminal) {
    std::cerr << "korvex: " << error << "\n";
    return 1;
  }
  host::TerminalFrontEnd frontEnd(*terminal, options.machine.layout);
  host::Session session(options, pc::ClockKind::Real);
  session.Run(frontEnd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // The commands count only as the first argument: in "korvex --no-mouse list" the word reaches
  // ParseOptions, which refuses it as unexpected.
  if (!args.empty() && args.front() == "list") return host::ListMain(std::span(args).subspan(1), std::cout, std::cerr);
  if (!args.empty() && args.front() == "tags") return host::TagsMain(std::span(args).subspan(1), std::cout, std::cerr);
  if (!args.empty() && args.front() == "lsp") return lsp::LspMain(std::span(args).subspan(1), std::cout, std::cerr);
  const host::ParsedOptions parsed = host::ParseOptions(args);
  if (!parsed.error.empty()) return Usage(parsed.error);
  const host::SessionOptions& options = parsed.options;
  // Help and version are answered before any directory is looked at, so they work without a home.
  if (options.help) {
    std::cout << host::kUsage;
    return 0;
  }
  if (options.version) {
    std::cout << "korvex " << host::kVersion << "\n";
    return 0;
  }
  // Checked before PrepareHome, so a wrong --drive is refused without creating the home directory.
  if (const std::string error = host::CheckDirectories(options); !error.empty()) return Usage(error);
  host::SessionOptions session = options;
  // getenv answers null for a variable that is not set, which HomeDirectory allows for. The result
  // goes into the copy, from which Session mounts Z:.
  session.home = host::HomeDirectory(options, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (session.home->empty()) return Usage("no home directory for the system drive Z:; give it with --home DIR");
  if (const std::string error = host::PrepareHome(*session.home); !error.empty()) return Usage(error);
  return options.headless ? RunHeadless(session) : RunInTerminal(session);
}
