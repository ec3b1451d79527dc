// The workspace as the language server sees it: its folder mounted as
// drive C: of a DOS of its own (and the include and header directories of
// this machine as the next free drives), the documents the client has open,
// which count instead of the disk while they are open, the outline of any
// file, include lines resolved by the scanner's rules, and an index of the
// procedures of every BASIC file below the folder, brought up to date
// before each use. It never writes a file.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/outline.h"
#include "analysis/source.h"
#include "host/lsp/document.h"
#include "host/session/scan_job.h"

namespace lsp {

struct WorkspaceSettings {
  // DOS paths (a drive letter and colon, or a leading backslash), typed in
  // UTF-8, or directories of this machine, relative to the folder.
  std::string includeDir;
  std::string headerDir;
  analysis::Dialect dialect = analysis::Dialect::Pb;
};

// A procedure as the index keeps it.
struct IndexedProcedure {
  std::string name;   // code page 437, as written
  std::string upper;  // its capitals, for the search
  analysis::ItemKind kind = analysis::ItemKind::Sub;
  analysis::SourcePlace start, end;
};

struct IndexedFile {
  std::filesystem::file_time_type written{};
  uintmax_t size = 0;
  std::vector<IndexedProcedure> procedures;
};

class Workspace {
 public:
  // Mounts the folder and the directories; answers what went wrong, one
  // message a problem, the rest being mounted all the same.
  std::vector<std::string> Open(const std::filesystem::path& folder, const WorkspaceSettings& settings);
  const std::filesystem::path& folder() const { return folder_; }
  analysis::Dialect dialect() const { return settings_.dialect; }

  // The client's documents, by the path their URI names.
  Document& OpenDocument(const std::filesystem::path& file, std::string text, int version);
  Document* FindDocument(const std::filesystem::path& file);
  void CloseDocument(const std::filesystem::path& file);

  // The file's outline from its open document, else from the disk; none
  // when it cannot be read.
  std::optional<analysis::Outline> OutlineOf(const std::filesystem::path& file);
  // Its procedures handed to take one at a time, none of them held
  // (analysis::ReadProcedures); false when the file cannot be read.
  bool ReadProcedures(const std::filesystem::path& file,
                      const std::function<void(const analysis::OutlineProcedure&)>& take);
  // One line of the file as code page 437 text; none when the file cannot
  // be read or is shorter.
  std::optional<std::string> LineOf(const std::filesystem::path& file, int line);
  // The UTF-16 column of a byte column of a line (0-based) of the file.
  int Utf16Column(const std::filesystem::path& file, int line, size_t column);
  // The other way: the byte column a client's position points to on a line
  // of the file that is length bytes long.
  size_t ByteColumn(const std::filesystem::path& file, const Position& position, size_t length);

  // Where an include line of the file leads: the file's folder, the include
  // directory, then for a header the header directory.
  std::optional<std::filesystem::path> ResolveInclude(const std::filesystem::path& file, std::string_view name);

  // The index, brought up to date with the disk and the open documents.
  const std::map<std::filesystem::path, IndexedFile>& Index();

  // What the reading found that the client should hear of, each once: a
  // file read as named whose DOS name DOS gives its twin in letter case.
  std::vector<std::string> TakeNotices() { return std::exchange(notices_, {}); }

 private:
  std::optional<std::string> DosName(const std::filesystem::path& file);
  // Whether DOS reaches another file by the DOS name of this one: its twin.
  bool Unreached(std::string_view dosName, const std::filesystem::path& file);
  std::string DosDirectory(std::string_view typed, const char* what, std::vector<std::string>& problems);
  // Reads the file from the disk: through DOS when it can name it, else as
  // this machine's file.
  template <typename Use>
  bool ReadFromDisk(const std::filesystem::path& file, Use&& use);

  std::filesystem::path folder_;
  bool walked_ = true;  // for the index; not the root of the file system
  WorkspaceSettings settings_;
  std::optional<host::ScanJob> job_;
  std::string includeDirectory_, headerDirectory_;  // DOS directories ending in "\", or empty
  std::map<std::filesystem::path, Document> documents_;
  std::map<std::filesystem::path, IndexedFile> index_;
  std::set<std::filesystem::path> unreached_;  // reported already
  std::vector<std::string> notices_;
};

}  // namespace lsp
