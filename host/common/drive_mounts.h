// Drives of the PC mounted over directories of this machine, as every
// command's --drive LETTER=DIRECTORY gives them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct DriveMount {
  char letter = 'C';
  std::string directory;
};

// The letter, in capitals, that text of a single letter names; 0 for any other.
char DriveLetter(std::string_view text);

// Adds the mount --drive LETTER=DIRECTORY gives; answers an error, or empty.
std::string AddDriveMount(std::vector<DriveMount>& drives, std::string_view value);

}  // namespace host
