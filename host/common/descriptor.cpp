#include "host/common/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace host {
namespace {

// Writes all of bytes to fd; the errno of a write that fails, or 0.
int WriteAllOrError(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

}  // namespace

bool WriteAll(int fd, std::string_view bytes) {
  const int error = WriteAllOrError(fd, bytes);
  if (error != 0) errno = error;
  return error == 0;
}

int ReadAll(int fd, size_t size, std::string& buffer) {
  // One byte more than the size, so that the end is read without growing.
  buffer.resize(size + 1);
  size_t length = 0;
  for (;;) {
    if (length == buffer.size()) buffer.resize(buffer.size() * 2);
    const ssize_t got = ::read(fd, buffer.data() + length, buffer.size() - length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) break;
    length += static_cast<size_t>(got);
  }
  buffer.resize(length);
  return 0;
}

int ReadFile(const std::filesystem::path& file, std::string& buffer) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat status {};
  const int error = ::fstat(fd, &status) == 0 ? ReadAll(fd, static_cast<size_t>(status.st_size), buffer) : errno;
  ::close(fd);
  return error;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type ch) {
  if (sync() != 0) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) sputc(traits_type::to_char_type(ch));
  return traits_type::not_eof(ch);
}

// After a failed write nothing more is written; the buffer is emptied all the same.
int DescriptorBuffer::sync() {
  if (error_ == 0) error_ = WriteAllOrError(fd_, {pbase(), static_cast<size_t>(pptr() - pbase())});
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return error_ == 0 ? 0 : -1;
}

}  // namespace host
