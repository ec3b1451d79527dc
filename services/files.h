// File and directory services: the running program's path, the current
// drive and directory, whether a drive answers and a directory exists,
// finding a file and its date and time, a file's stamp through its handle,
// and taking a path apart. Thin wrappers over DOS that answer a flag (-1
// true, 0 false), a new string or a code, never an error of their own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "services/strings.h"

namespace services {

// SplitPath's codes. SplitTooLong, for a path over 65 characters, is ours.
enum SplitCode : int { SplitDone = 0, SplitBadDrive = 1, SplitTooLong = 2, SplitEmpty = 4, SplitNoSpace = 5 };

class Files {
 public:
  static constexpr size_t MaxPath = 65;

  Files(dos::Dos& dos, StringSpace& strings) : dos_(dos), strings_(strings) {}

  // The full path and name of the running program, from its environment.
  std::string ProgramPath();
  // "C:": the current drive.
  std::string CurDrive();
  // The current directory of the drive the first character names, with a
  // leading and a trailing "\" ("\" at the root); empty for an invalid
  // drive or an empty string.
  std::string CurDir(std::string_view drive);
  // -1 when DOS can report the drive's free space.
  int DriveReady(std::string_view drive);
  // -1 when the directory exists; every drive's current directory stays.
  int DirExists(std::string_view path);
  // -1 when an entry matches (read-only, hidden, system, directory and
  // archive entries); the entry is then read by FoundDate and FoundTime,
  // until the next search.
  int FindFirst(std::string_view pattern);
  uint16_t FoundDate() const;
  uint16_t FoundTime() const;
  // The date and time of an open file: read them, or set them when the low
  // byte of set is not 0. The standard devices (0-4) are left alone.
  void FileStamp(int handle, uint16_t& date, uint16_t& time, int set);
  // Drive ("C:" as written), directory (up to the last "\") and name; the
  // three outputs are always replaced.
  int SplitPath(std::string_view path, std::string& drive, std::string& dir, std::string& name);

 private:
  dos::Dos& dos_;
  StringSpace& strings_;
  const dos::DiskTransferArea* found_ = nullptr;  // the area of the last successful FindFirst
};

}  // namespace services
