// The heap under operator new: first fit over one stretch of memory, each
// block with its size and its predecessor's, free blocks on a list and
// joined with their free neighbours when freed. Pure, for any memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace runtime {

class Heap {
 public:
  // Blocks are 8-byte aligned, with 8 bytes of their own.
  static constexpr size_t Alignment = 8;

  Heap() = default;
  explicit Heap(std::span<std::byte> memory) { Reset(memory); }
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // All of the memory free again; its start is rounded up to the alignment.
  void Reset(std::span<std::byte> memory);
  // Nothing when no free block is large enough.
  void* Allocate(size_t bytes);
  // Null is ignored.
  void Free(void* pointer);

  size_t FreeBytes() const;
  size_t LargestFree() const;

 private:
  struct Block;
  Block* Next(Block* block) const;
  Block* Previous(Block* block) const;
  void Link(Block* block);
  void Unlink(Block* block);
  void SetSize(Block* block, size_t bytes, bool used);

  std::byte* start_ = nullptr;
  std::byte* end_ = nullptr;
  Block* free_ = nullptr;
};

}  // namespace runtime
