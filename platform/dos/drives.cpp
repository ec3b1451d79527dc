#include "platform/dos/drives.h"

namespace dos {

int Drives::Index(char letter) {
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' : -1;
}

bool Drives::Mount(char letter, const std::filesystem::path& hostDirectory) {
  const int index = Index(letter);
  if (index < 0) return false;
  drives_[static_cast<size_t>(index)] = {hostDirectory, "\\"};
  return true;
}

bool Drives::Mounted(char letter) const {
  const int index = Index(letter);
  return index >= 0 && drives_[static_cast<size_t>(index)].root.has_value();
}

std::optional<std::filesystem::path> Drives::HostRoot(char letter) const {
  if (!Mounted(letter)) return std::nullopt;
  return drives_[static_cast<size_t>(Index(letter))].root;
}

bool Drives::SetCurrentDrive(char letter) {
  if (!Mounted(letter)) return false;
  current_ = static_cast<char>('A' + Index(letter));
  return true;
}

std::string Drives::CurrentDirectory(char letter) const {
  const int index = Index(letter);
  return index < 0 ? std::string("\\") : drives_[static_cast<size_t>(index)].directory;
}

std::string Drives::CurrentPath() const { return std::string(1, current_) + ":" + CurrentDirectory(current_); }

}  // namespace dos
