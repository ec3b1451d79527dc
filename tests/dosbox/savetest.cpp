// SAVETEST: PB's save (apps/ide's WriteTextFile) over the real PC when the
// heap runs short, one line per check, on WORK\APP.BAS of the current drive.
// Each check uses up the heap but for one free block of a size, saves an
// edit of the file, gives the heap back, and looks at the file and the text.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "apps/ide/text_file.h"
#include "host/dos/program.h"
#include "host/dos/runtime.h"

namespace {

constexpr std::string_view App = "WORK\\APP.BAS";

// The heap's memory taken, but for one free block of `left` bytes, until
// it goes out of scope; the blocks are chained through their first bytes.
class HeapUsedUp {
 public:
  explicit HeapUsedUp(size_t left) {
    runtime::Heap& heap = runtime::TheHeap();
    void* hole = left == 0 ? nullptr : heap.Allocate(left);
    for (size_t bytes = 1 << 20; bytes >= sizeof(void*); bytes /= 2) {
      while (void* block = heap.Allocate(bytes)) {
        *static_cast<void**>(block) = taken_;
        taken_ = block;
      }
    }
    heap.Free(hole);
  }
  HeapUsedUp(const HeapUsedUp&) = delete;
  HeapUsedUp& operator=(const HeapUsedUp&) = delete;
  ~HeapUsedUp() {
    while (taken_ != nullptr) {
      void* next = *static_cast<void**>(taken_);
      runtime::TheHeap().Free(taken_);
      taken_ = next;
    }
  }

 private:
  void* taken_ = nullptr;
};

std::string Contents(dos::Files& files, std::string_view path) {
  const dos::Result<dos::Handle> handle = files.Open(path, dos::Access::Read);
  if (!handle) return "(none)";
  std::string bytes(64 * 1024, '\0');
  const dos::Result<size_t> read = files.Read(*handle, bytes);
  files.Close(*handle);
  bytes.resize(read ? *read : 0);
  return bytes;
}

struct Check {
  std::string_view name;
  std::optional<size_t> left;  // the heap's one free block while the save runs; none: the heap as it is
  bool saves;
};

constexpr Check Checks[] = {
    {"with no memory free a save answers out of memory and keeps the file and the text", 0, false},
    {"with less free than the least chunk and its spare likewise", 4 * 1024, false},
    {"with a little free a save writes in small chunks", 12 * 1024, true},
    {"with the heap free a save writes the file", std::nullopt, true},
};

dos::DosError Save(dos::Files& files, ide::TextBuffer& text, std::optional<size_t> left) {
  std::optional<HeapUsedUp> used;
  if (left) used.emplace(*left);
  return ide::WriteTextFile(files, App, text);
}

bool Passes(dos::Files& files, const Check& check) {
  const std::string old = Contents(files, App);
  dos::Result<ide::TextBuffer> read = ide::ReadTextFile(files, App);
  if (!read) return false;
  ide::TextBuffer& text = *read;
  text.Insert({0, 0}, "' saved ");
  const dos::DosError error = Save(files, text, check.left);
  if (!check.saves) return error == dos::DosError::InsufficientMemory && text.modified() && Contents(files, App) == old;
  return error == dos::DosError::None && !text.modified() && Contents(files, App) == "' saved " + old;
}

}  // namespace

int DosMain() {
  dos::Files files;
  for (const Check& check : Checks) {
    const std::string line = std::string(check.name) + (Passes(files, check) ? ": ok\r\n" : ": FAILED\r\n");
    files.Write(dos::handle::StdOut, line);
  }
  return 0;
}
