/*
 * Gives handlers the text of files, an open document's before the disk's, and keeps an index of
 * the procedures, include lines and name uses in the sources. Open must come first, as it sets the
 * folder, the dialect and the DOS drives the rest relies on. After that the request number paces
 * the work: the first Refresh in a request takes the watched changes, walks the tree or looks at
 * single files, and then indexes edited documents. Files reached only through include lines are
 * kept apart in outside_. Search results point into these maps, so anywhere_ is emptied whenever
 * index_ changes.
 */
#include "host/lsp/workspace.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <utility>

#include "analysis/names.h"
#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "host/common/descriptor.h"
#include "host/scan/source_files.h"
#include "host/scan/workers.h"
#include "platform/dos/text_reader.h"
#include "platform/pc/cp437.h"

namespace lsp {
namespace {

namespace fs = std::filesystem;

// The result can take a file name directly: D:\INC becomes D:\INC\, while an empty directory stays
// empty and means none.
std::string WithBackslash(std::string directory) {
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  return directory;
}

// How many files a search for a declaration follows through include lines.
constexpr size_t MaxIncludedFiles = 100;

// A file's time and size as the index compares them, and whether its name
// is a link; none for what is no regular file.
struct Stamp {
  // Nanoseconds since the epoch: 5 s and 20 ns give 5000000020.
  int64_t written = 0;
  uintmax_t size = 0;
  bool link = false;
};

std::optional<Stamp> StampOf(const fs::path& file) {
  struct stat info {};
  // lstat sees the link itself, and stat then replaces its data with the target's, so time and
  // size are those of the file that gets read. A link that leads nowhere has no stamp.
  if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
  const bool link = S_ISLNK(info.st_mode);
  if (link && ::stat(file.c_str(), &info) != 0) return std::nullopt;
  if (!S_ISREG(info.st_mode)) return std::nullopt;
  return Stamp{info.st_mtim.tv_sec * 1'000'000'000 + info.st_mtim.tv_nsec, static_cast<uintmax_t>(info.st_size), link};
}

bool Same(const IndexedFile& entry, const Stamp& stamp) {
  // An entry made from an open document never matches, so text that was edited but not saved
  // cannot pass for the disk's.
  return !entry.fromDocument && entry.written == stamp.written && entry.size == stamp.size;
}

}  // namespace

std::vector<std::string> Workspace::Open(const fs::path& folder, const WorkspaceSettings& settings) {
  std::vector<std::string> problems;
  folder_ = folder;
  settings_ = settings;
  job_.emplace(host::ScanOptions{.includes = true, .headers = true, .includeDir = {}, .headerDir = {}, .logic = false});
  if (const std::string error = job_->Mount({}, folder); !error.empty()) problems.push_back(error);
  if (!job_->dos().drives().Mounted('C')) problems.push_back("the workspace folder \"" + folder.string() + "\" is no directory");
  // A root of the file system is no project: walking it would take the
  // whole disk at the first workspace/symbol.
  std::error_code error;
  // Links and dots are resolved before the comparison, so "/usr/.." counts as the root too. If
  // resolving fails the path is empty and the folder is still walked.
  const fs::path canonical = fs::weakly_canonical(folder, error);
  walked_ = canonical.empty() || canonical != canonical.root_path();
  if (!walked_) {
    problems.push_back("the workspace folder \"" + folder.string() +
                       "\" is the root of the file system: workspace/symbol searches the open documents only");
  }
  // Needs folder_ and the mounted job from above: a relative directory starts at the folder, and a
  // drive letter is free only once the folder has taken its own.
  includeDirectory_ = DosDirectory(settings.includeDir, "include directory", problems);
  headerDirectory_ = DosDirectory(settings.headerDir, "header directory", problems);
  index_.clear();
  outside_.clear();
  anywhere_.clear();
  return problems;
}

// A DOS directory as typed, or a directory of this machine mounted as the
// next free drive from D: on; empty, with a problem added, for one that
// cannot be mounted.
std::string Workspace::DosDirectory(std::string_view typed, const char* what, std::vector<std::string>& problems) {
  if (typed.empty()) return {};
  if (host::IsDosPath(typed)) return WithBackslash(host::DosText(typed));
  std::error_code error;
  // Joining keeps an absolute path as it is: "inc" lies below the folder, "/inc" does not.
  const fs::path directory = fs::absolute(folder_ / fs::path(typed), error);
  dos::Drives& drives = job_->dos().drives();
  for (char letter = 'D'; !error && letter < dos::Drives::SystemDrive; ++letter) {
    if (drives.Mounted(letter)) continue;
    if (drives.Mount(letter, directory)) return std::string(1, letter) + ":\\";
    break;
  }
  problems.push_back(std::string("the ") + what + " \"" + std::string(typed) + "\" is no directory");
  return {};
}

Document& Workspace::OpenDocument(const fs::path& file, std::string text, int version) {
  Forget(file);
  // An existing document is left in place by try_emplace, so the text is set by Replace in both
  // cases, and opening a file twice replaces its text.
  const auto [at, added] = documents_.try_emplace(file, std::string(), version);
  at->second.Replace(std::move(text), version);
  return at->second;
}

Document* Workspace::FindDocument(const fs::path& file) {
  const auto at = documents_.find(file);
  return at == documents_.end() ? nullptr : &at->second;
}

void Workspace::CloseDocument(const fs::path& file) {
  if (documents_.erase(file) == 0) return;
  // The disk's file counts again, if it is one the index holds.
  Forget(file);
  // Closing raises no event on the disk, so the next refresh has to be told to look at the file.
  closed_.push_back(file);
}

void Workspace::Forget(const fs::path& file) {
  // Results in anywhere_ may point at procedures of the erased entry, so they must go with it.
  if (index_.erase(file) != 0) anywhere_.clear();
}

std::optional<std::string> Workspace::DosName(const fs::path& file) { return job_ ? job_->DosName(file) : std::nullopt; }

// Needs a mounted job, which the caller has once DosName gave a name. The set lets each file's
// notice be given once, though the file may be read many times.
bool Workspace::Unreached(std::string_view dosName, const fs::path& file) {
  const std::optional<fs::path> twin = job_->TwinReached(dosName, file);
  if (twin && unreached_.insert(file).second) {
    notices_.push_back("\"" + file.string() + "\" is read as named: DOS cannot reach it, as its name " +
                       std::string(dosName) + " is also \"" + twin->string() + "\"'s, which DOS finds first");
  }
  return twin.has_value();
}

template <typename Use>
bool Workspace::ReadFromDisk(const fs::path& file, Use&& use) {
  if (const std::optional<std::string> name = DosName(file); name && !Unreached(*name, file)) {
    dos::Files& files = job_->dos().files();
    const dos::Result<dos::Handle> handle = files.Open(*name, dos::Access::Read);
    if (!handle) return false;
    dos::TextReader text(files, *handle);
    // An error met while reading makes the whole read fail even if use was content with what it
    // got. The handle is closed before either result is returned.
    const bool read = use(text) && text.error() == dos::DosError::None;
    files.Close(*handle);
    return read;
  }
  // A name DOS cannot hold, or one that leads DOS to a twin: the file as
  // this machine has it.
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return false;
  std::string content;
  if (host::ReadFile(file, content) != 0) return false;
  dos::TextReader text(content);
  return use(text);
}

std::optional<analysis::Outline> Workspace::OutlineOf(const fs::path& file) {
  analysis::Outline outline;
  const bool read = ReadText(file, [&](dos::TextReader& text) {
    outline = analysis::ReadOutline(text, settings_.dialect);
    return outline.error == dos::DosError::None;
  });
  if (!read) return std::nullopt;
  return outline;
}

bool Workspace::ReadProcedures(const fs::path& file, const std::function<void(const analysis::OutlineProcedure&)>& take) {
  return ReadText(file, [&](dos::TextReader& text) {
    return analysis::ReadProcedures(text, settings_.dialect, take) == dos::DosError::None;
  });
}

bool Workspace::ReadLines(const fs::path& file, const std::function<bool(int line, std::string_view text)>& visit) {
  return ReadText(file, [&](dos::TextReader& text) {
    std::string_view line;
    for (int number = 0; text.ReadLine(line); ++number) {
      // A visitor that stops early has still read the file, so the result stays true. Lines count
      // from 0.
      if (!visit(number, line)) break;
    }
    return true;
  });
}

std::optional<std::string> Workspace::LineOf(const fs::path& file, int line) {
  std::optional<std::string> found;
  ReadLines(file, [&](int number, std::string_view text) {
    // Copied, as the view cannot outlive the reader, which is gone when ReadLines returns. The
    // visit ends at the wanted line; a line beyond the end or below 0 finds nothing.
    if (number == line) found = std::string(text);
    return number < line;
  });
  return found;
}

int Workspace::Utf16Column(const fs::path& file, int line, size_t column) {
  // A file on disk holds a code page 437 character in each byte, and every
  // one of them is a single UTF-16 unit.
  if (const Document* document = FindDocument(file)) return document->Utf16Column(line, column);
  return static_cast<int>(column);
}

// A position the document cannot place becomes column 0. On disk the column is cut to the line's
// length: 80 in a line of 40 bytes gives 40.
size_t Workspace::ByteColumn(const fs::path& file, const Position& position, size_t length) {
  if (const Document* document = FindDocument(file)) return document->Column(position).value_or(0);
  return std::min<size_t>(position.character, length);
}

std::optional<fs::path> Workspace::ResolveInclude(const fs::path& file, std::string_view name) {
  if (!job_) return std::nullopt;
  dos::Drives& drives = job_->dos().drives();
  // Relative names resolve in the folder of the file that names them.
  const std::optional<std::string> dosName = DosName(file);
  // A file without a DOS name has no DOS folder, so its relative includes are looked for from the
  // root of C:.
  job_->ChangeToFolderOf(dosName.value_or("C:\\"));
  const std::string upper = pc::UpperCase(name);
  const analysis::ScanSettings settings{
      .IncludeDisplay = true,
      .HeaderDisplay = analysis::IsHeaderName(upper),
      .IncludeDirectory = includeDirectory_,
      .HeaderDirectory = headerDirectory_,
  };
  const auto location = analysis::LocateInclude(job_->files(), settings, upper);
  if (location.path.empty()) return std::nullopt;
  const dos::Result<dos::Location> found = drives.Locate(location.path);
  if (!found || found->entry.kind != dos::host_files::Kind::File) return std::nullopt;
  // A drive's root has its links resolved; inside the folder the file is
  // named as the client names the folder.
  std::error_code error;
  // Paths are keys in the index and the documents, so one file needs one spelling. If the folder
  // /w is a link to /data/p, the found /data/p/SUB/A.BI becomes /w/SUB/A.BI; a relative path
  // starting with ".." lies outside and is kept as found.
  const fs::path inFolder = found->host.lexically_relative(fs::canonical(folder_, error));
  if (!error && !inFolder.empty() && *inFolder.begin() != "..") return folder_ / inFolder;
  return found->host;
}

bool Workspace::ReadText(const fs::path& file, const std::function<bool(dos::TextReader&)>& use) {
  if (const Document* document = FindDocument(file)) {
    dos::TextReader text(document->cp437());
    return use(text);
  }
  return ReadFromDisk(file, use);
}

// Runs on several workers at once, so it may only read members. The text is gone through twice,
// with a fresh reader each time: first for the outline, then for the name uses.
IndexedFile Workspace::IndexOf(std::string_view text) const {
  IndexedFile entry;
  dos::TextReader outlineText(text);
  analysis::Outline outline = analysis::ReadOutline(outlineText, settings_.dialect);
  entry.procedures = std::move(outline.procedures);
  entry.includes = std::move(outline.includes);
  // Kept long: no room to spare.
  entry.procedures.shrink_to_fit();
  entry.includes.shrink_to_fit();
  dos::TextReader usesText(text);
  entry.uses = analysis::ReadNameUses(usesText, settings_.dialect);
  return entry;
}

// Each worker touches just its own buffer and the slot of its index; the map is changed in the
// second callback alone. A file that cannot be read leaves its slot empty and the map as it was.
void Workspace::ReadInto(const std::vector<std::pair<fs::path, IndexedFile>>& files, std::map<fs::path, IndexedFile>& into) {
  std::vector<std::optional<IndexedFile>> read(files.size());
  std::vector<std::string> buffers(host::WorkerCount(files.size()));
  host::ForEachIndexInOrder(
      files.size(),
      [&](size_t index, unsigned worker) {
        const auto& [path, stamp] = files[index];
        if (host::ReadFile(path, buffers[worker]) != 0) return;
        read[index] = IndexOf(buffers[worker]);
        // The stamp was taken before the read, so a write that comes in between gives a later
        // time, and the next comparison sees it.
        read[index]->written = stamp.written;
        read[index]->size = stamp.size;
      },
      [&](size_t index) {
        if (read[index]) into.insert_or_assign(files[index].first, std::move(*read[index]));
      });
}

bool Workspace::Walk() {
  std::vector<fs::path> found;
  bool entered = false;
  if (walked_) {
    host::WalkSources(
        folder_, [&](const fs::path& path) { found.push_back(path); }, [](const fs::path&, std::string_view) {},
        [&](const fs::path& directory) {
          entered = true;
          // Watching begins before the files are stamped and read below, so a later write is
          // reported at the next look and not missed.
          watch_.Add(directory);
        });
    // A folder that cannot be read now may be later: the next look walks again.
    if (!entered) watch_.Add(folder_);
  }
  std::map<fs::path, IndexedFile> fresh;
  std::vector<std::pair<fs::path, IndexedFile>> changed;
  linked_.clear();
  for (fs::path& path : found) {
    const std::optional<Stamp> stamp = StampOf(path);
    if (!stamp || FindDocument(path)) continue;
    // The path has to be copied here, before it may be moved into changed below.
    if (stamp->link) linked_.push_back(path);
    const auto known = index_.find(path);
    if (known != index_.end() && Same(known->second, *stamp)) {
      // Extracting moves the map's node and not its contents, so pointers to its procedures in
      // anywhere_ stay good when the walk finds no change.
      fresh.insert(index_.extract(known));
    } else {
      IndexedFile entry;
      entry.written = stamp->written;
      entry.size = stamp->size;
      changed.emplace_back(std::move(path), std::move(entry));
    }
  }
  ReadInto(changed, fresh);
  // Open documents are kept; the refresh looks at them after.
  for (auto& [path, document] : documents_) {
    if (const auto known = index_.find(path); known != index_.end()) fresh.insert(index_.extract(known));
  }
  // What is left was not found again.
  const bool same = changed.empty() && index_.empty();
  index_ = std::move(fresh);
  return !same;
}

bool Workspace::LookAt(const fs::path& file) {
  if (FindDocument(file)) return false;
  const std::optional<Stamp> stamp = StampOf(file);
  const auto known = index_.find(file);
  const fs::path inFolder = file.lexically_relative(folder_);
  // A file that is gone, has no source name or lies outside the folder must have no entry; closed
  // documents can be any of these.
  if (!stamp || !host::IsBasicSourceName(file.filename().string()) || inFolder.empty() || *inFolder.begin() == "..") {
    if (known == index_.end()) return false;
    index_.erase(known);
    return true;
  }
  if (known != index_.end() && Same(known->second, *stamp)) return false;
  IndexedFile entry;
  entry.written = stamp->written;
  entry.size = stamp->size;
  ReadInto({{file, std::move(entry)}}, index_);
  return true;
}

void Workspace::Refresh() {
  // At most one refresh per request: later calls are cheap, and pointers into the index hold until
  // the request is answered.
  if (refreshed_ == request_) return;
  refreshed_ = request_;
  // Taken before the walk, so events that arrive during it stay queued for the next refresh.
  const TreeWatch::Changes changes = watch_.Take();
  bool changed = !closed_.empty();
  if (changes.anything) {
    // The call stands left of the "or" so that it runs even when changed is already true; LookAt
    // below likewise.
    changed = Walk() || changed;
  } else {
    // Linked files are looked at each time: the watch covers the directory holding the link, and a
    // write to the target elsewhere raises no event there.
    for (const std::vector<fs::path>* files : std::array{&changes.files, &std::as_const(linked_), &std::as_const(closed_)}) {
      for (const fs::path& file : *files) changed = LookAt(file) || changed;
    }
  }
  closed_.clear();
  for (const auto& [path, document] : documents_) {
    // Creates the entry if there is none, so open documents outside the folder are indexed too. An
    // unchanged revision spares the reading.
    IndexedFile& entry = index_[path];
    if (entry.fromDocument && entry.revision == document.revision()) continue;
    entry = IndexOf(document.cp437());
    entry.fromDocument = true;
    entry.revision = document.revision();
    changed = true;
  }
  if (changed) anywhere_.clear();
}

const std::map<fs::path, IndexedFile>& Workspace::Index() {
  Refresh();
  return index_;
}

IndexEntry* Workspace::Entry(const fs::path& file) {
  Refresh();
  if (const auto indexed = index_.find(file); indexed != index_.end()) return &*indexed;
  auto known = outside_.find(file);
  // Checked once per request. This also keeps pointers that were handed out earlier in the request
  // from losing their entry to a new reading.
  if (known != outside_.end() && known->second.checked == request_) return &*known;
  const std::optional<Stamp> stamp = StampOf(file);
  if (!stamp) {
    if (known != outside_.end()) outside_.erase(known);
    return nullptr;
  }
  if (known == outside_.end() || !Same(known->second, *stamp)) {
    IndexedFile entry;
    entry.written = stamp->written;
    entry.size = stamp->size;
    ReadInto({{file, std::move(entry)}}, outside_);
    known = outside_.find(file);
    // The file had a stamp but could not be read, and no older entry is there to fall back on.
    if (known == outside_.end()) return nullptr;
  }
  known->second.checked = request_;
  return &*known;
}

const IndexEntry* Workspace::Indexed(const fs::path& file) { return Entry(file); }

const std::optional<fs::path>& Workspace::Resolved(const fs::path& file, std::string_view name) {
  // Kept for one request only, as a file that appears or goes can change where a name leads. The
  // including file is part of the key because relative names start in its folder; a name that
  // leads nowhere is remembered as well.
  if (resolvedIn_ != request_) {
    resolved_.clear();
    resolvedIn_ = request_;
  }
  const auto [known, added] = resolved_.try_emplace({file, pc::UpperCase(name)});
  if (added) known->second = ResolveInclude(file, name);
  return known->second;
}

// Goes breadth first, so a file's own includes are visited before theirs.
void Workspace::Reach(const fs::path& file, const std::function<bool(const fs::path&, const IndexedFile&)>& visit) {
  std::set<fs::path> seen{file};
  std::deque<fs::path> files{file};
  while (!files.empty()) {
    const auto* entry = Entry(files.front());
    files.pop_front();
    if (!entry) continue;
    if (!visit(entry->first, entry->second)) return;
    for (const analysis::OutlineInclude& include : entry->second.includes) {
      const std::optional<fs::path>& target = Resolved(entry->first, include.name);
      // The set ends circles of includes and holds the first file too, so the limit of 100 allows
      // that file and 99 others.
      if (target && seen.size() < MaxIncludedFiles && seen.insert(*target).second) files.push_back(*target);
    }
  }
}

namespace {

void Search(const fs::path& file, const IndexedFile& entry, std::string_view name, bool statement, std::vector<Declared>& found) {
  for (const analysis::OutlineProcedure& procedure : entry.procedures) {
    if (analysis::SameName(name, procedure.name) && analysis::MayCall(procedure.kind, name, statement)) {
      // Points into the caller's map entry, so a result lasts no longer than that entry.
      found.push_back({&file, &procedure});
    }
  }
}

// The name of the file an include line names, without its drive and
// directory.
std::string_view IncludedFileName(std::string_view name) {
  // C:\INC\A.BI gives A.BI, and so does INC/A.BI; a bare name stays whole.
  const size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

}  // namespace

std::vector<Declared> Workspace::InReach(const fs::path& file, std::string_view name, bool statement) {
  std::vector<Declared> found;
  bool first = true;
  Reach(file, [&](const fs::path& in, const IndexedFile& entry) {
    Search(in, entry, name, statement, found);
    // Found in the file itself, the search ends there.
    const bool more = !(first && !found.empty());
    first = false;
    return more;
  });
  return found;
}

std::vector<Declared> Workspace::Declarations(const fs::path& file, std::string_view name, bool statement) {
  std::vector<Declared> found = InReach(file, name, statement);
  if (!found.empty()) return found;
  // What none of them declares is looked for everywhere: the same answer
  // for every file, kept until the index changes.
  const auto [known, added] = anywhere_.try_emplace(std::pair(analysis::JoinedUpper(name), statement));
  if (added) {
    // InReach has already refreshed the index through Entry, so it can be read directly.
    for (const auto& [path, entry] : index_) Search(path, entry, name, statement, found);
    known->second = std::move(found);
  }
  return known->second;
}

std::vector<const fs::path*> Workspace::Includers(const fs::path& file) {
  const std::map<fs::path, IndexedFile>& index = Index();
  // The index's include lines by the name of the file each names, in
  // capitals: only a line that names a file's name can lead there.
  std::multimap<std::string, std::pair<const fs::path*, std::string_view>> lines;
  for (const auto& [path, entry] : index) {
    for (const analysis::OutlineInclude& include : entry.includes) {
      lines.emplace(pc::UpperCase(IncludedFileName(include.name)), std::pair{&path, std::string_view(include.name)});
    }
  }
  std::vector<const fs::path*> found;
  std::set<const fs::path*> seen;
  // Works backwards from the file: if B.BI includes it and MAIN.BAS includes B.BI, B.BI is found
  // first and then becomes a target that leads to MAIN.BAS.
  std::deque<const fs::path*> targets{&file};
  while (!targets.empty()) {
    const fs::path& target = *targets.front();
    targets.pop_front();
    // Include names are code page 437 text, so the host's file name is converted before both are
    // compared in capitals.
    const auto [first, last] = lines.equal_range(pc::UpperCase(ToCp437(target.filename().string())));
    for (auto line = first; line != last; ++line) {
      const auto [includer, name] = line->second;
      // A matching name is not enough, as two folders may each hold an A.BI, so the line is
      // resolved, after the cheaper tests. An includer is marked as seen only on a real match, so
      // its other lines still get their turn. The file itself is left out even if includes run in
      // a circle.
      if (*includer == file || seen.contains(includer) || Resolved(*includer, name) != target) continue;
      found.push_back(includer);
      seen.insert(includer);
      targets.push_back(includer);
    }
  }
  return found;
}

}  // namespace lsp
