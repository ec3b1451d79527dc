/*
 * Runs the list command from its arguments to its exit code. ListMain parses into ListOptions and
 * hands RunList to CommandMain as a callable; RunList mounts the drives through PrepareDrives,
 * scans into a ScanResult and prints it with PrintJson or PrintPlain. Listings are appended to out
 * and messages to err, and out gets nothing before the scan has succeeded. The tables hold code
 * page 437 text, so their strings pass through Utf8 or Json on the way out. PrepareDrives must
 * come before the scan, as it settles both the mounts and the name to scan.
 */
#include "host/list/list_command.h"

#include <filesystem>
#include <optional>

#include "analysis/details.h"
#include "analysis/tables.h"
#include "host/common/arguments.h"
#include "platform/pc/cp437.h"

namespace host {
namespace {

// Answered both when a file of this machine has no DOS name on C: and when the scan itself fails.
constexpr int ExitCannotOpen = 1;

// Code page 437 text as the pop-up shows it.
std::string Utf8(std::string_view text) { return pc::TextToUtf8(text, pc::Kept::None); }

// A JSON string of code page 437 text. Every byte decodes to a printable
// character (the PC's glyphs stand for the control bytes), so only quotes
// and backslashes need escapes.
std::string Json(std::string_view text) {
  // Escaping works on the UTF-8 bytes: those of a multi-byte character are all 0x80 or above, so
  // none can be taken for a quote or a backslash. C:\A.BAS comes out as "C:\\A.BAS".
  std::string json = "\"";
  for (const char ch : Utf8(text)) {
    if (ch == '"' || ch == '\\') json += '\\';
    json += ch;
  }
  return json + '"';
}

// Builds the object by hand, in a fixed key order. The "details" member is there only with
// --details, so readers of the output must treat it as optional.
void PrintJson(const ListOptions& options, const ScanResult& listing, std::string& out) {
  const analysis::Tables& tables = listing.tables;
  out += "{\n  \"file\": " + Json(listing.file) + ",\n  \"mainProgram\": " + (listing.mainProgram ? "true" : "false") +
         ",\n  \"procedureCount\": " + std::to_string(tables.procedureCount()) + ",\n  \"procedures\": [";
  // Table entries are numbered from 1, so the count itself is the last valid number.
  for (int number = 1; number <= tables.procedureCount(); ++number) {
    const std::string_view entry = tables.procedure(number);
    // The separator goes before an entry, not after it, so that no comma trails the last one,
    // which JSON forbids.
    out += (number == 1 ? "\n" : ",\n");
    // The display text is the entry's first DisplayWidth bytes, or all of a shorter one. Trailing
    // blanks stay in it here, while PrintPlain trims them.
    out += "    {\"display\": " + Json(entry.substr(0, analysis::DisplayWidth)) +
           ", \"declaration\": " + Json(analysis::DeclarationText(entry));
    if (options.details) {
      const analysis::DetailLines lines = analysis::ProcedureDetails(entry, tables.procedureKind(number));
      out += ", \"details\": {\"parameters\": " + Json(lines.parameters) + ", \"overflow\": " + Json(lines.overflow) +
             ", \"type\": " + Json(lines.type) + ", \"variables\": " + Json(lines.variables) +
             ", \"access\": " + Json(lines.access) + "}";
    }
    out += "}";
  }
  // An empty list closes on the line it was opened on, as [].
  out += (tables.procedureCount() > 0 ? "\n  ]" : "]");
  out += ",\n  \"includeCount\": " + std::to_string(tables.includeCount()) + ",\n  \"includes\": [";
  for (int number = 1; number <= tables.includeCount(); ++number) {
    out += (number == 1 ? "\n" : ",\n");
    out += "    {\"entry\": " + Json(tables.include(number)) +
           ", \"state\": " + std::to_string(tables.includeState(number)) +
           ", \"name\": " + Json(tables.includeName(number)) + "}";
  }
  out += (tables.includeCount() > 0 ? "\n  ]" : "]");
  out += ",\n  \"mainFileName\": " + Json(tables.mainFileName()) + "\n}\n";
}

// The lists as the pop-up shows them: the procedure list (and the
// information window's lines), then the include chooser when it is shown.
void PrintPlain(const ListOptions& options, const ScanResult& listing, std::string& out) {
  const analysis::Tables& tables = listing.tables;
  out += Utf8(listing.file) + "\nFunctions:\n";
  // Runs once even with no procedures: the line for number 1 is then whatever the tables answer
  // for it.
  for (int number = 1; number <= std::max(tables.procedureCount(), 1); ++number) {
    const std::string_view entry = tables.procedure(number);
    out += "  " + Utf8(pc::TrimRight(entry.substr(0, analysis::DisplayWidth))) + "\n";
    // With a count of 0 the single pass has no real procedure behind it, so no details are asked
    // for.
    if (!options.details || tables.procedureCount() == 0) continue;
    for (const std::string& line : analysis::DetailText(entry, tables.procedureKind(number))) {
      out += "    " + Utf8(line) + "\n";
    }
  }
  // The include section, its heading too, appears only when --includes or --headers was given;
  // with either, the heading is printed even if no file follows.
  if (!options.scan.includes && !options.scan.headers) return;
  out += "Include-files:\n";
  for (int number = 1; number <= tables.includeCount(); ++number) {
    out += "  " + Utf8(pc::TrimRight(tables.include(number))) + "\n";
  }
}

// Mounts the drives, makes the directory current and answers the name to
// scan; an error for err and the exit code otherwise. A DOS path is on the
// drives given, or on C: = the current directory; a file of this machine
// is on C:, its own directory unless C: is given.
struct Prepared {
  // The DOS name handed to the scan.
  std::string file;
  // Empty on success; RunList tests this, not exitCode, to tell failure.
  std::string error;
  // Means something only when error is set.
  int exitCode = 0;
  // A file of this machine whose name DOS gives its twin in letter case:
  // it is read as given, and the notice says so.
  std::optional<std::filesystem::path> unreached;
  // Goes to err without stopping the command; empty when there is nothing to say.
  std::string notice;
};

Prepared Unprepared(std::string error, int exitCode) {
  Prepared failed;
  failed.error = std::move(error);
  failed.exitCode = exitCode;
  return failed;
}

// The order matters: mounting comes first because DosNameOn, TwinReached and --cd all work on the
// mounted drives.
Prepared PrepareDrives(const ListOptions& options, ScanJob& job) {
  const bool dosPath = IsDosPath(options.file);
  // Stays empty for a DOS path with drives given: C: then gets no default directory from here.
  std::filesystem::path cDirectory;
  if (!dosPath) {
    // Made absolute first, since a bare name has an empty parent path: APP.BAS given in /work
    // becomes /work/APP.BAS, whose parent is /work.
    cDirectory = std::filesystem::absolute(options.file).parent_path();
  } else if (options.drives.empty()) {
    cDirectory = std::filesystem::current_path();
  }
  if (std::string error = job.Mount(options.drives, cDirectory); !error.empty()) return Unprepared(error, ExitUsage);
  Prepared prepared;
  // Stands for a DOS path; a file of this machine has it replaced by its name on C: below.
  prepared.file = DosText(options.file);
  if (!dosPath) {
    const std::optional<std::string> name = job.DosNameOn('C', options.file);
    if (!name) {
      // The same missing name has two causes, told apart by whether C: is mounted at all.
      const std::string why = job.dos().drives().Mounted('C') ? "is not a file DOS can name on drive C:"
                                                              : "lies in no directory to mount as C:";
      return Unprepared("\"" + options.file + "\" " + why, ExitCannotOpen);
    }
    prepared.file = *name;
    // Two files such as app.bas and APP.BAS share one DOS name. If that name leads to the other
    // file, the path as given is kept in unreached, so that RunList reads the right one.
    if (const std::optional<std::filesystem::path> twin = job.TwinReached(*name, options.file)) {
      prepared.unreached = options.file;
      prepared.notice = "\"" + options.file + "\" is read as given: DOS cannot reach it, as its name " + *name +
                       " is also \"" + twin->filename().string() + "\"'s, which DOS finds first";
    }
  }
  // Done before the scan, so a path without a leading backslash follows it: after --cd C:\WORK,
  // C:APP.BAS means C:\WORK\APP.BAS.
  if (!options.cd.empty()) {
    if (std::string error = job.ChangeDirectory(options.cd); !error.empty()) return Unprepared("--cd: " + error, ExitUsage);
  }
  return prepared;
}

// Takes one argument, and its value where it has one. Flags are set and answered in one
// expression, as the assignment itself yields true; failures are answered through the reader,
// which keeps the message.
bool ReadOption(ArgumentReader& reader, ListOptions& options) {
  const std::string_view arg = reader.current();
  if (arg == "--help" || arg == "-h") return options.help = true;
  if (arg == "--version") return options.version = true;
  if (arg == "--dialect") return ReadDialect(reader, options.scan.dialect);
  if (arg == "--includes") return options.scan.includes = true;
  if (arg == "--headers") return options.scan.headers = true;
  if (arg == "--logic") return options.scan.logic = true;
  if (arg == "--details") return options.details = true;
  if (arg == "--json") return options.json = true;
  if (arg == "--cd") return reader.Value(options.cd);
  if (arg == "--include-dir") return reader.Value(options.scan.includeDir);
  if (arg == "--header-dir") return reader.Value(options.scan.headerDir);
  if (arg == "--drive") {
    std::string_view value;
    if (!reader.Value(value)) return false;
    const std::string error = AddDriveMount(options.drives, value);
    // Fail is reached only when the mount gave an error text.
    return error.empty() || reader.Fail(error);
  }
  // Must stay below the known options. Whatever else begins with "-" ends here and is never taken
  // as FILE.
  if (arg.starts_with("-")) return reader.Fail("unknown option \"" + std::string(arg) + "\"");
  if (!options.file.empty()) return reader.Fail("one FILE only, not also \"" + std::string(arg) + "\"");
  options.file = arg;
  return true;
}

}  // namespace

const char* const ListUsage =
    "Usage: korvex list [options] FILE\n"
    "Lists the procedures of a BASIC file and, for a main program, its include files,\n"
    "as the pop-up shows them.\n"
    "\n"
    "FILE with a drive or a backslash (C:\\WORK\\APP.BAS, C:APP.BAS) is a DOS path on the\n"
    "mounted drives. Any other is a path of this machine: its directory becomes C: (unless\n"
    "--drive gives C:) and it is scanned as C:\\NAME, in capitals as the IDE shows it.\n"
    "\n"
    "  --drive X=DIR        mount DIR as drive X: (repeatable; default C: = this directory)\n"
    "  --cd DOSDIR          make DOSDIR the current directory (and its drive current)\n"
    "  --includes           list $INCLUDE files (.INC)\n"
    "  --headers            list library headers (.H, .UH)\n"
    "  --include-dir DOSDIR the directory of include files\n"
    "  --header-dir DOSDIR  the directory of library headers\n"
    "  --logic              procedures in file order, not alphabetical\n"
    "  --details            each procedure's parameters, type, variables and access\n"
    "  --json               one JSON object instead of text\n"
    "  --dialect pb|qb      qb: also QuickBASIC's '$INCLUDE: 'file' and REM $INCLUDE: 'file'\n"
    "  --help, --version\n";

ParsedList ParseListOptions(std::span<const std::string_view> args) {
  ParsedList parsed;
  parsed.error = ArgumentReader(args).ReadAll([&](ArgumentReader& reader) { return ReadOption(reader, parsed.options); });
  if (!parsed.error.empty()) return parsed;
  // Help and version need no FILE. An empty FILE argument counts as none, since emptiness is the
  // only sign of a missing one.
  if (!parsed.options.help && !parsed.options.version && parsed.options.file.empty()) {
    parsed.error = "list needs a FILE";
  }
  return parsed;
}

// Each failure returns before any printing, so a caller that gets a nonzero code finds out
// untouched.
int RunList(const ListOptions& options, std::string& out, std::string& err) {
  ScanJob job(options.scan);
  job.dos().drives().KeepNamesWithoutWatches();  // a command that ends within moments
  const Prepared prepared = PrepareDrives(options, job);
  if (!prepared.error.empty()) {
    err += "korvex list: " + prepared.error + "\n";
    return prepared.exitCode;
  }
  if (!prepared.notice.empty()) err += "korvex list: " + prepared.notice + "\n";
  // The scanner's two-line messages become one line on err, and no beep is set. The callback holds
  // err by reference, so the reporter must not outlive this call.
  const analysis::ScanReporter reporter{
      .errorBeep = {},
      .msgOk = [&err](std::string_view line1, std::string_view line2) {
        err += "korvex list: " + Utf8(line1) + ": ";
        err += line2;
        err += "\n";
      },
  };
  ScanResult listing;
  // ScanAs gets both names: the DOS name the listing goes by and the path of this machine to read.
  const bool scanned = prepared.unreached ? job.ScanAs(prepared.file, *prepared.unreached, listing, reporter)
                                          : job.Scan(prepared.file, listing, reporter);
  if (!scanned) return ExitCannotOpen;
  if (options.json) {
    PrintJson(options, listing, out);
  } else {
    PrintPlain(options, listing, out);
  }
  return 0;
}

int ListMain(std::span<const std::string_view> args, std::string& out, std::string& err) {
  const ParsedList parsed = ParseListOptions(args);
  const Asked asked{.error = parsed.error, .help = parsed.options.help, .version = parsed.options.version};
  // The lambda holds parsed, out and err by reference, so it may run only before ListMain returns.
  return CommandMain("korvex list", asked, ListUsage, out, err, [&] { return RunList(parsed.options, out, err); });
}

}  // namespace host
