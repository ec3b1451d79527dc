#include "apps/ide/text_file.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/text_reader.h"

namespace ide {
namespace {

constexpr int TemporaryNames = 1000;
// A save writes the file in chunks gathered in memory taken for it: as
// large as WriteChunk, down to LeastChunk when memory is short, and only
// with SpareBytes more free beside it for the rest of the save and the
// message of one that fails.
constexpr size_t WriteChunk = 32 * 1024;
constexpr size_t LeastChunk = 1024;
constexpr size_t SpareBytes = 4 * 1024;

std::unique_ptr<char[]> TryTake(size_t bytes) { return std::unique_ptr<char[]>(new (std::nothrow) char[bytes]); }

struct ChunkMemory {
  std::unique_ptr<char[]> data;
  size_t bytes = 0;
};

// Empty when not even the least chunk is free.
ChunkMemory TakeChunkMemory() {
  for (size_t bytes = WriteChunk; bytes >= LeastChunk; bytes /= 2) {
    std::unique_ptr<char[]> data = TryTake(bytes);
    if (data && TryTake(SpareBytes)) return {std::move(data), bytes};
  }
  return {};
}

// A load asks for memory before it takes it, so that a file too large for
// the memory free is refused before the memory runs out: a block is taken
// and given back, for the lines' text LoadStep bytes at a time and for each
// growth of the list of lines, with LoadLeaves more free beside it for the
// read-ahead, a line read across two reads, and the editing that follows.
constexpr size_t LoadStep = 16 * 1024;
constexpr size_t LoadLeaves = 32 * 1024;
// What the heap adds to a block it gives: its header and the rounding.
constexpr size_t BlockCost = 16;
constexpr size_t FirstLines = 256;

// Whether bytes can be taken with LoadLeaves more still free.
bool Leaves(size_t bytes) { return TryTake(bytes + LoadLeaves) != nullptr; }

class LoadMemory {
 public:
  // Room in the list for one more line, grown to twice its capacity when full.
  bool ForOneMore(std::vector<Line>& lines) {
    if (lines.size() < lines.capacity()) return true;
    const size_t capacity = std::max(lines.capacity() * 2, FirstLines);
    if (!Leaves(capacity * sizeof(Line) + BlockCost)) return false;
    lines.reserve(capacity);
    left_ = 0;  // the list may lie where the last step was asked for
    return true;
  }

  // Room for a line's text, which a short line keeps in place.
  bool ForText(size_t bytes) {
    const size_t taken = bytes <= inPlace_ ? 0 : bytes + 1 + BlockCost;
    if (taken > left_) {
      left_ = std::max(taken, LoadStep);
      if (!Leaves(left_)) return false;
    }
    left_ -= taken;
    return true;
  }

 private:
  const size_t inPlace_ = std::string().capacity();
  size_t left_ = 0;
};

// A file of a name no other file has, in the directory of the path given.
dos::Result<std::pair<dos::Handle, std::string>> CreateTemporary(dos::Files& files, std::string_view path,
                                                                 uint8_t attributes) {
  const size_t slash = path.find_last_of("\\:");
  const std::string directory(path.substr(0, slash == std::string_view::npos ? 0 : slash + 1));
  for (int number = 0; number < TemporaryNames; ++number) {
    const std::string digits = std::to_string(number);
    const std::string temporary = directory + "PB" + std::string(5 - digits.size(), '0') + digits + ".$$$";
    const dos::Result<dos::Handle> handle = files.CreateNew(temporary, attributes);
    if (handle) return std::pair{*handle, temporary};
    if (handle.error() != dos::DosError::FileExists) return handle.error();
  }
  return dos::DosError::AccessDenied;
}

dos::DosError WriteAll(dos::Files& files, dos::Handle handle, std::string_view bytes) {
  const dos::Result<size_t> written = files.Write(handle, bytes);
  if (!written) return written.error();
  // DOS reports a full disk as a short count rather than an error, so the count must be compared.
  return *written == bytes.size() ? dos::DosError::None : dos::DosError::DiskFull;
}

// Bytes gathered in the chunk and written when it is full; bytes larger
// than the chunk go out as they are.
class ChunkWriter {
 public:
  ChunkWriter(dos::Files& files, dos::Handle handle, ChunkMemory& memory)
      : files_(files), handle_(handle), chunk_(memory.data.get()), size_(memory.bytes) {}

