/*
 * Parses the arguments of the tags command, reads the BASIC files they lead to and writes their
 * declarations as one tags file. RunTags mounts the drives first, because Tagger turns host paths
 * into DOS names and opens the files through DOS. Tagger gathers into one TagSet, which is written
 * after the last path has been handled. Files that cannot be read are reported on the way and
 * remembered for the exit status, while the rest go on being tagged.
 */
#include "host/session/tags_command.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#include "analysis/details.h"
#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "host/session/scan_job.h"
#include "host/session/session.h"
#include "host/session/source_files.h"
#include "host/session/tags_file.h"
#include "host/session/whole_file.h"
#include "platform/dos/host_files.h"
#include "platform/dos/text.h"
#include "platform/pc/cp437.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Also the status when the tags cannot be written; a drive that cannot be mounted counts as a
// usage error.
constexpr int ExitCannotRead = 1;
constexpr int ExitUsage = 2;

std::string ReasonOf(dos::DosError error) {
  switch (error) {
    case dos::DosError::FileNotFound: return "file not found";
    case dos::DosError::PathNotFound: return "path not found";
    case dos::DosError::AccessDenied: return "access denied";
    case dos::DosError::TooManyOpenFiles: return "too many open files";
    case dos::DosError::NotReady: return "drive not ready";
    default: return "DOS error " + std::to_string(static_cast<int>(error));
  }
}

// The file in its directory with the links on the way resolved; the file
// keeps its own name, a link too.
fs::path InItsDirectory(const fs::path& file) {
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error).lexically_normal();
  // weakly_canonical accepts a path whose last parts do not exist, so this also serves an output
  // file in a directory still to be made. On an error the path stays absolute but unresolved.
  const fs::path directory = fs::weakly_canonical(absolute.parent_path(), error);
  return error ? absolute : directory / absolute.filename();
}

// The DOS directory a program's lookups are made from: "C:\" at the root,
// else without the last "\".
std::string_view FolderOf(std::string_view dosName) {
  // For "C:\A.BAS" the last "\" is at 2 and three characters are kept, "C:\"; for "C:\SRC\A.BAS"
  // it is at 6, which gives "C:\SRC".
  const size_t slash = dosName.rfind('\\');
  return dosName.substr(0, slash == 2 ? 3 : slash);
}

// An inode number is unique only within its device, so both make the key. The ordering is what
// std::map needs.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileId&) const = default;
};

// Collects the tags of the files given; a file reached twice is read once,
// and once more only to follow the includes of a main program first
// reached as another program's include file.
class Tagger {
 public:
  Tagger(ScanJob& job, analysis::Dialect dialect, fs::path base, fs::path here, std::ostream& err)
      : job_(job), dialect_(dialect), base_(std::move(base)), here_(std::move(here)), err_(err) {}

  // Tells a directory from a file with the links followed. A directory is resolved as a whole and
  // walked; a file keeps its own last name, since that name decides its DOS name and how the tags
  // file lists it.
  void TagPath(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return Fail(path, error ? error.message() : "no such file or directory");
    if (fs::is_directory(status)) return TagDirectory(path, fs::canonical(path, error));
    const fs::path file = InItsDirectory(path);
    const std::optional<std::string> dosName = job_.DosName(file);
    if (!dosName) return Fail(path, "not a name DOS can hold");
    TagProgram(*dosName, file);
  }

  // Not const, because RunTags sorts the set in place before writing it.
  TagSet& tags() { return set_; }
  bool failed() const { return failed_; }

 private:
  enum class Reached : uint8_t { Tagged, Followed };  // Followed: its include files too

  // Asks for the DOS name of the directory once, with "A" standing for a file in it, and builds
  // the names of the files below by adding their parts. This way a file costs no drive lookup of
  // its own.
  void TagDirectory(const std::string& path, const fs::path& directory) {
    // The DOS name of a file in it, less the file's name: "C:\SRC\".
    std::optional<std::string> dosDirectory = job_.DosName(directory / "A");
    if (!dosDirectory) return Fail(path, "not a name DOS can hold");
    // Takes the "A" off again: "C:\SRC\A" becomes "C:\SRC\", ready for the parts to follow.
    dosDirectory->pop_back();
    WalkSources(
        directory,
        [&](const fs::path& file) {
          std::string dosName = *dosDirectory;
          for (const fs::path& part : file.lexically_relative(directory)) {
            const std::optional<std::string> name = dos::host::DosNameOf(part.string());
            // Returns from the callback alone, so the walk goes on with the next file.
            if (!name) return Fail(Shown(file), "not a name DOS can hold");
            dosName += pc::UpperCase(*name) + '\\';
          }
          // Every part brought a "\" after it, so the last one goes: "C:\SRC\LIB\X.BAS\" becomes
          // "C:\SRC\LIB\X.BAS".
          dosName.pop_back();
          TagProgram(dosName, file);
        },
        [&](const fs::path& where, std::string_view why) { Fail(Shown(where), why); });
  }

