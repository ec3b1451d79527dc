/*
 * Carries out DOS handle and path calls with POSIX calls on host files. A handle is an index into
 * the table given to UseHandles, which has to come first: without a table, lookups find nothing
 * and opens are refused. Path calls go through drives_.Locate to reach a host entry; for an open
 * or create, OpenHost then opens it and Install gives it the lowest free slot. Reads, writes and
 * seeks work on the position kept in the OpenFile, so handles that share one move together. The
 * last handle to let go settles the stamp and the archive bit before the descriptor closes.
 */
#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dos {

enum class Device { File, Console, Null };

// One open file or device, shared by the handles that name it.
struct OpenFile {
  // Devices keep fd at -1, so the destructor has nothing to close for them.
  explicit OpenFile(Device kind) : device(kind) {}
  OpenFile(int descriptor, Access mode, char driveLetter, std::filesystem::path realPath)
      : device(Device::File), fd(descriptor), access(mode), drive(driveLetter), real(std::move(realPath)) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }

  // With bufferStart 1000 and bufferLength 500, positions 1000 to 1499 are buffered and 1500 is
  // not. The first test keeps the unsigned subtraction from wrapping when a seek has gone back
  // before the buffer.
  bool Buffered() const { return position >= bufferStart && position - bufferStart < bufferLength; }

  // Reads ahead from the position; false on a host error.
  bool Fill() {
    if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(Files::BufferSize);
    bufferStart = position;
    // Emptied before the read, so that a failed read does not leave old bytes described as if they
    // came from the new start.
    bufferLength = 0;
    ssize_t got = 0;
    // pread takes the offset from position and leaves the descriptor's own offset unused. At the
    // end of the file it gives 0 and the buffer stays empty, which callers take as the end.
    do got = pread(fd, buffer.get(), Files::BufferSize, position);
    while (got < 0 && errno == EINTR);
    if (got < 0) return false;
    bufferLength = static_cast<size_t>(got);
    return true;
  }

  const Device device;
  const int fd = -1;
  const Access access = Access::ReadWrite;
  const char drive = 0;
  const std::filesystem::path real;
  uint32_t position = 0;
  std::unique_ptr<char[]> buffer;
  // File offset of the first byte in buffer; bufferLength 0 means that nothing is buffered.
  uint32_t bufferStart = 0;
  size_t bufferLength = 0;
  // Set by Write and read by Release, which marks the archive bit once at the last close.
  bool written = false;
  // Set by SetStamp and applied again at the last close, since writes in between change the host's
  // modification time.
  std::optional<Stamp> stamp;
  std::string typed;  // console input not yet read
};

namespace {

bool Reads(Access access) { return access != Access::Write; }
bool Writes(Access access) { return access != Access::Read; }

// O_NONBLOCK keeps the open from waiting on a FIFO that has no partner; OpenHost can then see that
// it is no regular file and refuse it.
int HostFlags(Access access) {
  const int mode = access == Access::Read ? O_RDONLY : access == Access::Write ? O_WRONLY : O_RDWR;
  return mode | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
}

// Writes all the bytes at the position, moving it past them.
Result<size_t> PutBytes(OpenFile& file, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = pwrite(file.fd, bytes.data() + done, bytes.size() - done, file.position);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return FromErrno(errno);
    done += static_cast<size_t>(put);
    // Moves with each partial write, so the next pwrite goes on where this one stopped. After an
    // error the position stays behind the bytes that did get written.
    file.position += static_cast<uint32_t>(put);
  }
  return done;
}

// DOS lengths have 32 bits, so a 5 GiB file reports 4294967295 instead of a wrapped, small length.
Result<uint32_t> HostLength(const OpenFile& file) {
  struct stat info {};
  if (fstat(file.fd, &info) != 0) return FromErrno(errno);
  return static_cast<uint32_t>(std::min<int64_t>(info.st_size, UINT32_MAX));
}

// The stamp has to be set before the call, as it is dereferenced here. UTIME_OMIT leaves the
// access time as it was.
DosError ApplyStamp(const OpenFile& file) {
  const timespec times[2] = {{0, UTIME_OMIT}, {FromDosStamp(*file.stamp), 0}};
  return futimens(file.fd, times) == 0 ? DosError::None : FromErrno(errno);
}

}  // namespace