  dos::DosError Add(std::string_view bytes) {
    if (used_ + bytes.size() > size_) {
      if (const dos::DosError error = Flush(); error != dos::DosError::None) return error;
      if (bytes.size() > size_) return WriteAll(files_, handle_, bytes);
    }
    bytes.copy(chunk_ + used_, bytes.size());
    used_ += bytes.size();
    return dos::DosError::None;
  }

  dos::DosError Flush() {
    if (used_ == 0) return dos::DosError::None;
    const dos::DosError error = WriteAll(files_, handle_, {chunk_, used_});
    used_ = 0;
    return error;
  }

 private:
  dos::Files& files_;
  dos::Handle handle_;
  char* chunk_;
  size_t size_, used_ = 0;
};

dos::DosError WriteLines(dos::Files& files, dos::Handle handle, const TextBuffer& text, ChunkMemory& memory) {
  ChunkWriter writer(files, handle, memory);
  const size_t last = text.lineCount() - 1;
  for (size_t number = 0; number <= last; ++number) {
    const Line& line = text.line(number);
    // Each line as it ends: the end line, and the last line of a file without a final break, have none;
    // after the end line, the Ctrl-Z the file had.
    for (std::string_view bytes : {std::string_view(line.text), LineEndBytes(line.end)}) {
      if (const dos::DosError error = writer.Add(bytes); error != dos::DosError::None) return error;
    }
  }
  if (text.ctrlZ()) {
    if (const dos::DosError error = writer.Add("\x1A"); error != dos::DosError::None) return error;
  }
  return writer.Flush();
}

}  // namespace

dos::Result<TextBuffer> ReadTextFile(dos::Files& files, std::string_view path) {
  if (!Leaves(0)) return dos::DosError::InsufficientMemory;
  const dos::Result<dos::Handle> handle = files.Open(path, dos::Access::Read);
  if (!handle) return handle.error();
  dos::TextReader reader(files, *handle);
  LoadMemory memory;
  std::vector<Line> lines;
  bool fits = true;
  for (std::string_view text; fits && reader.ReadLine(text);) {
    fits = memory.ForOneMore(lines) && memory.ForText(text.size());
    if (fits) lines.push_back({std::string(text), reader.lineEnd()});
  }
  const dos::DosError error = reader.error();
  files.Close(*handle);
  if (error != dos::DosError::None) return error;
  // The text ends in the end line, which may take one more place.
  if (!fits || !memory.ForOneMore(lines)) return dos::DosError::InsufficientMemory;
  return TextBuffer(std::move(lines), reader.endedAtCtrlZ());
}

dos::DosError WriteTextFile(dos::Files& files, std::string_view path, TextBuffer& text) {
  ChunkMemory memory = TakeChunkMemory();
  if (memory.bytes == 0) return dos::DosError::InsufficientMemory;
  const dos::Result<uint8_t> old = files.GetAttributes(path);
  const uint8_t kept = old ? static_cast<uint8_t>(*old & (dos::attr::Hidden | dos::attr::System)) : 0;
  const auto temporary = CreateTemporary(files, path, kept);
  if (!temporary) return temporary.error();
  const auto& [handle, name] = *temporary;
  dos::DosError error = WriteLines(files, handle, text, memory);
  const dos::DosError closed = files.Close(handle);
  if (error == dos::DosError::None) error = closed;
  if (error == dos::DosError::None) error = files.Rename(name, path, true);
  if (error != dos::DosError::None) {
    files.Delete(name);
    return error;
  }
  text.MarkSaved();
  return dos::DosError::None;
}

}  // namespace ide
