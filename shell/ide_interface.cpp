/*
 * Builds the key sequences that drive the IDE and strips the frame from its title row; nothing is
 * sent from here.
 */
#include "shell/ide_interface.h"

#include "shell/state.h"

namespace shell {

std::string TitleFileName(std::string_view title) {
  std::string name;
  for (char ch : title) {
    // Frame characters go wherever they stand; all others, spaces included, stay in order.
    if (IdeTitleFrameCharacters.find(ch) == std::string_view::npos) name += ch;
  }
  return name;
}

std::string GotoKeystrokes(std::string_view searchText) {
  std::string keys;
  keys.append(KeyEsc).append(KeyEsc).append(KeyCtrlPgDn).append(KeyHome).append(KeyAltS);
  keys.append("f").append(searchText).append(KeyEnter).append("uwb").append(KeyEnter);
  return keys;
}

std::string LoadKeystrokes(std::string_view fileName) {
  std::string keys;
  keys.append(KeyEsc).append(KeyEsc).append(KeyF3).append(fileName).append(KeyEnter);
  return keys;
}

std::string LeaveKeystrokes() { return std::string(KeyEsc); }

}  // namespace shell