// The three console handles share one OpenFile, and with it the typed input not yet read. Clearing
// the table skips the work Release does at a last close, so files still open in it need CloseAll
// first.
void Files::OpenStandardDevices(HandleTable& handles) {
  auto console = std::make_shared<OpenFile>(Device::Console);
  handles = {};
  handles[handle::StdIn] = handles[handle::StdOut] = handles[handle::StdErr] = console;
  handles[handle::StdAux] = std::make_shared<OpenFile>(Device::Null);
  handles[handle::StdPrn] = std::make_shared<OpenFile>(Device::Null);
}

void Files::Release(std::shared_ptr<OpenFile>& slot) {
  // Moving the pointer out empties the slot, so the count covers this local and the other holders.
  // If a parent and a child both hold the file, the child's close sees 2 and leaves the file
  // alone. At 1 the work below runs while the descriptor is still open; it closes when the local
  // goes out of scope.
  std::shared_ptr<OpenFile> file = std::move(slot);
  if (file.use_count() > 1 || file->device != Device::File) return;
  if (file->stamp) ApplyStamp(*file);
  if (file->written) drives_.MarkArchive(file->drive, file->real);
}

void Files::CloseAll(HandleTable& handles) {
  for (std::shared_ptr<OpenFile>& slot : handles) {
    // Release dereferences the pointer, so empty slots must be passed over.
    if (slot) Release(slot);
  }
}

// Null stands for no table, a number out of range or an empty slot alike; callers turn it into
// InvalidHandle. The pointer is borrowed from the table and must not be kept past a Close.
OpenFile* Files::Get(Handle handle) const {
  if (handles_ == nullptr || handle >= MaxHandles) return nullptr;
  return (*handles_)[handle].get();
}

Result<Handle> Files::Install(std::shared_ptr<OpenFile> file) {
  if (handles_ == nullptr) return DosError::TooManyOpenFiles;
  // The lowest free slot wins: with the standard devices in 0 to 4, the first file opened gets 5.
  // When the table is full, the parameter goes out of scope and closes the descriptor.
  auto free = std::find(handles_->begin(), handles_->end(), nullptr);
  if (free == handles_->end()) return DosError::TooManyOpenFiles;
  *free = std::move(file);
  return static_cast<Handle>(free - handles_->begin());
}

Result<Handle> Files::OpenHost(const Location& location, int flags, Access access) {
  // A missing entry has nothing to resolve, so the path to create is used; otherwise it is the
  // real path, with links already followed.
  const std::filesystem::path& path =
      location.entry.kind == host_files::Kind::Missing ? location.host : location.entry.real;
  const int fd = ::open(path.c_str(), flags | HostFlags(access), 0666);
  if (fd < 0) return FromErrno(errno);
  struct stat info {};
  // Checks the file actually opened, since the path may have changed after Locate looked at it.
  // Directories, FIFOs and devices are refused.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return DosError::AccessDenied;
  }
  return Install(std::make_shared<OpenFile>(fd, access, location.path.drive, path));
}

Result<Handle> Files::Open(std::string_view path, Access access) {
  // An armed fault is reported before the path is looked up, so the disk stays untouched.
  if (const DosError fault = faults_.Next(FileCall::Open).error; fault != DosError::None) return fault;
  const Result<Location> location = drives_.Locate(path);
  if (!location) return location.error();
  switch (location->entry.kind) {
    case host_files::Kind::Missing:
    case host_files::Kind::Blocked: return DosError::FileNotFound;
    case host_files::Kind::Directory: return DosError::AccessDenied;
    case host_files::Kind::File: break;
  }
  if (Writes(access) && host_files::ReadOnly(location->entry)) return DosError::AccessDenied;
  // The real path has its links resolved already, so a link found there now is new, and the open
  // fails instead of following it.
  return OpenHost(*location, O_NOFOLLOW, access);
}

