// Files through the handles of the real DOS (interrupt 21h): open, create,
// read, read-ahead, write, seek, length, close, date and time, and the path
// operations on files: attributes, rename and delete. Data passes through the kernel's transfer buffer
// in conventional memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos/errors.h"
#include "platform/dos/records.h"

namespace dos {

class Files {
 public:
  // Bytes a handle reads ahead.
  static constexpr size_t BufferSize = 16 * 1024;

  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  Result<Handle> Open(std::string_view path, Access access);         // 3Dh
  Result<Handle> Create(std::string_view path, uint8_t attributes);  // 3Ch: empties an existing file
  Result<Handle> CreateNew(std::string_view path, uint8_t attributes);  // 5Bh: FileExists when it is there
  Result<size_t> Read(Handle handle, std::span<char> bytes);         // 3Fh
  // The bytes read from the position on, as many as BufferSize, the
  // position moved past them; empty at the end of the file. The view holds
  // until the next call on the handle.
  Result<std::string_view> ReadBuffered(Handle handle);
  // 40h. Writing no bytes makes the file end at the position.
  Result<size_t> Write(Handle handle, std::string_view bytes);
  Result<uint32_t> Seek(Handle handle, int32_t offset, SeekFrom from);  // 42h
  Result<uint32_t> Length(Handle handle);
  DosError Close(Handle handle);  // 3Eh
  Result<Stamp> GetStamp(Handle handle);          // 5700h
  DosError SetStamp(Handle handle, Stamp stamp);  // 5701h

  Result<uint8_t> GetAttributes(std::string_view path);               // 4300h
  DosError SetAttributes(std::string_view path, uint8_t attributes);  // 4301h
  // 56h, also to another directory of the drive. DOS refuses an existing
  // destination; with replace, a file there (not read-only) is renamed
  // aside first and deleted once the rename is done, or put back when it
  // fails, so that a save through a temporary file never loses the file.
  DosError Rename(std::string_view from, std::string_view to, bool replace = false);
  DosError Delete(std::string_view path);  // 41h

 private:
  struct ReadAhead {
    Handle handle;
    std::unique_ptr<char[]> bytes;
  };
  char* AheadFor(Handle handle);
  // A name no entry of the path's directory has (5Ah makes the file, which is deleted again).
  Result<std::string> UnusedName(std::string_view path);

  std::vector<ReadAhead> ahead_;  // one for each handle read ahead, until its close
};

}  // namespace dos
