#include "apps/ide/text_file.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/dos/text_reader.h"

namespace ide {
namespace {

constexpr int TemporaryNames = 1000;
constexpr size_t WriteChunk = 32 * 1024;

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
  return *written == bytes.size() ? dos::DosError::None : dos::DosError::DiskFull;
}

dos::DosError WriteLines(dos::Files& files, dos::Handle handle, const TextBuffer& text) {
  std::string chunk;
  chunk.reserve(WriteChunk);
  const size_t last = text.lineCount() - 1;
  for (size_t number = 0; number <= last; ++number) {
    const Line& line = text.line(number);
    // Each line as it ends: the end line, and the last line of a file without a final break, have none;
    // after the end line, the Ctrl-Z the file had.
    chunk += line.text;
    chunk += LineEndBytes(line.end);
    if (number == last && text.ctrlZ()) chunk += '\x1A';
    if (chunk.size() >= WriteChunk || number == last) {
      if (const dos::DosError error = WriteAll(files, handle, chunk); error != dos::DosError::None) return error;
      chunk.clear();
    }
  }
  return dos::DosError::None;
}

}  // namespace

dos::Result<TextBuffer> ReadTextFile(dos::Files& files, std::string_view path) {
  const dos::Result<dos::Handle> handle = files.Open(path, dos::Access::Read);
  if (!handle) return handle.error();
  dos::TextReader reader(files, *handle);
  std::vector<Line> lines;
  std::string text;
  while (reader.ReadLine(text)) lines.push_back({text, reader.lineEnd()});
  const dos::DosError error = reader.error();
  files.Close(*handle);
  if (error != dos::DosError::None) return error;
  return TextBuffer(std::move(lines), reader.endedAtCtrlZ());
}

dos::DosError WriteTextFile(dos::Files& files, std::string_view path, TextBuffer& text) {
  const dos::Result<uint8_t> old = files.GetAttributes(path);
  const uint8_t kept = old ? static_cast<uint8_t>(*old & (dos::attr::Hidden | dos::attr::System)) : 0;
  const auto temporary = CreateTemporary(files, path, kept);
  if (!temporary) return temporary.error();
  const auto& [handle, name] = *temporary;
  dos::DosError error = WriteLines(files, handle, text);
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
