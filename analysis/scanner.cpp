#include "analysis/scanner.h"

#include <cstring>
#include <optional>
#include <string>

#include "analysis/text.h"
#include "platform/dos/text.h"

namespace analysis {
namespace {

// Tabs become blanks, blanks go from both ends and exactly one is appended:
// every prepared line ends in a blank. Works in the line's own storage.
std::string_view Prepare(std::string& line) {
  char* const end = line.data() + line.size();
  for (char* at = line.data(); (at = static_cast<char*>(std::memchr(at, '\t', end - at))) != nullptr; ++at) *at = ' ';
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) {
    line.assign(1, ' ');
    return line;
  }
  line.resize(line.find_last_not_of(' ') + 1);
  line += ' ';
  return std::string_view(line).substr(first);
}

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Whether a trimmed line can declare something or name an include file by
// its first two characters: SUB, FUNCTION, DEF FN and $INCLUDE begin so,
// most statements (FOR, DO, DIM, SELECT) do not.
bool MayMatter(std::string_view text) {
  if (text.size() < 2) return false;
  const char second = static_cast<char>(text[1] & ~0x20);
  switch (text[0]) {
    case 'S': case 's': case 'F': case 'f': return second == 'U';
    case 'D': case 'd': return second == 'E';
    case '$': return second == 'I';
    default: return false;
  }
}

// The lines of the file as the rules see them: prepared, and a line that
// ends in the continuation mark "_" joined with the one line after it.
// Lines that cannot matter are passed over before they are prepared, since
// they are most of a file. The buffers grow to the longest line and are reused.
class SourceLines {
 public:
  SourceLines(dos::Files& files, dos::Handle handle) : reader_(files, handle) {}

  bool Next(std::string_view& line) {
    for (;;) {
      if (!reader_.ReadLine(line_)) return false;
      size_t first = 0, last = line_.size();
      while (first < last && IsBlank(line_[first])) ++first;
      while (last > first && IsBlank(line_[last - 1])) --last;
      const bool continued = last > first && line_[last - 1] == '_';
      if (continued || MayMatter(std::string_view(line_).substr(first, last - first))) break;
    }
    line = Prepare(line_);
    if (!line.ends_with("_ ")) return true;
    line.remove_suffix(2);
    joined_.assign(line);
    // A mark on the last line joins an empty line, which prepared is one
    // blank, so this line too ends in a blank.
    joined_ += reader_.ReadLine(next_) ? Prepare(next_) : std::string_view(" ");
    line = joined_;
    return true;
  }
  // What stopped the reading early, or None at the end of the text.
  dos::DosError error() const { return reader_.error(); }

 private:
  dos::TextReader reader_;
  std::string line_, next_, joined_;
};

// Closes the source file however the scan ends.
class OpenSource {
 public:
  OpenSource(dos::Files& files, dos::Handle handle) : files_(files), handle_(handle) {}
  OpenSource(const OpenSource&) = delete;
  OpenSource& operator=(const OpenSource&) = delete;
  ~OpenSource() { files_.Close(handle_); }

 private:
  dos::Files& files_;
  dos::Handle handle_;
};

class Scan {
 public:
  Scan(services::Files& files, const ScanSettings& settings, Tables& tables, bool mainProgram)
      : files_(files), settings_(settings), tables_(tables), mainProgram_(mainProgram) {}

  void Line(std::string_view line) {
    if (UpperStartsWith(line, "$INCLUDE ")) {
      // An include line is never a declaration.
      if (mainProgram_ && tables_.includeCount() < MaxIncludes) Include(line);
      return;
    }
    const size_t nameStart = NameStart(line);
    if (nameStart != 0 && tables_.procedureCount() < MaxProcedures) Declaration(line, nameStart);
  }

 private:
  // Where the declared name starts (0-based), or 0 for a line that declares nothing.
  static size_t NameStart(std::string_view line) {
    if (UpperStartsWith(line, "SUB ")) return 4;
    if (UpperStartsWith(line, "DEF FN")) return 4;  // the name keeps its "FN"
    if (UpperStartsWith(line, "FUNCTION ") && !AssignsResult(line)) return 9;
    return 0;
  }

