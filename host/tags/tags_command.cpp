#include "host/tags/tags_command.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

#include "analysis/scanner.h"
#include "host/common/arguments.h"
#include "host/common/version.h"
#include "host/scan/scan_job.h"
#include "host/scan/source_files.h"
#include "host/scan/workers.h"
#include "host/tags/source_tags.h"
#include "host/tags/tags_file.h"
#include "host/tags/whole_file.h"
#include "platform/dos/host_files.h"
#include "platform/pc/cp437.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr int ExitCannotRead = 1;

// The file in its directory with the links on the way resolved; the file
// keeps its own name, a link too.
fs::path InItsDirectory(const fs::path& file) {
  std::error_code error;
  const fs::path absolute = fs::absolute(file, error).lexically_normal();
  const fs::path directory = fs::weakly_canonical(absolute.parent_path(), error);
  return error ? absolute : directory / absolute.filename();
}

Source SourceAt(const fs::path& file, const fs::path& root, char drive, bool program) {
  Source source;
  source.file = file;
  source.root = root;
  source.drive = drive;
  source.program = program;
  return source;
}

// Collects the tags of the paths given. A file reached twice is tagged
// once; a main program first reached as another's include file has its own
// includes followed when it is reached as a program.
class Tagger {
 public:
  Tagger(ScanJob& job, analysis::Dialect dialect, fs::path base, fs::path here, std::ostream& err)
      : job_(job), dialect_(dialect), base_(std::move(base)), here_(std::move(here)), err_(err) {}

  // A path given that cannot be read fails the command (pathFailed); the
  // files and directories met below one that cannot fail only themselves.
  void TagPath(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return FailPath(path, error ? error.message() : "No such file or directory");
    const bool directory = fs::is_directory(status);
    const fs::path file = directory ? fs::canonical(path, error) : InItsDirectory(path);
    const std::optional<Drive> drive = DriveOf(file, directory);
    if (!drive) return FailPath(path, "not a name DOS can hold");

    // Kept as plain strings: a path holds its parts as paths of their own.
    std::vector<std::string> files;
    if (directory) {
      WalkSources(
          file, [&](const fs::path& found) { files.push_back(found.native()); },
          [&](const fs::path& where, std::string_view why) {
            if (where == file) return FailPath(path, why);
            Fail(Shown(where), why);
          });
    } else {
      files.push_back(file.native());
    }
    TagPrograms(files, *drive);
    if (!directory && unreadable_.contains(file)) pathFailed_ = true;
  }

  const std::vector<TaggedFile>& tags() const { return tagged_; }
  bool failed() const { return failed_; }
  bool pathFailed() const { return pathFailed_; }

 private:
  enum class Reached : uint8_t { Tagged, Followed };  // Followed: its include files too

  struct Drive {
    char letter;
    fs::path root;
  };

  // The drive that holds a file or directory (a directory may be a drive's
  // root), else the folder that holds it mounted as a drive of its own.
  std::optional<Drive> DriveOf(const fs::path& file, bool directory) {
    std::optional<std::string> dosName;
    for (char letter = 'C'; directory && !dosName && letter < dos::Drives::SystemDrive; ++letter) {
      dosName = job_.DosNameOn(letter, file / "A");
    }
    if (!dosName) dosName = job_.DosName(file);
    const std::optional<fs::path> root = dosName ? job_.dos().drives().HostRoot(dosName->front()) : std::nullopt;
    if (!root) return std::nullopt;
    return Drive{dosName->front(), *root};
  }

  // Reads the files on all cores and takes them in order, each as soon as
  // it is read, so that no more is held than the tags kept.
  void TagPrograms(const std::vector<std::string>& files, const Drive& drive) {
    std::vector<std::unique_ptr<Source>> read(files.size());
    buffers_.resize(std::max<size_t>(buffers_.size(), WorkerCount(files.size())));
    ForEachIndexInOrder(
        files.size(),
        [&](size_t index, unsigned worker) {
          read[index] = std::make_unique<Source>(SourceAt(files[index], drive.root, drive.letter, true));
          ReadSource(*read[index], dialect_, buffers_[worker]);
        },
        [&](size_t index) {
          Take(*read[index]);
          read[index].reset();
        });
  }

