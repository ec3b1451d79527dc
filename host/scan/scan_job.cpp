/*
 * Turns paths of this machine into DOS names and runs the scanner on them. Drives come first:
 * DosNameOn measures a file against the mounted directories, and DosName may mount one more. The
 * name then goes to TwinReached, which tells whether DOS would open a different file by it, and so
 * to Scan or ScanAs. All calls share one DOS, so mounts and the current directory last from one
 * call to the next.
 */
#include "host/scan/scan_job.h"

#include <algorithm>

#include "host/common/descriptor.h"
#include "platform/dos/host_files.h"
#include "platform/pc/cp437.h"

namespace host {
namespace {

// An empty directory stays empty: a lone "\" would name the root of the current drive instead of
// no directory.
std::string WithBackslash(std::string directory) {
  if (!directory.empty() && directory.back() != '\\') directory += '\\';
  return directory;
}

// Whether each name of a DOS path ("C:\SRC\APP.BAS") after its drive is
// the host's name of the file's directories and the file, byte for byte.
// DOS takes a name the host spells so before any other in either case: no
// twin can come first then.
bool SpelledAsTheHost(std::string_view dosName, std::filesystem::path file) {
  // Compares from the last name backwards, so path and DOS name shrink together. For
  // "C:\SRC\APP.BAS" the backslash at 6 gives APP.BAS, then the one at 2 gives SRC and ends the
  // loop, as nothing but the drive is left. A name without a drive and root never gets to index 2
  // and answers false.
  for (size_t end = dosName.size();;) {
    const size_t slash = dosName.rfind('\\', end - 1);
    if (slash == std::string_view::npos || slash < 2) return false;
    if (file.filename().native() != dosName.substr(slash + 1, end - slash - 1)) return false;
    if (slash == 2) return true;
    file = file.parent_path();
    end = slash;
  }
}

}  // namespace

bool ReadDialect(ArgumentReader& reader, analysis::Dialect& dialect) {
  std::string_view value;
  if (!reader.Value(value)) return false;
  const std::optional<analysis::Dialect> named = analysis::DialectNamed(value);
  // On failure dialect keeps the value it had.
  if (!named) return reader.Fail("--dialect is pb or qb, not \"" + std::string(value) + "\"");
  dialect = *named;
  return true;
}

std::string DosText(std::string_view typed) {
  if (std::all_of(typed.begin(), typed.end(), [](char ch) { return static_cast<uint8_t>(ch) < 0x80; })) {
    return std::string(typed);
  }
  std::string text;
  for (const char32_t ch : pc::DecodeUtf8(typed)) {
    const std::optional<uint8_t> code = pc::UnicodeToCp437(ch);
    // One character without a code gives up the whole conversion, so the result is never half code
    // page 437 and half UTF-8. Where all convert, "é" goes from the two bytes C3 A9 to the single
    // byte 82.
    if (!code) return std::string(typed);
    text += static_cast<char>(*code);
  }
  return text;
}

// The settings refer to the two directory strings, so those members must be declared, and thus
// initialised, before settings_.
ScanJob::ScanJob(const ScanOptions& options)
    : machine_(pc::MachineConfig{}),
      dos_(machine_),
      files_(dos_, strings_),
      includeDirectory_(WithBackslash(DosText(options.includeDir))),
      headerDirectory_(WithBackslash(DosText(options.headerDir))),
      settings_{.EditorFileName = {},
                .EditorModified = false,
                .IncludeDisplay = options.includes,
                .HeaderDisplay = options.headers,
                .IncludeDirectory = includeDirectory_,
                .HeaderDirectory = headerDirectory_,
                .SortOrder = options.logic ? analysis::Logic : analysis::Alphabetical,
                .dialect = options.dialect} {}

std::string ScanJob::Mount(std::span<const DriveMount> drives, const std::filesystem::path& cDirectory) {
  dos::Drives& mounted = dos_.drives();
  for (const DriveMount& mount : drives) {
    if (!mounted.Mount(mount.letter, mount.directory)) {
      return "drive " + std::string(1, mount.letter) + ": \"" + mount.directory + "\" is not a directory";
    }
  }
  // A C: among the given drives wins over cDirectory. A cDirectory that cannot be mounted is no
  // error; the job then goes on without C:.
  if (!mounted.Mounted('C') && !cDirectory.empty()) mounted.Mount('C', cDirectory);
  if (!mounted.SetCurrentDrive('C') && !drives.empty()) mounted.SetCurrentDrive(drives.front().letter);
  return {};
}

std::string ScanJob::ChangeDirectory(std::string_view typed) {
  const bool namesDrive = typed.size() >= 2 && typed[1] == ':';
  dos::Drives& drives = dos_.drives();
  // Changing the directory of a drive does not make that drive current in DOS, hence the second
  // call. It comes after the first so that a directory not found leaves the current drive as it
  // was.
  if (drives.ChangeDirectory(DosText(typed)) != dos::DosError::None ||
      (namesDrive && !drives.SetCurrentDrive(typed[0]))) {
    return "\"" + std::string(typed) + "\" is not a directory on the mounted drives";
  }
  return {};
}

bool IsDosPath(std::string_view typed) {
  const char letter = pc::AsciiUpperChar(typed.empty() ? '\0' : typed[0]);
  const bool drive = typed.size() >= 2 && typed[1] == ':' && letter >= 'A' && letter <= 'Z';
  return drive || typed.find('\\') != std::string_view::npos;
}

std::string_view FolderOf(std::string_view dosName) {
  const size_t slash = dosName.rfind('\\');
  // The root keeps its backslash, because "C:" alone means the current directory of the drive:
  // "C:\APP.BAS" gives "C:\", while "C:\SRC\APP.BAS" gives "C:\SRC".
  return dosName.substr(0, slash == 2 ? 3 : slash);
}

// The name must begin with its drive letter, as the names from DosNameOn do.
void ScanJob::ChangeToFolderOf(std::string_view dosName) {
  dos::Drives& drives = dos_.drives();
  drives.SetCurrentDrive(dosName.front());
  drives.ChangeDirectory(FolderOf(dosName));
}

std::optional<std::string> ScanJob::DosNameOn(char letter, const std::filesystem::path& file) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(file, error);
  // Links are resolved in the folder only. A file that is itself a link keeps its own name and
  // place instead of those of its target.
  const std::filesystem::path inDirectory = std::filesystem::weakly_canonical(absolute.parent_path(), error);
  const std::optional<std::filesystem::path> root = dos_.drives().HostRoot(letter);
  if (error || !root || absolute.filename().empty()) return std::nullopt;
  const std::filesystem::path inside = (inDirectory / absolute.filename()).lexically_relative(*root);
  // With the root /w, /w/src/app.bas becomes src/app.bas, but /x/app.bas becomes ../x/app.bas,
  // which lies outside the drive.
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  std::string name = std::string(1, letter) + ":";
  for (const std::filesystem::path& part : inside) {
    const std::optional<std::string> dosName = dos::host_files::DosNameOf(part.string());
    if (!dosName) return std::nullopt;
    name += "\\" + pc::UpperCase(*dosName);
  }
  return name;
}

