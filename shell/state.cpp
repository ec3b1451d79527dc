#include "shell/state.h"

#include <utility>

namespace shell {

void State::SetEditorFacts(std::string fileName, Flag modified) {
  EditorFileName = std::move(fileName);
  EditorModified = modified != 0 ? True : False;
  EditorMarker = modified != 0 ? "(*)" : "";
}

}  // namespace shell
