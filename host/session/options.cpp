/*
 * Reads the command line into SessionOptions and settles the directories it implies. ParseOptions
 * passes the arguments through ReadOption, which checks each by itself; options that depend on one
 * another are compared only after all are read, so their order does not matter. CheckDirectories
 * then looks at the file system, and HomeDirectory picks the path for Z: from the options and the
 * environment values it is handed.
 */
#include "host/session/options.h"

#include <charconv>
#include <filesystem>

#include "host/common/arguments.h"

namespace host {
namespace {

// True only when the whole text is a number. Value can change even on failure: "25x" stores 25 and
// answers false, so a caller must not use it then.
bool ParseInt(std::string_view text, int& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool ReadDrive(ArgumentReader& reader, SessionOptions& options, std::string_view value) {
  // Without an = the whole value is tested for the letter, and AddDriveMount judges the rest. Z:
  // is kept free because Session mounts the home directory there.
  if (DriveLetter(value.substr(0, value.find('='))) == 'Z') {
    return reader.Fail("drive Z: is the system drive; give its directory with --home");
  }
  const std::string error = AddDriveMount(options.drives, value);
  return error.empty() || reader.Fail(error);
}

bool ReadEnvironment(ArgumentReader& reader, SessionOptions& options, std::string_view value) {
  const size_t equals = value.find('=');
  // An = in first place would mean a variable without a name.
  if (equals == std::string_view::npos || equals == 0) {
    return reader.Fail("--env needs NAME=VALUE, not \"" + std::string(value) + "\"");
  }
  // Only the first = separates: A=B=C gives A the value B=C, and A= gives it an empty one. The
  // pairs stay in the order given, in which Session sets them.
  options.environment.emplace_back(std::string(value.substr(0, equals)), std::string(value.substr(equals + 1)));
  return true;
}

bool ReadOption(ArgumentReader& reader, SessionOptions& options) {
  const std::string_view arg = reader.current();
  std::string_view value;
  pc::MachineConfig& machine = options.machine;
  // The assignment is also the result: it sets the flag and reports success.
  if (arg == "--help" || arg == "-h") return options.help = true;
  if (arg == "--version") return options.version = true;
  if (arg == "--headless") return options.headless = true;
  if (arg == "--no-mouse") {
    machine.mouse = false;
    return true;
  }
  if (!arg.starts_with("-")) return reader.Fail("unexpected argument \"" + std::string(arg) + "\"");
  // Tested before the value is fetched, so an unknown option at the end of the line is called
  // unknown and not short of a value. A new option with a value needs its name here as well as a
  // branch below.
  const bool takesValue = arg == "--script" || arg == "--drive" || arg == "--home" || arg == "--env" ||
                          arg == "--rows" || arg == "--adapter" || arg == "--ems" || arg == "--keyboard" ||
                          arg == "-c";
  if (!takesValue) return reader.Fail("unknown option \"" + std::string(arg) + "\"");
  if (!reader.Value(value)) return false;
  if (arg == "--script") options.script = std::string(value);
  if (arg == "--drive") return ReadDrive(reader, options, value);
  if (arg == "--home") options.home = std::string(value);
  if (arg == "--env") return ReadEnvironment(reader, options, value);
  if (arg == "-c") options.commands.emplace_back(value);
  // ParseInt must run first, as the comparisons read the number it has just stored: "--rows 30"
  // parses, matches none of the four and is refused.
  if (arg == "--rows" && (!ParseInt(value, machine.rows) ||
                          (machine.rows != 25 && machine.rows != 28 && machine.rows != 43 && machine.rows != 50))) {
    return reader.Fail("--rows must be 25, 28, 43 or 50, not \"" + std::string(value) + "\"");
  }
  if (arg == "--adapter") {
    const std::optional<pc::Adapter> adapter = pc::AdapterFromName(value);
    if (!adapter) return reader.Fail("--adapter must be vga, ega, cga or mda, not \"" + std::string(value) + "\"");
    machine.adapter = *adapter;
  }
  // Both ends of the range are allowed, so 0 is a valid answer. The number is stored before it is
  // compared, as with --rows.
  if (arg == "--ems" && (!ParseInt(value, machine.emsKb) || machine.emsKb < 0 || machine.emsKb > 32768)) {
    return reader.Fail("--ems must be a number of kilobytes from 0 to 32768, not \"" + std::string(value) + "\"");
  }
  if (arg == "--keyboard") {
    if (value != "us" && value != "de") {
      return reader.Fail("--keyboard must be us or de, not \"" + std::string(value) + "\"");
    }
    machine.layout = value == "de" ? pc::Layout::De : pc::Layout::Us;
  }
  return true;
}

// The upper-case form for messages, while the command line takes the lower-case one. The return
// after the switch is for a value outside the enumeration.
const char* AdapterName(pc::Adapter adapter) {
  switch (adapter) {
    case pc::Adapter::Vga: return "VGA";
    case pc::Adapter::Ega: return "EGA";
    case pc::Adapter::Cga: return "CGA";
    case pc::Adapter::Mda: return "MDA";
  }
  return "";
}

}  // namespace

// Repeats the values ReadOption accepts and the paths HomeDirectory tries, so a change to either
// has to be made here too.
const char* const Usage =
    "Usage: korvex [options]\n"
    "       korvex list [options] FILE     (see korvex list --help)\n"
    "       korvex tags [options] PATH...  (see korvex tags --help)\n"
    "       korvex lsp [options]           (see korvex lsp --help)\n"
    "Starts a PC at the DOS prompt, over directories of this machine; list scans a BASIC file;\n"
    "tags writes a tags file for vim, Emacs and other editors; lsp serves the Language Server\n"
    "Protocol to them. Each command takes --help and --version too.\n"
    "\n"
    "  --headless --script FILE  run the session from a script, printing what it asks for\n"
    "  --drive X=DIR             mount DIR as drive X: (repeatable; default C: = this directory)\n"
    "  --home DIR                the system drive Z:, holding the program files\n"
    "                            (default $XDG_DATA_HOME/korvex or ~/.local/share/korvex)\n"
    "  --env NAME=VALUE          set a DOS environment variable (repeatable)\n"
    "  --rows 25|28|43|50        text rows of the screen (default 25)\n"
    "  --adapter vga|ega|cga|mda the display adapter (default vga)\n"
    "  --no-mouse                a PC without a mouse driver\n"
    "  --ems KB                  expanded memory in kilobytes (default 4096)\n"
    "  --keyboard us|de          the keyboard layout (default us)\n"
    "  -c COMMAND                type COMMAND at the prompt at start (repeatable)\n"
    "  --help, --version\n";

ParsedOptions ParseOptions(std::span<const std::string_view> args) {
  ParsedOptions parsed;
  parsed.error = ArgumentReader(args).ReadAll([&](ArgumentReader& reader) { return ReadOption(reader, parsed.options); });
  if (!parsed.error.empty()) return parsed;
  SessionOptions& options = parsed.options;
  // Skips the checks below, so "--headless --help" shows the help although no script is named.
  if (options.help || options.version) return parsed;
  // The two must come together: the test is true when exactly one of them is given, and headless
  // then tells which one is missing.
  if (options.headless != !options.script.empty()) {
    parsed.error = options.headless ? "--headless needs --script FILE" : "--script needs --headless";
  } else if (!pc::AdapterHasRows(options.machine.adapter, options.machine.rows)) {
    parsed.error = "an adapter of the " + std::string(AdapterName(options.machine.adapter)) + " class cannot show " +
                   std::to_string(options.machine.rows) + " rows";
  }
  return parsed;
}

std::string CheckDirectories(const SessionOptions& options) {
  for (const DriveMount& mount : options.drives) {
    std::error_code error;
    // The form with an error code does not throw for a path that cannot be examined; such a path
    // counts as no directory.
    if (!std::filesystem::is_directory(mount.directory, error)) {
      return "drive " + std::string(1, mount.letter) + ": \"" + mount.directory + "\" is not a directory";
    }
  }
  return {};
}

std::string HomeDirectory(const SessionOptions& options, const char* xdgDataHome, const char* home) {
  // An explicit --home wins even when it is empty; main then refuses the empty result.
  if (options.home) return *options.home;
  // A relative path is passed over: with XDG_DATA_HOME=data and HOME=/home/me the answer is
  // /home/me/.local/share/korvex.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return (std::filesystem::path(xdgDataHome) / "korvex").string();
  if (home != nullptr && home[0] != '\0') return (std::filesystem::path(home) / ".local/share/korvex").string();
  return {};
}

}  // namespace host