  // A file and, for a main program, the include files its lines name, found
  // as the scan finds them from the program's own folder.
  void TagProgram(const std::string& dosName, const fs::path& file) {
    const analysis::ScanSettings settings = job_.Settings(dosName);
    std::vector<std::string> includes;
    // A null list tells Read that include names are not wanted. An empty one ends the work here
    // too, before the current directory is touched.
    if (!Read(dosName, file, analysis::IsMainProgram(settings) ? &includes : nullptr) || includes.empty()) return;
    dos::Drives& drives = job_.dos().drives();
    // The lookups below start from DOS's current directory, so it must be the program's folder
    // before the first LocateInclude. It is left there; the next program with includes sets its
    // own.
    drives.SetCurrentDrive(dosName[0]);
    drives.ChangeDirectory(FolderOf(dosName));
    for (const std::string& name : includes) {
      const analysis::IncludeLocation found = analysis::LocateInclude(job_.files(), settings, name);
      // An include file that is not found is passed over without a message and does not change the
      // exit status.
      if (found.state == analysis::IncludeNotFound) continue;
      const dos::Result<dos::Location> location = drives.Locate(found.path);
      // Read without a list, so the include names inside an include file are not followed.
      if (location) Read(location->path.Text(), location->host, nullptr);
    }
  }

  // Tags the file unless it was tagged before, and collects its include
  // names when asked to; false when there is nothing more to do with it.
  bool Read(const std::string& dosName, const fs::path& file, std::vector<std::string>* includes) {
    // stat follows links, so a link and its target give the same identity and are tagged once,
    // under the name reached first.
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) {
      Fail(Shown(file), std::strerror(errno));
      return false;
    }
    // Leaves an existing entry as it is; first tells whether this call made it.
    const auto [reached, first] = reached_.try_emplace({status.st_dev, status.st_ino}, Reached::Tagged);
    const bool tag = first;
    // A file first met as an include file is Tagged. When it comes again as a main program it
    // passes here with tag false, is read for its include names alone and becomes Followed; a
    // third visit stops here.
    if (!tag && (includes == nullptr || reached->second == Reached::Followed)) return false;
    if (includes != nullptr) reached->second = Reached::Followed;

