// A scan job: the pop-up's scan of BASIC files run without a session, on a
// PC and DOS of its own. A caller mounts the drives once, names the files of
// this machine as DOS names them, and then either scans a file into the
// procedure and include tables (Scan) or reads files itself through dos()
// and files() with the settings a scan reads (Settings), finding include
// files as the scan does with analysis::LocateInclude. korvex list is one.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/scanner.h"
#include "analysis/tables.h"
#include "host/common/arguments.h"
#include "host/common/drive_mounts.h"
#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "services/files.h"
#include "services/strings.h"

namespace host {

// The working settings a job scans with, as a command line gives them.
struct ScanOptions {
  bool includes = false;   // IncludeDisplay
  bool headers = false;    // HeaderDisplay
  std::string includeDir;  // IncludeDirectory, a DOS directory typed in UTF-8; "\" added when missing
  std::string headerDir;   // HeaderDirectory, likewise
  bool logic = false;      // SortOrder 1, the file's order
  analysis::Dialect dialect = analysis::Dialect::Pb;  // which include lines count
};

// Reads the value of --dialect, the option in hand, into dialect; false,
// the reader failed, for a value that names no dialect.
bool ReadDialect(ArgumentReader& reader, analysis::Dialect& dialect);

// What the scan of one file found.
struct ScanResult {
  std::string file;  // the DOS name scanned
  bool mainProgram = false;
  analysis::Tables tables;
};

// A DOS path typed on this machine's command line is UTF-8, and DOS names are
// code page 437. Text that is no UTF-8, or holds a character the code page
// lacks, is taken as the bytes it is.
std::string DosText(std::string_view typed);

// Whether a path typed on this machine is a DOS path: it begins with a drive
// letter and a colon (C:\WORK, C:APP.BAS), or holds a backslash anywhere
// (\WORK, WORK\APP.BAS). Anything else is a path of this machine. A
// backslash is DOS's separator, and no name of this machine's files holds
// one in practice, while a relative DOS path holds one in its middle.
bool IsDosPath(std::string_view typed);

// The DOS folder of a file's DOS name ("C:\SRC\APP.BAS"): the name without
// its last "\" and what follows, or the drive's root ("C:\").
std::string_view FolderOf(std::string_view dosName);

class ScanJob {
 public:
  explicit ScanJob(const ScanOptions& options);
  ScanJob(const ScanJob&) = delete;
  ScanJob& operator=(const ScanJob&) = delete;

  // Mounts each drive given and, unless one of them is C:, cDirectory as C:
  // when it names a directory (none when empty). The current drive is C:,
  // or the first drive given without it. Answers an error, or empty.
  std::string Mount(std::span<const DriveMount> drives, const std::filesystem::path& cDirectory);
  // Makes a DOS directory, typed in UTF-8, current, and its drive when it
  // names one. Answers an error, or empty.
  std::string ChangeDirectory(std::string_view typed);
  // Makes the folder a DOS name of a file lies in (FolderOf) current, and
  // its drive, as the IDE would have run there.
  void ChangeToFolderOf(std::string_view dosName);

  // The DOS name of a file of this machine inside drive letter's directory,
  // in capitals as the IDE shows it ("C:\SRC\APP.BAS"); none outside it or
  // for a name DOS cannot hold.
  std::optional<std::string> DosNameOn(char letter, const std::filesystem::path& file);
  // Its name on the first mounted drive that holds it, C: first; a file that
  // none holds has its directory mounted on a drive of its own, the first
  // free letter from D: to Y:.
  std::optional<std::string> DosName(const std::filesystem::path& file);

  // The twin in letter case that DOS reaches by the DOS name of a file of
  // this machine instead of the file itself: DOS cannot hold both names,
  // and finds the first. None when it reaches the file, or nothing.
  std::optional<std::filesystem::path> TwinReached(std::string_view dosName, const std::filesystem::path& file);

  // The settings a scan of the DOS file reads; they refer to the job's
  // directories and to file.
  analysis::ScanSettings Settings(std::string_view file) const;
  // Scans the DOS file as the pop-up does; false, reported through
  // reporter, when it cannot be opened or read.
  bool Scan(std::string_view file, ScanResult& result, const analysis::ScanReporter& reporter);
  // The same, with the DOS file's text read from a file of this machine
  // that DOS cannot reach by that name (TwinReached): read whole.
  bool ScanAs(std::string_view file, const std::filesystem::path& hostFile, ScanResult& result,
              const analysis::ScanReporter& reporter);

  dos::Dos& dos() { return dos_; }
  services::Files& files() { return files_; }

 private:
  pc::Machine machine_;
  dos::Dos dos_;
  services::StringSpace strings_;
  services::Files files_;
  std::string includeDirectory_;
  std::string headerDirectory_;
  analysis::ScanSettings settings_;  // over the two directories; no file
};

}  // namespace host
