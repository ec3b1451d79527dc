#include "host/lsp/workspace.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "host/session/source_files.h"
#include "platform/dos/text_reader.h"
#include "platform/pc/cp437.h"

namespace lsp {
namespace {

namespace fs = std::filesystem;

// A DOS path begins with a drive letter and a colon, or with a backslash.
bool IsDosPath(std::string_view path) {
  const bool drive = path.size() >= 2 && path[1] == ':' && (path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z';
  return drive || path.starts_with('\\');
}

std::string WithBackslash(std::string directory) {
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  return directory;
}

// One line (0-based) of what a reader reads; none past its last line.
std::optional<std::string> LineOfText(dos::TextReader& reader, int line) {
  std::string_view current;
  for (int number = 0; reader.ReadLine(current); ++number) {
    if (number == line) return std::string(current);
  }
  return std::nullopt;
}

std::vector<IndexedProcedure> Indexed(const analysis::Outline& outline) {
  std::vector<IndexedProcedure> procedures;
  procedures.reserve(outline.procedures.size());
  for (const analysis::OutlineProcedure& procedure : outline.procedures) {
    procedures.push_back(
        {procedure.name, pc::UpperCase(procedure.name), procedure.kind, procedure.start, procedure.end});
  }
  return procedures;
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
  const fs::path canonical = fs::weakly_canonical(folder, error);
  walked_ = canonical.empty() || canonical != canonical.root_path();
  if (!walked_) {
    problems.push_back("the workspace folder \"" + folder.string() +
                       "\" is the root of the file system: workspace/symbol searches the open documents only");
  }
  includeDirectory_ = DosDirectory(settings.includeDir, "include directory", problems);
  headerDirectory_ = DosDirectory(settings.headerDir, "header directory", problems);
  index_.clear();
  return problems;
}

// A DOS directory as typed, or a directory of this machine mounted as the
// next free drive from D: on; empty, with a problem added, for one that
// cannot be mounted.
std::string Workspace::DosDirectory(std::string_view typed, const char* what, std::vector<std::string>& problems) {
  if (typed.empty()) return {};
  if (IsDosPath(typed)) return WithBackslash(host::DosText(typed));
  std::error_code error;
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
  const auto [at, added] = documents_.try_emplace(file, std::string(), version);
  at->second.Replace(std::move(text), version);
  return at->second;
}

Document* Workspace::FindDocument(const fs::path& file) {
  const auto at = documents_.find(file);
  return at == documents_.end() ? nullptr : &at->second;
}

void Workspace::CloseDocument(const fs::path& file) { documents_.erase(file); }

std::optional<std::string> Workspace::DosName(const fs::path& file) { return job_ ? job_->DosName(file) : std::nullopt; }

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
    const bool read = use(text) && text.error() == dos::DosError::None;
    files.Close(*handle);
    return read;
  }
  // A name DOS cannot hold, or one that leads DOS to a twin: the file as
  // this machine has it.
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  dos::TextReader text(content);
  return use(text);
}

std::optional<analysis::Outline> Workspace::OutlineOf(const fs::path& file) {
  if (const Document* document = FindDocument(file)) {
    dos::TextReader text(document->cp437());
    return analysis::ReadOutline(text, settings_.dialect);
  }
  analysis::Outline outline;
  const bool read = ReadFromDisk(file, [&](dos::TextReader& text) {
    outline = analysis::ReadOutline(text, settings_.dialect);
    return outline.error == dos::DosError::None;
  });
  if (!read) return std::nullopt;
  return outline;
}

bool Workspace::ReadProcedures(const fs::path& file, const std::function<void(const analysis::OutlineProcedure&)>& take) {
  if (const Document* document = FindDocument(file)) {
    dos::TextReader text(document->cp437());
    return analysis::ReadProcedures(text, settings_.dialect, take) == dos::DosError::None;
  }
  return ReadFromDisk(file, [&](dos::TextReader& text) {
    return analysis::ReadProcedures(text, settings_.dialect, take) == dos::DosError::None;
  });
}

std::optional<std::string> Workspace::LineOf(const fs::path& file, int line) {
  if (const Document* document = FindDocument(file)) {
    dos::TextReader text(document->cp437());
    return LineOfText(text, line);
  }
  std::optional<std::string> found;
  ReadFromDisk(file, [&](dos::TextReader& text) {
    found = LineOfText(text, line);
    return true;
  });
  return found;
}

int Workspace::Utf16Column(const fs::path& file, int line, size_t column) {
  // A file on disk holds a code page 437 character in each byte, and every
  // one of them is a single UTF-16 unit.
  if (const Document* document = FindDocument(file)) return document->Utf16Column(line, column);
  return static_cast<int>(column);
}

size_t Workspace::ByteColumn(const fs::path& file, const Position& position, size_t length) {
  if (const Document* document = FindDocument(file)) return document->Column(position).value_or(0);
  return std::min<size_t>(position.character, length);
}

std::optional<fs::path> Workspace::ResolveInclude(const fs::path& file, std::string_view name) {
  if (!job_) return std::nullopt;
  dos::Drives& drives = job_->dos().drives();
  // Relative names resolve in the folder of the file that names them.
  const std::optional<std::string> dosName = DosName(file);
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
  const fs::path inFolder = found->host.lexically_relative(fs::canonical(folder_, error));
  if (!error && !inFolder.empty() && *inFolder.begin() != "..") return folder_ / inFolder;
  return found->host;
}

const std::map<fs::path, IndexedFile>& Workspace::Index() {
  std::map<fs::path, IndexedFile> fresh;
  const auto found = [&](const fs::path& path) {
    std::error_code timeError, sizeError;
    IndexedFile entry{fs::last_write_time(path, timeError), fs::file_size(path, sizeError), {}};
    if (timeError || sizeError || FindDocument(path)) return;
    const auto known = index_.find(path);
    if (known != index_.end() && known->second.written == entry.written && known->second.size == entry.size) {
      fresh.insert(index_.extract(known));
      return;
    }
    if (const std::optional<analysis::Outline> outline = OutlineOf(path)) {
      entry.procedures = Indexed(*outline);
      fresh.emplace(path, std::move(entry));
    }
  };
  // A folder that cannot be read has nothing to index.
  if (walked_) host::WalkSources(folder_, found, [](const fs::path&, std::string_view) {});
  // Open documents count as they are now.
  for (const auto& [path, document] : documents_) {
    dos::TextReader text(document.cp437());
    fresh[path] = IndexedFile{{}, 0, Indexed(analysis::ReadOutline(text, settings_.dialect))};
  }
  index_ = std::move(fresh);
  return index_;
}

}  // namespace lsp