    std::string name = Named(file);
    // A tab separates the fields of a tags line and a newline ends it, so a name holding either
    // would break the format.
    if (name.find_first_of("\t\n") != std::string::npos) {
      Fail(Shown(file), "a tags file cannot name it");
      return false;
    }
    dos::Files& files = job_.dos().files();
    const dos::Result<dos::Handle> handle = files.Open(dosName, dos::Access::Read);
    if (!handle) {
      Fail(Shown(file), "cannot be read (" + ReasonOf(handle.error()) + ")");
      return false;
    }
    // The index is the place the file's name will take in set_.files if the reading succeeds.
    // Until then the tags point at an entry that does not exist yet, and tagsBefore marks where to
    // cut them off again.
    const size_t tagsBefore = set_.tags.size();
    const auto index = static_cast<uint32_t>(set_.files.size());
    dos::TextReader text(files, *handle);
    analysis::SourceReader source(text, dialect_);
    for (analysis::SourceItem item; source.Next(item);) {
      if (item.kind == analysis::ItemKind::Include) {
        if (includes != nullptr) includes->emplace_back(item.name);
      } else if (tag && !item.name.empty()) {
        // On a second reading tag is false, which keeps the declarations from being listed twice.
        Add(item, index);
      }
    }
    // The loop ends in the same way at the end of the file and at a read error; this tells the two
    // apart.
    const dos::DosError error = source.error();
    files.Close(*handle);
    if (error != dos::DosError::None) {
      // Drops the tags read before the error. As the file's name was not added either, the next
      // file takes the same index.
      set_.tags.resize(tagsBefore);
      Fail(Shown(file), "cannot be read (" + ReasonOf(error) + ")");
      return false;
    }
    // Must follow the last Add, and happens once for a tagged file, even one without declarations,
    // to keep Tag::file in step with set_.files.
    if (tag) set_.files.push_back(std::move(name));
    return true;
  }

  // Turns a scanned declaration into a tag. The strings are copied into the tag, which outlives
  // the item and the open file.
  void Add(const analysis::SourceItem& item, uint32_t file) {
    const analysis::ProcedureFacts facts =
        analysis::ReadProcedure(analysis::ProcedureEntry(item.name, item.bracketed, item.text));
    Tag& tag = set_.tags.emplace_back();
    tag.name = item.name;
    tag.file = file;
    tag.line = item.line;
    tag.text = item.physical;
    // With the name Foo at column 4 of "SUB Foo(x)" this is 4 + 3 = 7, and the first 7 characters
    // are "SUB Foo". Without a column nameEnd stays npos.
    if (item.nameColumn != std::string_view::npos) tag.nameEnd = item.nameColumn + item.name.size();
    // Read has already dealt with includes, so what is neither Sub nor Function is taken for a DEF
    // FN.
    tag.kind = item.kind == analysis::ItemKind::Sub        ? TagKind::Sub
               : item.kind == analysis::ItemKind::Function ? TagKind::Function
                                                           : TagKind::DefFn;
    tag.signature = facts.parameters;
    // The word is compared with its trailing blank. Any other written access becomes Private, and
    // an unwritten one stays Unsaid, for which no field is put out.
    if (facts.accessWritten) tag.access = facts.access == "PUBLIC " ? TagAccess::Public : TagAccess::Private;
  }

  // As the tags file names it, relative to the tags file's folder; and as
  // messages name it, relative to the current directory.
  std::string Named(const fs::path& file) const { return RelativeTo(base_, file); }
  std::string Shown(const fs::path& file) const { return RelativeTo(here_, file); }
  static std::string RelativeTo(const fs::path& folder, const fs::path& file) {
    // Compares the paths as text, without looking at the disk, so both must have their links
    // resolved beforehand. The result is empty when no relative path exists, and the full name
    // then serves.
    const fs::path relative = file.lexically_relative(folder);
    return relative.empty() ? file.string() : relative.string();
  }

  // Reports and carries on; failed_ is not cleared again, so one failure is enough to make the
  // exit status 1.
  void Fail(const std::string& what, std::string_view why) {
    err_ << "korvex tags: " << what << ": " << why << "\n";
    failed_ = true;
  }

  ScanJob& job_;
  const analysis::Dialect dialect_;
  const fs::path base_;
  const fs::path here_;
  std::ostream& err_;
  TagSet set_;
  std::map<FileId, Reached> reached_;
  bool failed_ = false;
};

// A cursor over the arguments. Option handles the one at the cursor and answers false with error
// set when it cannot; the caller moves on to the next.
struct Reader {
  std::span<const std::string_view> args;
  size_t at = 0;
  std::string error;

  bool Value(std::string_view option, std::string& value) {
    // The next argument is taken as the value whatever it looks like, so "-o -" gives "-". The
    // cursor stops on the value, and the caller's own step then passes it.
    if (at + 1 >= args.size()) {
      error = std::string(option) + " needs a value";
      return false;
    }
    value = args[++at];
    return true;
  }

  bool Option(TagsOptions& options) {
    const std::string_view arg = args[at];
    // The assignment yields true, which is also the answer that the argument was understood.
    if (arg == "--help" || arg == "-h") return options.help = true;
    if (arg == "-e" || arg == "--emacs") return options.emacs = true;
    if (arg == "-R" || arg == "--recurse") return true;  // what a directory always gets
    if (arg == "-o" || arg == "--output") return Value(arg, options.output) && NotEmpty(arg, options.output);
    if (arg == "--include-dir") return Value(arg, options.includeDir);
    if (arg == "--header-dir") return Value(arg, options.headerDir);
    if (arg == "--drive") {
      std::string value;
      if (!Value(arg, value)) return false;
      error = AddDriveMount(options.drives, value);
      return error.empty();
    }
    if (arg == "--dialect") {
      std::string value;
      if (!Value(arg, value)) return false;
      if (value == "pb" || value == "qb") {
        options.dialect = value == "qb" ? analysis::Dialect::Qb : analysis::Dialect::Pb;
        return true;
      }
      error = "--dialect is pb or qb, not \"" + value + "\"";
      return false;
    }
    // Comes after the known options, so what still begins with "-" is an error, a lone "-" among
    // them.
    if (arg.starts_with("-")) {
      error = "unknown option \"" + std::string(arg) + "\"";
      return false;
    }
    options.paths.emplace_back(arg);
    return true;
  }

