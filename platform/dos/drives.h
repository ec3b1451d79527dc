// Drive letters mounted on host directories, with a current drive and a
// current directory per drive.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace dos {

class Drives {
 public:
  static constexpr char SystemDrive = 'Z';

  bool Mount(char letter, const std::filesystem::path& hostDirectory);
  bool Mounted(char letter) const;
  std::optional<std::filesystem::path> HostRoot(char letter) const;

  char currentDrive() const { return current_; }
  bool SetCurrentDrive(char letter);
  // "\" or "\WORK\SRC" on the given drive.
  std::string CurrentDirectory(char letter) const;
  // "C:\WORK", as the prompt shows it.
  std::string CurrentPath() const;

 private:
  struct Drive {
    std::optional<std::filesystem::path> root;
    std::string directory = "\\";
  };
  static int Index(char letter);

  std::array<Drive, 26> drives_{};
  char current_ = 'C';
};

}  // namespace dos
