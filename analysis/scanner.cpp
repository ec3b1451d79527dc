/*
 * Turns one source file into updated tables, all or nothing. ScanSource opens the file and hands a
 * reader over its handle to ScanText, which fills a copy of the tables: SourceReader yields items,
 * Scan routes them to the procedure or the include list, and LocateInclude searches the disk for
 * include files. CompleteScan then finishes the copy, which replaces the caller's tables; on a
 * failure it is dropped.
 */
#include "analysis/scanner.h"

#include <optional>
#include <string>

#include "analysis/source.h"
#include "platform/dos/text_reader.h"
#include "platform/pc/cp437.h"

namespace analysis {
namespace {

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

  void Item(const SourceItem& item) {
    if (item.kind == ItemKind::Include) {
      // The limit is tested before the work, so a full include list costs no more disk searches.
      // The name goes on in capitals because the extension tests in Include compare exactly:
      // "win.inc" has to arrive as "WIN.INC".
      if (mainProgram_ && tables_.includeCount() < MaxIncludes) Include(pc::UpperCase(item.name));
    } else if (tables_.procedureCount() < MaxProcedures) {
      tables_.AddProcedure(ProcedureEntry(item.name, item.bracketed, item.text), item.kind);
    }
  }

 private:
  void Include(const std::string& name) {
    // A name that is neither .INC nor a header's passes both tests and is listed under either
    // setting.
    if (!settings_.IncludeDisplay && pc::Trim(name).ends_with(".INC")) return;
    if (!settings_.HeaderDisplay && IsHeaderName(name)) return;
    const IncludeLocation location = LocateInclude(files_, settings_, name);
    std::optional<FoundStamp> stamp;
    if (location.state != IncludeNotFound) stamp = location.stamp;
    tables_.AddInclude(IncludeEntry(name, stamp), location.state, name);
  }

  services::Files& files_;
  const ScanSettings& settings_;
  Tables& tables_;
  const bool mainProgram_;
};

}  // namespace

bool ReportCannotOpen(const ScanSettings& settings, const ScanReporter& reporter) {
  if (reporter.errorBeep) reporter.errorBeep();
  if (reporter.msgOk) reporter.msgOk(settings.EditorFileName, OpenFailedText);
  return false;
}

IncludeLocation LocateInclude(services::Files& files, const ScanSettings& settings, std::string_view name) {
  IncludeLocation location;
  // The directory and the name are joined as they are, without a separator.
  const auto found = [&](std::string_view directory) {
    // Each try overwrites path, so after a hit it holds the name that matched: "C:\INC\" and
    // "WIN.INC" give "C:\INC\WIN.INC".
    location.path.assign(directory).append(name);
    return files.FindFirst(location.path) != 0;
  };
  // An empty directory would repeat the search as written, which failed already.
  if (found({})) {
    location.state = IncludeAsWritten;
  } else if ((settings.IncludeDisplay && !settings.IncludeDirectory.empty() && found(settings.IncludeDirectory)) ||
             (settings.HeaderDisplay && !settings.HeaderDirectory.empty() && found(settings.HeaderDirectory))) {
    location.state = IncludeInDirectory;
  } else {
    location.path.clear();
    return location;
  }
  location.stamp = FoundStamp{files.FoundDate(), files.FoundTime()};
  return location;
}

bool IsMainProgramName(std::string_view fileName) { return fileName.find(".BAS") != std::string_view::npos; }

bool IsMainProgram(const ScanSettings& settings) {
  return (settings.IncludeDisplay || settings.HeaderDisplay) && IsMainProgramName(settings.EditorFileName);
}

bool ScanSource(dos::Dos& dos, services::Files& files, const ScanSettings& settings, Tables& tables,
                const ScanReporter& reporter) {
  const dos::Result<dos::Handle> handle = dos.files().Open(settings.EditorFileName, dos::Access::Read);
  if (!handle) return ReportCannotOpen(settings, reporter);
  // Declared before the reader, so it is destroyed after it and the handle stays open for as long
  // as the reader exists.
  const OpenSource open(dos.files(), *handle);
  dos::TextReader text(dos.files(), *handle);
  return ScanText(text, files, settings, tables, reporter);
}

// A file that fails to read part way is one that cannot be read: it is
// reported as one that cannot be opened, and the tables stay as they were.
bool ScanText(dos::TextReader& text, services::Files& files, const ScanSettings& settings, Tables& tables,
              const ScanReporter& reporter) {
  Tables scanned = tables;
  const bool mainProgram = IsMainProgram(settings);
  if (mainProgram) {
    std::string drive, directory, name;
    files.SplitPath(settings.EditorFileName, drive, directory, name);
    // This comes before the scan because AddInclude appends behind the main program's entry set
    // here. For other files the include list stays as it was.
    scanned.ResetIncludes(settings.EditorFileName, drive, name);
  }
  // The disk does not hold a changed file's text; an include file keeps the list it had.
  if (!settings.EditorModified || mainProgram) {
    scanned.ResetProcedures();
    Scan scan(files, settings, scanned, mainProgram);
    SourceReader source(text, settings.dialect);
    for (SourceItem item; source.Next(item);) scan.Item(item);
    // Next answers false both at the end of the text and on a read error, so only this test tells
    // a whole list from a cut one.
    if (source.error() != dos::DosError::None) return ReportCannotOpen(settings, reporter);
  }
  // Runs also when the procedure list was kept, so a switch to alphabetical order takes effect
  // without reading the file again.
  scanned.CompleteScan(settings.SortOrder);
  tables = std::move(scanned);
  return true;
}

}  // namespace analysis