  // Keeps what reading a source found and, for a main program, follows its includes.
  void Take(Source& source) {
    if (!source.error.empty()) {
      // Walked and included, it is told once.
      if (!unreadable_.insert(InItsDirectory(source.file)).second) return;
      return Fail(Shown(source.file), "cannot be read (" + source.error + ")");
    }
    const auto [reached, first] = reached_.try_emplace(source.id, Reached::Tagged);
    if (first) {
      Keep(source);
      NoteTwin(source);
    }
    if (!source.mainProgram || reached->second == Reached::Followed) return;
    reached->second = Reached::Followed;
    if (!source.includes.empty()) FollowIncludes(source.includes, source.dosName);
  }

  void Keep(Source& source) {
    std::string name = Named(source.file);
    if (name.find_first_of("\t\r\n") != std::string::npos) return Fail(Shown(source.file), "a tags file cannot name it");
    tagged_.push_back({std::move(name), std::move(source.tags)});
  }

  // Of files whose DOS names differ only in letter case DOS reaches one by
  // that name; each of the others is tagged and reported once.
  void NoteTwin(const Source& source) {
    const auto [first, added] = byDosName_.try_emplace(pc::UpperCase(source.dosName), source.file);
    if (added) return;
    for (const fs::path& file : {first->second, source.file}) {
      const std::optional<fs::path> twin = job_.TwinReached(first->first, file);
      if (twin && unreached_.insert(file).second) {
        err_ << "korvex tags: " << Shown(file) << ": tagged, but DOS cannot reach it: its name is also "
             << Shown(*twin) << "'s, which DOS finds first\n";
      }
    }
  }

  // The include files are found as the scan finds them, with the program's
  // own folder current, as the IDE would have run there; each is read once.
  void FollowIncludes(const std::vector<std::string>& includes, std::string_view dosName) {
    const std::string_view folder = FolderOf(dosName);
    if (folder != currentFolder_) {
      job_.ChangeToFolderOf(dosName);
      currentFolder_ = folder;
    }
    dos::Drives& drives = job_.dos().drives();
    const analysis::ScanSettings settings = job_.Settings({});
    for (const std::string& name : includes) {
      // The same name from the same folder is the same file.
      if (!lookedUp_.emplace(currentFolder_, name).second) continue;
      const analysis::IncludeLocation found = analysis::LocateInclude(job_.files(), settings, name);
      if (found.state == analysis::IncludeNotFound) continue;
      const dos::Result<dos::Location> location = drives.Locate(found.path);
      const std::optional<fs::path> root = location ? drives.HostRoot(location->path.drive) : std::nullopt;
      if (!root) continue;
      // A directory of that name is found as the scan finds one, with nothing to tag.
      struct stat status {};
      if (::stat(location->host.c_str(), &status) == 0 &&
          (S_ISDIR(status.st_mode) || reached_.contains({status.st_dev, status.st_ino}))) {
        continue;
      }
      Source include = SourceAt(location->host, *root, location->path.drive, false);
      ReadSource(include, dialect_, buffers_.front());
      Take(include);
    }
  }

  // As the tags file names it, relative to the tags file's folder; and as
  // messages name it, relative to the current directory.
  std::string Named(const fs::path& file) const { return RelativeTo(base_, file); }
  std::string Shown(const fs::path& file) const { return RelativeTo(here_, file); }
  static std::string RelativeTo(const fs::path& folder, const fs::path& file) {
    // Most files lie below the folder: their names go on after it.
    const std::string& name = file.native();
    const std::string& base = folder.native();
    if (name.starts_with(base) && name.size() > base.size() + 1 && (base.ends_with('/') || name[base.size()] == '/')) {
      return name.substr(base.size() + (base.ends_with('/') ? 0 : 1));
    }
    const fs::path relative = file.lexically_relative(folder);
    return relative.empty() ? name : relative.string();
  }

  void Fail(const std::string& what, std::string_view why) {
    err_ << "korvex tags: " << what << ": " << why << "\n";
    failed_ = true;
  }
  void FailPath(const std::string& path, std::string_view why) {
    Fail(path, why);
    pathFailed_ = true;
  }

