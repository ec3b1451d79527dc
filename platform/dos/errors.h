// DOS error codes as interrupt 21h answers them, results that carry one,
// and the error numbers a BASIC program sees for them.
#pragma once

#include <cstdint>
#include <utility>

namespace dos {

enum class DosError : uint16_t {
  None = 0x00,
  InvalidFunction = 0x01,
  FileNotFound = 0x02,
  PathNotFound = 0x03,
  TooManyOpenFiles = 0x04,
  AccessDenied = 0x05,
  InvalidHandle = 0x06,
  InsufficientMemory = 0x08,
  BadFormat = 0x0B,
  InvalidDrive = 0x0F,
  NotSameDevice = 0x11,
  NoMoreFiles = 0x12,
  WriteProtected = 0x13,
  NotReady = 0x15,
  GeneralFailure = 0x1F,
  DiskFull = 0x27,
  FileExists = 0x50,
};

// A value, or the DOS error that stopped the call.
template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // a result holds its value
  Result(DosError error) : error_(error) {}      // or an error other than None

  bool ok() const { return error_ == DosError::None; }
  explicit operator bool() const { return ok(); }
  DosError error() const { return error_; }
  const T& operator*() const { return value_; }
  T& operator*() { return value_; }
  const T* operator->() const { return &value_; }
  T* operator->() { return &value_; }
  T value_or(T fallback) const { return ok() ? value_ : std::move(fallback); }

 private:
  T value_{};
  DosError error_ = DosError::None;
};

// The program's error number: 70 permission denied (also a write-protected
// disk), 71 disk not ready, 75 path/file access error (also a full disk),
// 53 file not found, 76 path not found, 52 bad file number, 58 file already
// exists, 67 too many files, 74 rename across disks.
int FileErrorNumber(DosError error);

// The DOS error for a host errno; defined with the host side of the model's
// drives (host_files.cpp).
DosError FromErrno(int error);

}  // namespace dos
