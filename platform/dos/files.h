// Files through DOS handles: open, create, read (buffered), write, seek,
// length, close, date and time, and the path operations on files:
// attributes, rename and delete. Handles 0-4 are the standard devices.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/dos/console.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/faults.h"
#include "platform/dos/host_files.h"
#include "platform/dos/records.h"

namespace dos {

// A process's handles; a child gets copies that share the open files and
// their positions, as DOS's inheritance does.
struct OpenFile;
using HandleTable = std::array<std::shared_ptr<OpenFile>, MaxHandles>;

class Files {
 public:
  // Bytes a handle reads ahead.
  static constexpr size_t BufferSize = 32 * 1024;

  Files(Drives& drives, Console& console) : drives_(drives), console_(console) {}
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The running process's handles.
  void UseHandles(HandleTable& handles) { handles_ = &handles; }
  // 0-2 the console, 3 AUX and 4 PRN (which take and give nothing).
  void OpenStandardDevices(HandleTable& handles);
  // What a process leaves open when it ends.
  void CloseAll(HandleTable& handles);

  Result<Handle> Open(std::string_view path, Access access);         // 3Dh
  Result<Handle> Create(std::string_view path, uint8_t attributes);  // 3Ch: empties an existing file
  Result<Handle> CreateNew(std::string_view path, uint8_t attributes);  // 5Bh: FileExists when it is there
  Result<size_t> Read(Handle handle, std::span<char> bytes);         // 3Fh
  // The bytes read ahead from the position on (reading more when there are
  // none), the position moved past them; empty at the end of the file. The
  // view holds until the next call on the handle.
  Result<std::string_view> ReadBuffered(Handle handle);
  // 40h. Writing no bytes makes the file end at the position, extending it
  // with room reserved on the disk. A full disk is DiskFull.
  Result<size_t> Write(Handle handle, std::string_view bytes);
  Result<uint32_t> Seek(Handle handle, int32_t offset, SeekFrom from);  // 42h
  Result<uint32_t> Length(Handle handle);
  DosError Close(Handle handle);  // 3Eh
  Result<Stamp> GetStamp(Handle handle);            // 5700h
  DosError SetStamp(Handle handle, Stamp stamp);    // 5701h: it stays through later writes and the close

  Result<uint8_t> GetAttributes(std::string_view path);               // 4300h
  DosError SetAttributes(std::string_view path, uint8_t attributes);  // 4301h
  // 56h, also to another directory of the drive. DOS refuses an existing
  // destination; with replace it is replaced at once, so a save through a
  // temporary file never leaves the file missing.
  DosError Rename(std::string_view from, std::string_view to, bool replace = false);
  DosError Delete(std::string_view path);  // 41h

  // The test hook: calls fail only as a test arms it.
  FaultInjection& faults() { return faults_; }

 private:
  Result<Handle> Install(std::shared_ptr<OpenFile> file);
  OpenFile* Get(Handle handle) const;
  Result<Handle> OpenHost(const Location& location, int flags, Access access);
  Result<Handle> CreateAt(const Location& location, uint8_t attributes);
  void Release(std::shared_ptr<OpenFile>& slot);

  Drives& drives_;
  Console& console_;
  HandleTable* handles_ = nullptr;
  FaultInjection faults_;
};

}  // namespace dos