Result<Handle> Files::CreateAt(const Location& location, uint8_t attributes) {
  if ((attributes & (attr::Volume | attr::Directory)) != 0) return DosError::AccessDenied;
  const bool existing = location.entry.kind == host_files::Kind::File;
  // An existing file is emptied in place. For a missing one O_EXCL makes the open fail if a file
  // has appeared since Locate, so that file is not overwritten.
  Result<Handle> handle = OpenHost(location, existing ? O_TRUNC | O_NOFOLLOW : O_CREAT | O_EXCL, Access::ReadWrite);
  if (!handle) return handle;
  // The new file takes the attributes it is created with, and the archive
  // bit; the handle writes even when they make it read-only.
  const Result<Location> created = drives_.Locate(location.path);
  // Looked up again because the first location may still describe a missing entry, while the
  // attributes belong to the file that now exists.
  const DosError error = created ? drives_.SetAttributes(*created, attributes | attr::Archive) : created.error();
  if (error != DosError::None) {
    // Frees the slot so that a failed create takes up no handle; the host file stays.
    Close(*handle);
    return error;
  }
  return handle;
}

Result<Handle> Files::Create(std::string_view path, uint8_t attributes) {
  if (const DosError fault = faults_.Next(FileCall::Open).error; fault != DosError::None) return fault;
  const Result<Location> location = drives_.Locate(path);
  if (!location) return location.error();
  switch (location->entry.kind) {
    case host_files::Kind::Directory:
    case host_files::Kind::Blocked: return DosError::AccessDenied;
    case host_files::Kind::File:
      if (host_files::ReadOnly(location->entry)) return DosError::AccessDenied;
      break;
    case host_files::Kind::Missing: break;
  }
  return CreateAt(*location, attributes);
}

Result<Handle> Files::CreateNew(std::string_view path, uint8_t attributes) {
  if (const DosError fault = faults_.Next(FileCall::Open).error; fault != DosError::None) return fault;
  const Result<Location> location = drives_.Locate(path);
  if (!location) return location.error();
  // Directories and blocked entries count as existing too, since the name is taken.
  if (location->entry.kind != host_files::Kind::Missing) return DosError::FileExists;
  return CreateAt(*location, attributes);
}

