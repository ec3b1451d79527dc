/*
 * Carries out file operations through DOS handles. Paths and data both travel through the one
 * transfer buffer, so what a call leaves there must be copied out before the next call that fills
 * it. Large reads and writes are split into pieces that fit the buffer. Read-ahead memory belongs
 * to a handle from its first ReadBuffered until Close. Rename with replace is built from the plain
 * rename, the attribute calls and UnusedName.
 */
#include "platform/dos/files.h"

#include <algorithm>
#include <cstring>

#include "platform/real/dos/calls.h"

namespace dos {
namespace {

using calls::Dos;
using calls::ErrorOf;
using calls::WithPath;
using calls::WithPaths;

// DOS appends the name it makes to the directory's path, in the buffer.
constexpr size_t MadeNameBytes = 13;

// For calls that answer with a handle in AX: the carry has to be tested first, as AX is an error
// code when it is set.
Result<Handle> HandleOf(const real::Registers& answer) {
  if (const DosError error = ErrorOf(answer); error != DosError::None) return error;
  return Handle{answer.ax};
}

}  // namespace

Result<Handle> Files::Open(std::string_view path, Access access) {
  // The function number goes in AH and the access mode in AL.
  return HandleOf(Dos(WithPath({.ax = real::Word(0x3D, static_cast<uint8_t>(access))}, path)));
}

Result<Handle> Files::Create(std::string_view path, uint8_t attributes) {
  // 3Ch empties a file that already exists, where 5Bh in CreateNew fails instead.
  return HandleOf(Dos(WithPath({.ax = 0x3C00, .cx = attributes}, path)));
}

Result<Handle> Files::CreateNew(std::string_view path, uint8_t attributes) {
  return HandleOf(Dos(WithPath({.ax = 0x5B00, .cx = attributes}, path)));
}

// A transfer buffer's worth at a time, until DOS gives fewer bytes than asked.
Result<size_t> Files::Read(Handle handle, std::span<char> bytes) {
  const real::TransferBuffer buffer = real::Transfer();
  size_t done = 0;
  while (done < bytes.size()) {
    const auto asked = static_cast<uint16_t>(std::min(bytes.size() - done, buffer.size));
    const real::Registers answer = Dos({.ax = 0x3F00, .bx = handle, .cx = asked, .dx = 0, .ds = buffer.segment});
    // An error after earlier pieces gives up the count, though their bytes are already in the
    // caller's span and the file position has moved past them.
    if (const DosError error = ErrorOf(answer); error != DosError::None) return error;
    std::memcpy(bytes.data() + done, buffer.data, answer.ax);
    done += answer.ax;
    // With 100 bytes left and 512 asked, DOS answers 100 and the loop ends without a further call.
    // At the end of the file the first answer is 0, and so is the result.
    if (answer.ax < asked) break;
  }
  return done;
}

char* Files::AheadFor(Handle handle) {
  const auto it = std::find_if(ahead_.begin(), ahead_.end(), [handle](const ReadAhead& a) { return a.handle == handle; });
  if (it != ahead_.end()) return it->bytes.get();
  // The vector may move its entries as it grows, but each array stays where it is on the heap, so
  // views handed out for other handles remain good.
  return ahead_.emplace_back(ReadAhead{handle, std::make_unique<char[]>(BufferSize)}).bytes.get();
}

Result<std::string_view> Files::ReadBuffered(Handle handle) {
  char* const bytes = AheadFor(handle);
  const Result<size_t> got = Read(handle, {bytes, BufferSize});
  if (!got) return got.error();
  // The view points into the handle's own array: the next ReadBuffered on that handle overwrites
  // it, and Close frees it. An empty view means the end of the file.
  return std::string_view(bytes, *got);
}

// A transfer buffer's worth at a time; DOS writing fewer bytes than asked
// is a full disk. No bytes at all is one call, which sets the file's end.
Result<size_t> Files::Write(Handle handle, std::string_view bytes) {
  const real::TransferBuffer buffer = real::Transfer();
  size_t done = 0;
  do {
    const auto asked = static_cast<uint16_t>(std::min(bytes.size() - done, buffer.size));
    std::memcpy(buffer.data, bytes.data() + done, asked);
    const real::Registers answer = Dos({.ax = 0x4000, .bx = handle, .cx = asked, .dx = 0, .ds = buffer.segment});
    if (const DosError error = ErrorOf(answer); error != DosError::None) return error;
    done += answer.ax;
    // The bytes that did fit stay in the file; the caller gets the error, not their count.
    if (answer.ax < asked) return DosError::DiskFull;
  } while (done < bytes.size());
  return done;
}

Result<uint32_t> Files::Seek(Handle handle, int32_t offset, SeekFrom from) {
  // Going through unsigned keeps the two's complement bits: -1 becomes FFFFFFFFh, so CX and DX are
  // both FFFFh. DOS answers the new position from the file's start, high word in DX.
  const auto distance = static_cast<uint32_t>(offset);
  const real::Registers answer = Dos({.ax = real::Word(0x42, static_cast<uint8_t>(from)), .bx = handle,
                                      .cx = static_cast<uint16_t>(distance >> 16), .dx = static_cast<uint16_t>(distance)});
  if (const DosError error = ErrorOf(answer); error != DosError::None) return error;
  return uint32_t{answer.dx} << 16 | answer.ax;
}

// Where the end lies, the position kept.
Result<uint32_t> Files::Length(Handle handle) {
  const Result<uint32_t> position = Seek(handle, 0, SeekFrom::Current);
  if (!position) return position;
  const Result<uint32_t> end = Seek(handle, 0, SeekFrom::End);
  // The end must be taken before this seek back. A position of 2 GB or more turns negative in the
  // cast, but Seek sends the same 32 bits on.
  Seek(handle, static_cast<int32_t>(*position), SeekFrom::Start);
  return end;
}

DosError Files::Close(Handle handle) {
  // The read-ahead goes first and whatever DOS answers, so views from ReadBuffered end here even
  // when the close fails.
  std::erase_if(ahead_, [handle](const ReadAhead& a) { return a.handle == handle; });
  return ErrorOf(Dos({.ax = 0x3E00, .bx = handle}));
}

Result<Stamp> Files::GetStamp(Handle handle) {
  const real::Registers answer = Dos({.ax = 0x5700, .bx = handle});
  if (const DosError error = ErrorOf(answer); error != DosError::None) return error;
  return Stamp{answer.dx, answer.cx};
}

DosError Files::SetStamp(Handle handle, Stamp stamp) {
  return ErrorOf(Dos({.ax = 0x5701, .bx = handle, .cx = stamp.time, .dx = stamp.date}));
}

Result<uint8_t> Files::GetAttributes(std::string_view path) {
  const real::Registers answer = Dos(WithPath({.ax = 0x4300}, path));
  if (const DosError error = ErrorOf(answer); error != DosError::None) return error;
  return real::Low(answer.cx);
}

DosError Files::SetAttributes(std::string_view path, uint8_t attributes) {
  return ErrorOf(Dos(WithPath({.ax = 0x4301, .cx = attributes}, path)));
}

DosError Files::Delete(std::string_view path) { return ErrorOf(Dos(WithPath({.ax = 0x4100}, path))); }

Result<std::string> Files::UnusedName(std::string_view path) {
  const size_t end = path.find_last_of("\\:");
  const std::string directory = end == std::string_view::npos ? ".\\" : std::string(path.substr(0, end + 1));
  const real::Registers registers = WithPath({.ax = 0x5A00, .cx = 0}, directory);
  // Clears the bytes behind the path's NUL, where DOS will append the name, so that old buffer
  // contents can't run on into it. It has to follow WithPath, which fills the buffer.
  std::memset(real::Transfer().data + directory.size() + 1, 0, MadeNameBytes);
  const Result<Handle> made = HandleOf(Dos(registers));
  if (!made) return made.error();
  const auto* text = reinterpret_cast<const char*>(real::Transfer().data);
  // The name is copied out before Delete, which puts its own path in the same buffer.
  std::string name(text, calls::LengthUpTo(text, real::TransferBytes));
  Close(*made);
  // 5Ah leaves the new file open, so it is closed before it is deleted.
  if (const DosError error = Delete(name); error != DosError::None) return error;
  return name;
}

DosError Files::Rename(std::string_view from, std::string_view to, bool replace) {
  const DosError error = ErrorOf(Dos(WithPaths({.ax = 0x5600}, from, to)));
  // The plain rename is tried first, so a free destination costs one call.
  if (error == DosError::None || !replace) return error;
  const Result<uint8_t> existing = GetAttributes(to);
  // A destination that is missing or protected can't explain or cure the failure by being moved,
  // so the first error stands and nothing has been touched.
  if (!existing || (*existing & (attr::ReadOnly | attr::Volume | attr::Directory)) != 0) return error;
  const Result<std::string> aside = UnusedName(to);
  if (!aside) return aside.error();
  // The inner renames leave replace at false, so they go one level deep at most. If this one
  // fails, both files still have their names.
  if (const DosError moved = Rename(to, *aside); moved != DosError::None) return moved;
  if (const DosError renamed = Rename(from, to); renamed != DosError::None) {
    // Puts the old file back under its name; the caller gets the error of the failed rename,
    // whatever this one answers.
    Rename(*aside, to);
    return renamed;
  }
  // The new file is in place: an old one that will not go is left aside.
  SetAttributes(*aside, 0);
  // The attributes were cleared just before so that they don't hinder the delete.
  Delete(*aside);
  return DosError::None;
}

}  // namespace dos
