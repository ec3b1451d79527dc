// A fresh PC and DOS with drive C: on a temporary directory that goes away
// with the test.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/pc/machine.h"

namespace dos {

// Owns the directory: the destructor removes the whole tree. Copying is ruled out because a copy
// would remove it while the other still uses it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvex-test-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a string of its own that it may
    // change.
    path_ = mkdtemp(pattern.data());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code error;
    // A test may have taken rights away from the directory, and removing entries needs them.
    // Errors go into a variable because a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
    std::filesystem::remove_all(path_, error);
  }
  const std::filesystem::path& path() const { return path_; }

  // Writes a host file, making its directories.
  std::filesystem::path Write(const std::string& relative, std::string_view bytes = "") const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  std::filesystem::path Directory(const std::string& relative) const {
    std::filesystem::create_directories(path_ / relative);
    return path_ / relative;
  }
  // Gives "" for a file that cannot be opened as well as for an empty one.
  std::string Read(const std::string& relative) const {
    std::ifstream file(path_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }

 private:
  std::filesystem::path path_;
};

struct TestDos {
  explicit TestDos(MountOptions options = {}) : machine(pc::MachineConfig{}), dos(machine) {
    dos.drives().Mount('C', c.path(), options);
    dos.drives().SetCurrentDrive('C');
  }
  // Reads from the current position and leaves it at the end. An error stops it just as the end of
  // the file does.
  std::string ReadAll(Handle handle) {
    std::string text;
    char bytes[7];  // an odd size crosses the read-ahead's edges
    for (Result<size_t> got = dos.files().Read(handle, bytes); got && *got > 0; got = dos.files().Read(handle, bytes)) {
      text.append(bytes, *got);
    }
    return text;
  }

  // Declared first, so the directory exists before DOS mounts it and goes away after DOS and the
  // machine have been destroyed.
  TempDir c;
  pc::Machine machine;
  Dos dos;
};

}  // namespace dos