Result<size_t> Files::Read(Handle handle, std::span<char> bytes) {
  OpenFile* file = Get(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (file->device == Device::Null) return size_t{0};
  if (file->device == Device::Console) {
    // A new line is asked for only when the last one is used up. If "AB" is typed, a read of 3
    // bytes gets "AB" and the carriage return, and the next read gets the line feed alone.
    if (file->typed.empty()) file->typed = console_.ReadLine() + "\r\n";
    const size_t count = std::min(bytes.size(), file->typed.size());
    std::memcpy(bytes.data(), file->typed.data(), count);
    file->typed.erase(0, count);
    return count;
  }
  if (const DosError fault = faults_.Next(FileCall::Read).error; fault != DosError::None) return fault;
  if (!Reads(file->access)) return DosError::AccessDenied;
  size_t done = 0;
  while (done < bytes.size()) {
    if (!file->Buffered()) {
      // A read of 100000 bytes with 1000 still buffered copies those first, then asks for 99000
      // directly. If the host gives just 80000, the last 19000 go through the buffer.
      if (bytes.size() - done >= BufferSize) {
        // Large reads go straight into the caller's bytes.
        const ssize_t got = pread(file->fd, bytes.data() + done, bytes.size() - done, file->position);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return FromErrno(errno);
        // The end of the file is no error: the count comes back short, or 0.
        if (got == 0) break;
        done += static_cast<size_t>(got);
        file->position += static_cast<uint32_t>(got);
        continue;
      }
      if (!file->Fill()) return FromErrno(errno);
      if (file->bufferLength == 0) break;
    }
    const size_t offset = file->position - file->bufferStart;
    const size_t count = std::min(file->bufferLength - offset, bytes.size() - done);
    std::memcpy(bytes.data() + done, file->buffer.get() + offset, count);
    done += count;
    file->position += static_cast<uint32_t>(count);
  }
  return done;
}

Result<std::string_view> Files::ReadBuffered(Handle handle) {
  OpenFile* file = Get(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (file->device != Device::File) return std::string_view();
  if (const DosError fault = faults_.Next(FileCall::Read).error; fault != DosError::None) return fault;
  if (!Reads(file->access)) return DosError::AccessDenied;
  if (!file->Buffered() && !file->Fill()) return FromErrno(errno);
  const size_t offset = file->position - file->bufferStart;
  // With 32768 bytes buffered from offset 0 and the position at 30000, the view has 2768 bytes.
  // The position then stands at the buffer's end, so the next call refills the memory this view
  // points into.
  const std::string_view bytes(file->buffer.get() + offset, file->bufferLength - offset);
  file->position += static_cast<uint32_t>(bytes.size());
  return bytes;
}

Result<size_t> Files::Write(Handle handle, std::string_view bytes) {
  OpenFile* file = Get(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (file->device == Device::Null) return bytes.size();
  if (file->device == Device::Console) {
    console_.Write(bytes);
    return bytes.size();
  }
  if (!Writes(file->access)) return DosError::AccessDenied;
  // The write may change bytes that were read ahead, so the buffer is dropped and the next read
  // fetches them again.
  file->bufferLength = 0;
  // Set before the write, so one that fails midway still counts as a change.
  file->written = true;
  if (const Injected fault = faults_.Next(FileCall::Write); fault.error != DosError::None) {
    // An injected fault can let part of the data through, as a disk filling up does: with 100
    // bytes and fault.written 30, 30 reach the file and the position moves by 30 before the error
    // is returned.
    const Result<size_t> put = PutBytes(*file, bytes.substr(0, std::min(fault.written, bytes.size())));
    return put ? Result<size_t>(fault.error) : put;
  }
  if (bytes.empty()) {
    struct stat info {};
    if (fstat(file->fd, &info) != 0) return FromErrno(errno);
    const off_t end = file->position;
    int error = 0;
    // With a length of 1000, position 400 cuts the file to 400 bytes, and position 1500 reserves
    // 500 more from offset 1000. An equal position changes nothing.
    if (end < info.st_size) error = ftruncate(file->fd, end) == 0 ? 0 : errno;
    // posix_fallocate returns its error number and does not set errno, so error holds an errno
    // value on both paths.
    if (end > info.st_size) error = posix_fallocate(file->fd, info.st_size, end - info.st_size);
    return error == 0 ? Result<size_t>(size_t{0}) : Result<size_t>(FromErrno(error));
  }
  return PutBytes(*file, bytes);
}

Result<uint32_t> Files::Seek(Handle handle, int32_t offset, SeekFrom from) {
  OpenFile* file = Get(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (file->device != Device::File) return uint32_t{0};
  if (const DosError fault = faults_.Next(FileCall::Seek).error; fault != DosError::None) return fault;
  int64_t base = from == SeekFrom::Start ? 0 : file->position;
  if (from == SeekFrom::End) {
    const Result<uint32_t> length = HostLength(*file);
    if (!length) return length;
    base = *length;
  }
  // Worked out in 64 bits so that neither end wraps: offset -10 from the end of a 1000-byte file
  // gives 990, while -1 from the start is refused and the position stays. A target past the end is
  // allowed and does not grow the file.
  const int64_t target = base + offset;
  if (target < 0 || target > int64_t{UINT32_MAX}) return DosError::InvalidFunction;
  file->position = static_cast<uint32_t>(target);
  return file->position;
}

Result<uint32_t> Files::Length(Handle handle) {
  OpenFile* file = Get(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (file->device != Device::File) return uint32_t{0};
  // Draws on the same injected faults as Seek, so one armed for a seek can be used up here.
  if (const DosError fault = faults_.Next(FileCall::Seek).error; fault != DosError::None) return fault;
  return HostLength(*file);
}

DosError Files::Close(Handle handle) {
  if (Get(handle) == nullptr) return DosError::InvalidHandle;
  Release((*handles_)[handle]);
  return DosError::None;
}

Result<Stamp> Files::GetStamp(Handle handle) {
  OpenFile* file = Get(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (file->device != Device::File) return DosError::InvalidFunction;
  // The stamp that was set wins over the host's time, which later writes may have moved.
  if (file->stamp) return *file->stamp;
  struct stat info {};
  if (fstat(file->fd, &info) != 0) return FromErrno(errno);
  return ToDosStamp(info.st_mtime);
}

DosError Files::SetStamp(Handle handle, Stamp stamp) {
  OpenFile* file = Get(handle);
  if (file == nullptr) return DosError::InvalidHandle;
  if (file->device != Device::File) return DosError::InvalidFunction;
  // Kept even if applying it now fails, so Release tries again at the last close.
  file->stamp = stamp;
  return ApplyStamp(*file);
}

Result<uint8_t> Files::GetAttributes(std::string_view path) {
  const Result<Location> location = drives_.Locate(path);
  if (!location) return location.error();
  const host_files::Kind kind = location->entry.kind;
  // A path without names is the drive's root, which is answered as not found.
  if (location->path.names.empty() || (kind != host_files::Kind::File && kind != host_files::Kind::Directory)) {
    return DosError::FileNotFound;
  }
  return drives_.Attributes(*location);
}

DosError Files::SetAttributes(std::string_view path, uint8_t attributes) {
  const Result<Location> location = drives_.Locate(path);
  if (!location) return location.error();
  return drives_.SetAttributes(*location, attributes);
}

DosError Files::Rename(std::string_view from, std::string_view to, bool replace) {
  const Result<Location> source = drives_.Locate(from);
  if (!source) return source.error();
  const host_files::Kind kind = source->entry.kind;
  if (kind != host_files::Kind::File && kind != host_files::Kind::Directory) return DosError::FileNotFound;
  const Result<DosPath> wanted = drives_.Canonical(to);
  if (!wanted) return wanted.error();
  if (wanted->drive != source->path.drive) return DosError::NotSameDevice;
  if (source->path.names.empty() || wanted->names.empty()) return DosError::AccessDenied;
  const Result<Location> target = drives_.Locate(*wanted);
  if (!target) return target.error();
  std::filesystem::path destination = target->host;
  if (target->entry.kind != host_files::Kind::Missing) {
    // Both names lead to one entry, so this is a change of spelling and needs no replace.
    if (target->entry.real == source->entry.real) {
      // The same entry under another letter case: the name as given.
      destination = target->host.parent_path() / host_files::HostNameOf(wanted->names.back());
    } else if (!replace || target->entry.kind != host_files::Kind::File || host_files::ReadOnly(target->entry)) {
      return DosError::AccessDenied;
    }
  }
  if (destination == source->host) return DosError::None;
  // Uses the path as named, not the resolved one, so renaming a link moves the link and leaves its
  // target in place.
  if (std::rename(source->host.c_str(), destination.c_str()) != 0) {
    const DosError error = FromErrno(errno);
    return error == DosError::GeneralFailure ? DosError::AccessDenied : error;
  }
  // The replaced file's attributes are dealt with before the source's move in; in the other order
  // this call could act on the ones just moved.
  if (target->entry.kind == host_files::Kind::File && target->entry.real != source->entry.real) {
    drives_.MoveAttributes(target->entry.real, {});
  }
  // Behind a link the real file has not moved, so its attributes stay under its own path.
  if (source->host == source->entry.real) drives_.MoveAttributes(source->host, destination);
  return DosError::None;
}

DosError Files::Delete(std::string_view path) {
  const Result<Location> location = drives_.Locate(path);
  if (!location) return location.error();
  switch (location->entry.kind) {
    case host_files::Kind::Missing:
    case host_files::Kind::Blocked: return DosError::FileNotFound;
    case host_files::Kind::Directory: return DosError::AccessDenied;
    case host_files::Kind::File: break;
  }
  if (host_files::ReadOnly(location->entry)) return DosError::AccessDenied;
  // Removes the name itself: for a link, the link goes and the file behind it stays, which is why
  // the attributes are touched only when both paths are the same.
  if (unlink(location->host.c_str()) != 0) return FromErrno(errno);
  if (location->host == location->entry.real) drives_.MoveAttributes(location->host, {});
  return DosError::None;
}

}  // namespace dos
