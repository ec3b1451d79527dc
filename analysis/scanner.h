// The source scanner: reads the BASIC file in the IDE's editor from disk a
// line at a time and rebuilds from it the procedure list and, when the file
// is a main program, the include list. It recognises a declaration or an
// $INCLUDE only where its keyword begins the trimmed line; it lists include
// files and never reads them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "analysis/source.h"
#include "analysis/tables.h"
#include "platform/dos/dos.h"
#include "platform/dos/text_reader.h"
#include "services/files.h"

namespace analysis {

// What the scan reads: the working settings and the facts from the IDE's screen.
struct ScanSettings {
  std::string_view EditorFileName{};
  bool EditorModified = false;
  bool IncludeDisplay = false;
  bool HeaderDisplay = false;
  std::string_view IncludeDirectory{};  // ends in "\", or empty
  std::string_view HeaderDirectory{};   // ends in "\", or empty
  int16_t SortOrder = Alphabetical;
  Dialect dialect = Dialect::Pb;  // the IDE's; korvex list can ask for QuickBASIC's include lines too
};

// The second line of the message about a file that cannot be opened; the
// file's name is the first.
constexpr std::string_view OpenFailedText = "Impossible to open file.";

// How a file that cannot be opened is made known: the error signal, then a
// one-button message box of two lines. Either may be left empty.
struct ScanReporter {
  std::function<void()> errorBeep;
  std::function<void(std::string_view line1, std::string_view line2)> msgOk;
};
// Reports EditorFileName as a file that cannot be opened; answers false.
bool ReportCannotOpen(const ScanSettings& settings, const ScanReporter& reporter);

// Where the scan finds an include file: under its name as written (relative
// to the current directory), else, with include display on, in the include
// directory, else, with header display on, in the header directory.
struct IncludeLocation {
  int16_t state = IncludeNotFound;
  std::string path;  // the name searched for where it was found; empty when it was not
  FoundStamp stamp;  // the found file's date and time
};
IncludeLocation LocateInclude(services::Files& files, const ScanSettings& settings, std::string_view name);

// Whether a file of the name is a main program: the name holds ".BAS" (in
// capitals, as the IDE shows names) anywhere.
bool IsMainProgramName(std::string_view fileName);
// Whether the scan lists a main program's include files: include or header
// display is on and the file's name is a main program's.
bool IsMainProgram(const ScanSettings& settings);

// Rebuilds the tables from the file; answers false, with the failure
// reported and the tables unchanged, when it cannot be opened or read. A changed
// file that is no main program keeps the procedure list of the scan before,
// since the disk does not hold what the editor shows.
bool ScanSource(dos::Dos& dos, services::Files& files, const ScanSettings& settings, Tables& tables,
                const ScanReporter& reporter);
// The same over text that stands for the file settings.EditorFileName
// names: what DOS could not reach by that name, read from elsewhere.
bool ScanText(dos::TextReader& text, services::Files& files, const ScanSettings& settings, Tables& tables,
              const ScanReporter& reporter);

}  // namespace analysis