  ScanJob& job_;
  const analysis::Dialect dialect_;
  const fs::path base_;
  const fs::path here_;
  std::ostream& err_;
  std::vector<TaggedFile> tagged_;
  std::map<FileId, Reached> reached_;
  std::map<std::string, fs::path> byDosName_;  // in capitals, the first file of each
  std::set<fs::path> unreached_;               // twins reported
  std::set<fs::path> unreadable_;              // reported
  std::set<std::pair<std::string, std::string>> lookedUp_;  // folder and include name
  std::string currentFolder_;
  std::vector<std::string> buffers_ = std::vector<std::string>(1);  // one a thread that reads
  bool failed_ = false;
  bool pathFailed_ = false;
};

bool ReadOption(ArgumentReader& reader, TagsOptions& options) {
  const std::string_view arg = reader.current();
  if (arg == "--help" || arg == "-h") return options.help = true;
  if (arg == "--version") return options.version = true;
  if (arg == "-e" || arg == "--emacs") return options.emacs = true;
  if (arg == "-R" || arg == "--recurse") return true;  // what a directory always gets
  if (arg == "-o" || arg == "--output") {
    return reader.Value(options.output) && (!options.output.empty() || reader.Fail(std::string(arg) + " needs a file name"));
  }
  if (arg == "--include-dir") return reader.Value(options.includeDir);
  if (arg == "--header-dir") return reader.Value(options.headerDir);
  std::string_view value;
  if (arg == "--drive") {
    if (!reader.Value(value)) return false;
    const std::string error = AddDriveMount(options.drives, value);
    return error.empty() || reader.Fail(error);
  }
  if (arg == "--dialect") return ReadDialect(reader, options.dialect);
  if (arg.starts_with("-")) return reader.Fail("unknown option \"" + std::string(arg) + "\"");
  options.paths.emplace_back(arg);
  return true;
}

}  // namespace

const char* const TagsUsage =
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
    "  --help, --version\n";

ParsedTags ParseTagsOptions(std::span<const std::string_view> args) {
  ParsedTags parsed;
  parsed.error = ArgumentReader(args).ReadAll([&](ArgumentReader& reader) { return ReadOption(reader, parsed.options); });
  if (!parsed.error.empty()) return parsed;
  if (!parsed.options.help && !parsed.options.version && parsed.options.paths.empty()) {
    parsed.error = "tags needs a PATH";
  }
  return parsed;
}

int RunTags(const TagsOptions& options, std::ostream& out, std::ostream& err) {
  ScanJob job(ScanOptions{.includes = true, .headers = true, .includeDir = options.includeDir,
                          .headerDir = options.headerDir, .logic = false});
  job.dos().drives().KeepNamesWithoutWatches();  // a command that ends when the tags are written
  std::error_code error;
  const fs::path here = fs::current_path(error);
  if (const std::string mountError = job.Mount(options.drives, here); !mountError.empty()) {
    err << "korvex tags: " << mountError << "\n";
    return ExitUsage;
  }
  const bool toStandardOutput = options.output == "-";
  const fs::path output = !options.output.empty() ? fs::path(options.output) : options.emacs ? "TAGS" : "tags";
  const fs::path folder = fs::weakly_canonical(here, error);
  const fs::path base = toStandardOutput ? folder : InItsDirectory(output).parent_path();

  Tagger tagger(job, options.dialect, base, folder, err);
  for (const std::string& path : options.paths) tagger.TagPath(path);
  // The old file stays as it was: a path mistyped is no reason to lose it.
  if (tagger.pathFailed()) {
    err << "korvex tags: nothing written, since a PATH given cannot be read\n";
    return ExitCannotRead;
  }
  const std::vector<TaggedFile>& tagged = tagger.tags();
  const auto write = [&](std::ostream& stream) {
    if (options.emacs) return WriteEmacsTags(tagged, stream);
    WriteTags(tagged, Version(), stream);
  };
  if (toStandardOutput) {
    write(out);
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
  const Asked asked{.error = parsed.error, .help = parsed.options.help, .version = parsed.options.version};
  return CommandMain("korvex tags", asked, TagsUsage, out, err, [&] { return RunTags(parsed.options, out, err); });
}

}  // namespace host
