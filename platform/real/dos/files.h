// Files through the handles of the real DOS (interrupt 21h): open, create,
// read, read-ahead, write, seek, length, close, date and time, and the path
// operations on files: attributes, rename and delete. Data passes through
// the kernel's transfer buffer in conventional memory.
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

// Each call as the model's (platform/dos/files.h); where the real PC
// departs, it says so here.
class Files {
 public:
  static constexpr size_t BufferSize = 16 * 1024;

  Files() = default;
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  Result<Handle> Open(std::string_view path, Access access);
  Result<Handle> Create(std::string_view path, uint8_t attributes);
  Result<Handle> CreateNew(std::string_view path, uint8_t attributes);
  Result<size_t> Read(Handle handle, std::span<char> bytes);
  // Reads ahead at every call, as many bytes as BufferSize.
  Result<std::string_view> ReadBuffered(Handle handle);
  Result<size_t> Write(Handle handle, std::string_view bytes);
  Result<uint32_t> Seek(Handle handle, int32_t offset, SeekFrom from);
  Result<uint32_t> Length(Handle handle);
  DosError Close(Handle handle);
  Result<Stamp> GetStamp(Handle handle);
  DosError SetStamp(Handle handle, Stamp stamp);

  Result<uint8_t> GetAttributes(std::string_view path);
  DosError SetAttributes(std::string_view path, uint8_t attributes);
  // DOS refuses an existing destination: with replace, a file there (not
  // read-only) is renamed aside first and deleted once the rename is done,
  // or put back when it fails.
  DosError Rename(std::string_view from, std::string_view to, bool replace = false);
  DosError Delete(std::string_view path);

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