  bool NotEmpty(std::string_view option, const std::string& value) {
    if (value.empty()) error = std::string(option) + " needs a file name";
    // Relies on error being empty on entry, which holds because parsing stops at the first error.
    return error.empty();
  }
};

}  // namespace

const char* const kTagsUsage =
    "Usage: korvex tags [options] PATH...\n"
    "Writes a tags file of the SUBs, FUNCTIONs and DEF FNs of BASIC files, for vim, Emacs\n"
    "and the other editors that read one.\n"
    "\n"
    "A PATH that is a file is tagged with the include files its lines name (for a main\n"
    "program, a .BAS file); a directory with every .BAS, .INC, .BI, .H and .UH file below\n"
    "it and their include files. The current directory is drive C: for the lookups, a PATH\n"
    "outside it a drive of its own; include files are looked for from the program's folder.\n"
    "\n"
    "  -o, --output FILE     the tags file (default tags, or TAGS with -e); - for standard output\n"
    "  -e, --emacs           Emacs' TAGS format\n"
    "  -R, --recurse         every source below a directory (always done)\n"
    "  --drive X=DIR         mount DIR as drive X: (repeatable)\n"
    "  --include-dir DOSDIR  the directory of include files\n"
    "  --header-dir DOSDIR   the directory of library headers\n"
    "  --dialect pb|qb       qb: also QuickBASIC's '$INCLUDE: 'file' and REM $INCLUDE: 'file'\n"
    "  --help\n";

ParsedTags ParseTagsOptions(std::span<const std::string_view> args) {
  ParsedTags parsed;
  Reader reader{args, 0, {}};
  for (; reader.at < args.size(); ++reader.at) {
    if (!reader.Option(parsed.options)) {
      parsed.error = reader.error;
      return parsed;
    }
  }
  // Help needs no PATH. An argument error met anywhere still wins over it, as TagsMain looks at
  // the error first.
  if (!parsed.options.help && parsed.options.paths.empty()) parsed.error = "tags needs a PATH";
  return parsed;
}

// Gathers everything before it writes, so messages about unreadable files come before the output.
// Those files do not stop the writing: the tags of the others are written and the status is 1.
int RunTags(const TagsOptions& options, std::ostream& out, std::ostream& err) {
  ScanJob job(ScanOptions{.includes = true, .headers = true, .includeDir = options.includeDir,
                          .headerDir = options.headerDir, .logic = false});
  std::error_code error;
  const fs::path here = fs::current_path(error);
  if (const std::string mountError = job.Mount(options.drives, here); !mountError.empty()) {
    err << "korvex tags: " << mountError << "\n";
    return ExitUsage;
  }
  const bool toStandardOutput = options.output == "-";
  const fs::path output = !options.output.empty() ? fs::path(options.output) : options.emacs ? "TAGS" : "tags";
  const fs::path folder = fs::weakly_canonical(here, error);
  // Names in the tags file are relative to the folder it lies in: with the output in /w/out,
  // /w/src/A.BAS is listed as "../src/A.BAS". Standard output has no folder, so the current one is
  // used.
  const fs::path base = toStandardOutput ? folder : InItsDirectory(output).parent_path();

  Tagger tagger(job, options.dialect, base, folder, err);
  for (const std::string& path : options.paths) tagger.TagPath(path);
  TagSet& set = tagger.tags();
  const auto write = [&](std::ostream& stream) {
    // The Emacs writer orders the tags by file and line itself; WriteTags puts them out as they
    // stand and needs the sort.
    if (options.emacs) return WriteEmacsTags(set, stream);
    SortTags(set);
    WriteTags(set, kVersion, stream);
  };
  if (toStandardOutput) {
    write(out);
    // Flushing brings out a write error, such as a full disk, while it can still be reported.
    if (!out.flush()) {
      err << "korvex tags: cannot write to standard output\n";
      return ExitCannotRead;
    }
  } else if (const std::string writeError = WriteWholeFile(output, write); !writeError.empty()) {
    err << "korvex tags: " << writeError << "\n";
    return ExitCannotRead;
  }
  return tagger.failed() ? ExitCannotRead : 0;
}

int TagsMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err) {
  const ParsedTags parsed = ParseTagsOptions(args);
  if (!parsed.error.empty()) {
    err << "korvex tags: " << parsed.error << "\nTry 'korvex tags --help'.\n";
    return ExitUsage;
  }
  if (parsed.options.help) {
    out << kTagsUsage;
    return 0;
  }
  return RunTags(parsed.options, out, err);
}

}  // namespace host