  // FUNCTION = x assigns the function's result: "FUNCTION=" once the blanks are gone.
  static bool AssignsResult(std::string_view line) {
    const size_t next = line.find_first_not_of(' ', 9);
    return next != std::string_view::npos && line[next] == '=';
  }

  void Declaration(std::string_view line, size_t nameStart) {
    const size_t bracket = line.find('(', nameStart);
    const bool bracketed = bracket != std::string_view::npos;
    // Without a bracket the name ends at a blank; the blanks before it
    // (two after the keyword, or tabs) are not its end. A bare "SUB " has
    // no name at all.
    const size_t end = bracketed ? bracket : std::min(line.find(' ', line.find_first_not_of(' ', nameStart)), line.size());
    tables_.AddProcedure(ProcedureEntry(Trim(line.substr(nameStart, end - nameStart)), bracketed, line));
  }

  void Include(std::string_view line) {
    const size_t open = line.find('"');
    if (open == std::string_view::npos) return;
    const size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) return;
    const std::string name = UpperCase(line.substr(open + 1, close - open - 1));
    if (!settings_.IncludeDisplay && Trim(name).ends_with(".INC")) return;
    if (!settings_.HeaderDisplay && IsHeaderName(name)) return;

    const IncludeFound found = LocateInclude(files_, settings_, name);
    std::optional<FoundStamp> stamp;
    if (found.state != IncludeNotFound) stamp = FoundStamp{files_.FoundDate(), files_.FoundTime()};
    tables_.AddInclude(IncludeEntry(name, stamp), found.state);
  }

  services::Files& files_;
  const ScanSettings& settings_;
  Tables& tables_;
  const bool mainProgram_;
};

// The error signal and the message box naming the file.
bool Failed(const ScanSettings& settings, const ScanReporter& reporter) {
  if (reporter.errorBeep) reporter.errorBeep();
  if (reporter.msgOk) reporter.msgOk(settings.EditorFileName, OpenFailedText);
  return false;
}

}  // namespace

// An empty directory would repeat the search as written, which failed already.
IncludeFound LocateInclude(services::Files& files, const ScanSettings& settings, std::string_view name) {
  if (files.FindFirst(name) != 0) return {IncludeAsWritten, std::string(name)};
  for (const auto& [display, directory] : {std::pair{settings.IncludeDisplay, settings.IncludeDirectory},
                                           std::pair{settings.HeaderDisplay, settings.HeaderDirectory}}) {
    if (!display || directory.empty()) continue;
    std::string path = std::string(directory) + std::string(name);
    if (files.FindFirst(path) != 0) return {IncludeInDirectory, std::move(path)};
  }
  return {};
}

bool IsMainProgram(const ScanSettings& settings) {
  return (settings.IncludeDisplay || settings.HeaderDisplay) &&
         settings.EditorFileName.find(".BAS") != std::string_view::npos;
}

// A file that fails to read part way is one that cannot be read: it is
// reported as one that cannot be opened, and the tables stay as they were.
bool ScanSource(dos::Dos& dos, services::Files& files, const ScanSettings& settings, Tables& tables,
                const ScanReporter& reporter) {
  const dos::Result<dos::Handle> handle = dos.files().Open(settings.EditorFileName, dos::Access::Read);
  if (!handle) return Failed(settings, reporter);
  const OpenSource open(dos.files(), *handle);
  Tables scanned = tables;
  const bool mainProgram = IsMainProgram(settings);
  if (mainProgram) {
    std::string drive, directory, name;
    files.SplitPath(settings.EditorFileName, drive, directory, name);
    scanned.ResetIncludes(settings.EditorFileName, drive, name);
  }
  // The disk does not hold a changed file's text; an include file keeps the list it had.
  if (!settings.EditorModified || mainProgram) {
    scanned.ResetProcedures();
    Scan scan(files, settings, scanned, mainProgram);
    SourceLines lines(dos.files(), *handle);
    for (std::string_view line; lines.Next(line);) scan.Line(line);
    if (lines.error() != dos::DosError::None) return Failed(settings, reporter);
  }
  scanned.CompleteScan(settings.SortOrder);
  tables = std::move(scanned);
  return true;
}

}  // namespace analysis
