// A file descriptor of this machine: every byte written, past interrupted
// and partial writes, directly or through a stream buffer, and every byte
// read.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <streambuf>
#include <string>
#include <string_view>

namespace host {

// Writes all of bytes to fd; false once a write fails, errno saying why.
bool WriteAll(int fd, std::string_view bytes);
// Reads what is left of fd into buffer, which holds size bytes at first
// (the file's size, say); an errno, or 0.
int ReadAll(int fd, size_t size, std::string& buffer);
// Reads the whole file of this machine into buffer; an errno, or 0.
int ReadFile(const std::filesystem::path& file, std::string& buffer);

// An output stream buffer over a file descriptor that keeps the first
// write error; what is buffered is written at sync and at the end.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int fd) : fd_(fd) { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
  ~DescriptorBuffer() override { sync(); }

  // The errno of the first write that failed, or 0.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  int fd_;
  int error_ = 0;
  std::array<char, 64 * 1024> buffer_;
};

}  // namespace host