std::optional<std::string> ScanJob::DosName(const std::filesystem::path& file) {
  for (char letter = 'C'; letter < dos::Drives::SystemDrive; ++letter) {
    if (std::optional<std::string> name = DosNameOn(letter, file)) return name;
  }
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::absolute(file, error).parent_path();
  // Also reached when a drive holds the file but some folder on the way has no DOS name; mounted
  // directly, that folder no longer appears in the name. The mount stays, so the loop above finds
  // later files of the same directory.
  for (char letter = 'D'; !error && letter < dos::Drives::SystemDrive; ++letter) {
    if (dos_.drives().Mounted(letter)) continue;
    if (!dos_.drives().Mount(letter, directory)) return std::nullopt;
    return DosNameOn(letter, file);
  }
  return std::nullopt;
}

analysis::ScanSettings ScanJob::Settings(std::string_view file) const {
  analysis::ScanSettings settings = settings_;
  settings.EditorFileName = file;
  return settings;
}

// For app.bas beside APP.BAS the DOS name is "C:\APP.BAS" for both. The spelling check fails for
// app.bas, Locate leads to APP.BAS, and that path is the answer.
std::optional<std::filesystem::path> ScanJob::TwinReached(std::string_view dosName, const std::filesystem::path& file) {
  if (SpelledAsTheHost(dosName, file)) return std::nullopt;
  const dos::Result<dos::Location> location = dos_.drives().Locate(dosName);
  if (!location || location->entry.kind != dos::host_files::Kind::File) return std::nullopt;
  // The same path needs no look at the disk; a link on the way does.
  std::error_code error;
  // An error in the comparison counts as no twin, so one is reported only when the two are known
  // to differ.
  if (location->host == file || std::filesystem::equivalent(location->host, file, error) || error) return std::nullopt;
  return location->host;
}

bool ScanJob::Scan(std::string_view file, ScanResult& result, const analysis::ScanReporter& reporter) {
  result.file = std::string(file);
  // Built on result.file rather than the argument, since the settings refer to the name and do not
  // hold it.
  const analysis::ScanSettings settings = Settings(result.file);
  result.mainProgram = analysis::IsMainProgram(settings);
  return analysis::ScanSource(dos_, files_, settings, result.tables, reporter);
}

bool ScanJob::ScanAs(std::string_view file, const std::filesystem::path& hostFile, ScanResult& result,
                     const analysis::ScanReporter& reporter) {
  result.file = std::string(file);
  const analysis::ScanSettings settings = Settings(result.file);
  result.mainProgram = analysis::IsMainProgram(settings);
  std::string text;
  // Only the main text bypasses DOS: the result and settings still carry the DOS name, and the
  // scanner still gets files_.
  if (ReadFile(hostFile, text) != 0) return analysis::ReportCannotOpen(settings, reporter);
  dos::TextReader reader(text);
  return analysis::ScanText(reader, files_, settings, result.tables, reporter);
}

}  // namespace host
