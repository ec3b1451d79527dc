#include "host/common/drive_mounts.h"

#include "platform/pc/cp437.h"

namespace host {

char DriveLetter(std::string_view text) {
  if (text.size() != 1) return 0;
  const char letter = pc::AsciiUpperChar(text[0]);
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::string AddDriveMount(std::vector<DriveMount>& drives, std::string_view value) {
  const size_t equals = value.find('=');
  const char letter = DriveLetter(value.substr(0, equals));
  if (equals == std::string_view::npos || letter == 0 || equals + 1 == value.size()) {
    return "--drive needs LETTER=DIRECTORY, not \"" + std::string(value) + "\"";
  }
  for (const DriveMount& mount : drives) {
    if (mount.letter == letter) return std::string("drive ") + letter + ": is given twice";
  }
  drives.push_back({letter, std::string(value.substr(equals + 1))});
  return {};
}

}  // namespace host
