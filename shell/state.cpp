/*
 * Stores the facts read from the IDE's screen and lays the state out as a scan's settings, its
 * 16-bit flags turned into booleans.
 */
#include "shell/state.h"

#include <utility>

namespace shell {

void State::SetEditorFacts(std::string fileName, Flag modified) {
  EditorFileName = std::move(fileName);
  // Any non-zero value is kept as -1, so 1 becomes True.
  EditorModified = modified != 0 ? True : False;
  EditorMarker = modified != 0 ? "(*)" : "";
}

analysis::ScanSettings ScanSettingsOf(const State& state) {
  return {.EditorFileName = state.EditorFileName,
          .EditorModified = state.EditorModified != False,
          .IncludeDisplay = state.IncludeDisplay != False,
          .HeaderDisplay = state.HeaderDisplay != False,
          .IncludeDirectory = state.IncludeDirectory,
          .HeaderDirectory = state.HeaderDirectory,
          .SortOrder = state.SortOrder};
}

}  // namespace shell
