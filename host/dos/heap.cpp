#include "host/dos/heap.h"

#include <algorithm>

namespace runtime {

// In memory: the header, then the caller's bytes; a free block's first
// bytes link it into the free list.
struct Heap::Block {
  uint32_t size;      // the whole block's bytes; bit 0: in use
  uint32_t previous;  // the size of the block before it, 0 for the first
  Block* nextFree;
  Block* previousFree;

  size_t bytes() const { return size & ~uint32_t{1}; }
  bool used() const { return (size & 1) != 0; }
};

namespace {

constexpr size_t HeaderBytes = 8;
constexpr size_t LeastBlock = (sizeof(void*) * 2 + HeaderBytes + Heap::Alignment - 1) / Heap::Alignment * Heap::Alignment;

size_t RoundUp(size_t bytes) { return (bytes + Heap::Alignment - 1) / Heap::Alignment * Heap::Alignment; }

}  // namespace

void Heap::Reset(std::span<std::byte> memory) {
  const auto address = reinterpret_cast<uintptr_t>(memory.data());
  const size_t skipped = RoundUp(address) - address;
  free_ = nullptr;
  start_ = end_ = memory.data() + std::min(skipped, memory.size());
  const size_t bytes = (memory.size() - std::min(skipped, memory.size())) / Alignment * Alignment;
  if (bytes < LeastBlock) return;
  end_ = start_ + bytes;
  auto* block = reinterpret_cast<Block*>(start_);
  block->previous = 0;
  SetSize(block, bytes, false);
  Link(block);
}

Heap::Block* Heap::Next(Block* block) const {
  std::byte* next = reinterpret_cast<std::byte*>(block) + block->bytes();
  return next < end_ ? reinterpret_cast<Block*>(next) : nullptr;
}

Heap::Block* Heap::Previous(Block* block) const {
  if (block->previous == 0) return nullptr;
  return reinterpret_cast<Block*>(reinterpret_cast<std::byte*>(block) - block->previous);
}

void Heap::Link(Block* block) {
  block->previousFree = nullptr;
  block->nextFree = free_;
  if (free_ != nullptr) free_->previousFree = block;
  free_ = block;
}

void Heap::Unlink(Block* block) {
  if (block->previousFree != nullptr) {
    block->previousFree->nextFree = block->nextFree;
  } else {
    free_ = block->nextFree;
  }
  if (block->nextFree != nullptr) block->nextFree->previousFree = block->previousFree;
}

// The size, and the next block's note of it.
void Heap::SetSize(Block* block, size_t bytes, bool used) {
  block->size = static_cast<uint32_t>(bytes | (used ? 1 : 0));
  if (Block* next = Next(block)) next->previous = static_cast<uint32_t>(bytes);
}

void* Heap::Allocate(size_t bytes) {
  if (bytes > static_cast<size_t>(end_ - start_)) return nullptr;
  const size_t needed = std::max(RoundUp(bytes) + HeaderBytes, LeastBlock);
  for (Block* block = free_; block != nullptr; block = block->nextFree) {
    const size_t size = block->bytes();
    if (size < needed) continue;
    Unlink(block);
    if (size - needed >= LeastBlock) {
      SetSize(block, needed, true);  // also the rest's note of its predecessor
      auto* rest = reinterpret_cast<Block*>(reinterpret_cast<std::byte*>(block) + needed);
      SetSize(rest, size - needed, false);
      Link(rest);
    } else {
      SetSize(block, size, true);
    }
    return reinterpret_cast<std::byte*>(block) + HeaderBytes;
  }
  return nullptr;
}

void Heap::Free(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = reinterpret_cast<Block*>(static_cast<std::byte*>(pointer) - HeaderBytes);
  size_t size = block->bytes();
  if (Block* next = Next(block); next != nullptr && !next->used()) {
    Unlink(next);
    size += next->bytes();
  }
  if (Block* previous = Previous(block); previous != nullptr && !previous->used()) {
    Unlink(previous);
    size += previous->bytes();
    block = previous;
  }
  SetSize(block, size, false);
  Link(block);
}

size_t Heap::FreeBytes() const {
  size_t bytes = 0;
  for (const Block* block = free_; block != nullptr; block = block->nextFree) bytes += block->bytes() - HeaderBytes;
  return bytes;
}

size_t Heap::LargestFree() const {
  size_t largest = 0;
  for (const Block* block = free_; block != nullptr; block = block->nextFree) {
    largest = std::max(largest, block->bytes() - HeaderBytes);
  }
  return largest;
}

}  // namespace runtime
