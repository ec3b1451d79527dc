// The workspace as the language server sees it: its folder mounted as
// drive C: of a DOS of its own (and the include and header directories of
// this machine as the next free drives), the documents the client has open,
// which count instead of the disk while they are open, the outline of any
// file, include lines resolved by the scanner's rules, and an index of
// every BASIC file below the folder, kept up to date through a watch on the
// folder: each file's procedures, include lines and the places of the names
// in its code, from which the definition rule answers. It never writes a
// file.
#pragma once

#include <cstdint>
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
#include "analysis/uses.h"
#include "host/lsp/document.h"
#include "host/lsp/tree_watch.h"
#include "host/scan/scan_job.h"

namespace lsp {

struct WorkspaceSettings {
  // DOS paths (host::IsDosPath), typed in UTF-8, or directories of this
  // machine, relative to the folder.
  std::string includeDir;
  std::string headerDir;
  analysis::Dialect dialect = analysis::Dialect::Pb;
};

// What the index keeps of a file: its procedures and include lines, and
// where its code uses each name; never its text.
struct IndexedFile {
  // What it was read from: the disk's time and size, or an open document.
  int64_t written = 0;  // nanoseconds
  uintmax_t size = 0;
  bool fromDocument = false;
  uint64_t revision = 0;  // of that document
  uint64_t checked = 0;   // the request it was last found up to date in, for a file outside the index
  std::vector<analysis::OutlineProcedure> procedures;
  std::vector<analysis::OutlineInclude> includes;
  analysis::NameUses uses;
};

// A declaration a name reaches; it holds until the next request.
struct Declared {
  const std::filesystem::path* file = nullptr;
  const analysis::OutlineProcedure* procedure = nullptr;
  bool operator==(const Declared&) const = default;
};

using IndexEntry = std::pair<const std::filesystem::path, IndexedFile>;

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
  // Hands the file's lines to visit in order, each with its number (from
  // 0) as code page 437 text without its end, until visit answers false or
  // the lines end; false when the file cannot be read.
  bool ReadLines(const std::filesystem::path& file, const std::function<bool(int line, std::string_view text)>& visit);
  // One line of the file; none when the file cannot be read or is shorter.
  std::optional<std::string> LineOf(const std::filesystem::path& file, int line);
  // The UTF-16 column of a byte column of a line (0-based) of the file.
  int Utf16Column(const std::filesystem::path& file, int line, size_t column);
  // The other way: the byte column a client's position points to on a line
  // of the file that is length bytes long.
  size_t ByteColumn(const std::filesystem::path& file, const Position& position, size_t length);

  // Where an include line of the file leads: the file's folder, the include
  // directory, then for a header the header directory.
  std::optional<std::filesystem::path> ResolveInclude(const std::filesystem::path& file, std::string_view name);

  // Reads the file: its open document, else the disk; false when it
  // cannot be read, or use answers false.
  bool ReadText(const std::filesystem::path& file, const std::function<bool(dos::TextReader&)>& use);

  // Begins a request: what the index hands out holds until the next one.
  void NextRequest() { ++request_; }
  // The index of every BASIC file below the folder and every open
  // document, brought up to date once a request: a file is read again when
  // its time or size changes, which the folder's watch reports (without a
  // watch each file is looked at), a document when it is edited.
  const std::map<std::filesystem::path, IndexedFile>& Index();
  // A file's entry: the index's, else (a file outside it, reached by an
  // include line) one read and kept apart, looked at once a request; none
  // when it cannot be read.
  const IndexEntry* Indexed(const std::filesystem::path& file);
  // Calls visit for the file and each file its include lines reach, nearest
  // first, the file itself first, at most 100, until visit answers false.
  void Reach(const std::filesystem::path& file,
             const std::function<bool(const std::filesystem::path&, const IndexedFile&)>& visit);
  // The definition rule: the declarations a name used in the file reaches,
  // among those the use may call (analysis::MayCall; statement: it stands
  // as a statement). Those in the file; else those in the files its include
  // lines reach; else those anywhere in the index.
  std::vector<Declared> Declarations(const std::filesystem::path& file, std::string_view name, bool statement);
  // Its first two steps: none where only the last resort finds some.
  std::vector<Declared> InReach(const std::filesystem::path& file, std::string_view name, bool statement);
  // The files of the index whose include lines reach the file, directly
  // or through others: the programs it is part of.
  std::vector<const std::filesystem::path*> Includers(const std::filesystem::path& file);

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
  IndexedFile IndexOf(std::string_view text) const;
  void Refresh();
  // Every file below the folder looked at, the changed read; whether the
  // index changed.
  bool Walk();
  // Whether a file below the folder changed, its entry made anew or
  // removed if so.
  bool LookAt(const std::filesystem::path& file);
  // Reads the files on the cores into the map.
  void ReadInto(const std::vector<std::pair<std::filesystem::path, IndexedFile>>& files,
                std::map<std::filesystem::path, IndexedFile>& into);
  IndexEntry* Entry(const std::filesystem::path& file);
  // ResolveInclude's answer, found once a request: a request follows the
  // same include lines again and again.
  const std::optional<std::filesystem::path>& Resolved(const std::filesystem::path& file, std::string_view name);
  // Drops the index's entry of a document opened or closed.
  void Forget(const std::filesystem::path& file);

  std::filesystem::path folder_;
  bool walked_ = true;  // for the index; not the root of the file system
  WorkspaceSettings settings_;
  std::optional<host::ScanJob> job_;
  std::string includeDirectory_, headerDirectory_;  // DOS directories ending in "\", or empty
  std::map<std::filesystem::path, Document> documents_;
  std::map<std::filesystem::path, IndexedFile> index_;
  std::map<std::filesystem::path, IndexedFile> outside_;
  TreeWatch watch_;
  std::vector<std::filesystem::path> linked_;  // links below the folder, which no watch sees change
  std::vector<std::filesystem::path> closed_;  // documents closed since the last refresh
  uint64_t request_ = 1, refreshed_ = 0;
  // Where include lines led in the request resolvedIn_, by the including
  // file and the name in capitals.
  std::map<std::pair<std::filesystem::path, std::string>, std::optional<std::filesystem::path>> resolved_;
  uint64_t resolvedIn_ = 0;
  // The declarations of each name anywhere in the index, by its capitals
  // and whether it stands as a statement, as far as they were asked for
  // since the index last changed.
  std::map<std::pair<std::string, bool>, std::vector<Declared>> anywhere_;
  std::set<std::filesystem::path> unreached_;  // reported already
  std::vector<std::string> notices_;
};

}  // namespace lsp
