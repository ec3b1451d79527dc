/*
 * Tests a heap that works inside a byte array handed to it. Each test starts from a fresh heap and
 * uses its free byte count as the measure of a whole one. Fixed sequences cover alignment,
 * joining, exhaustion and reuse; a long random run then checks the blocks against a separate
 * record.
 */
#include "host/dos/heap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <vector>

namespace runtime {
namespace {

// The members are initialised in this order, and each needs the one before it, so they must not be
// rearranged.
struct HeapFixture {
  std::vector<std::byte> memory = std::vector<std::byte>(64 * 1024);
  Heap heap{memory};
  size_t wholeBytes = heap.FreeBytes();
};

TEST(Heap, GivesAlignedBlocksAndTakesThemBackWhole) {
  HeapFixture f;
  std::vector<void*> blocks;
  for (size_t bytes : {1, 7, 8, 9, 100, 1000, 3}) {
    void* block = f.heap.Allocate(bytes);
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % Heap::Alignment, 0u) << bytes;
    std::memset(block, 0xAB, bytes);
    blocks.push_back(block);
  }
  EXPECT_LT(f.heap.FreeBytes(), f.wholeBytes);
  // Freed in an order that joins blocks on both sides.
  for (size_t i : {1, 3, 2, 0, 6, 5, 4}) f.heap.Free(blocks[i]);
  EXPECT_EQ(f.heap.FreeBytes(), f.wholeBytes);
  // The total alone could match with the space still in pieces; this shows it is one block again.
  EXPECT_EQ(f.heap.LargestFree(), f.wholeBytes);
}

TEST(Heap, AnswersNothingWhenNoBlockIsLargeEnough) {
  HeapFixture f;
  EXPECT_EQ(f.heap.Allocate(f.wholeBytes + 1), nullptr);
  // The count reported free can be had in one request, so it already leaves out any bookkeeping
  // that block needs.
  void* all = f.heap.Allocate(f.wholeBytes);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(f.heap.Allocate(1), nullptr);
  f.heap.Free(all);
  f.heap.Free(nullptr);
  EXPECT_NE(f.heap.Allocate(1), nullptr);
}

TEST(Heap, AFreedHoleIsReused) {
  HeapFixture f;
  void* first = f.heap.Allocate(512);
  void* second = f.heap.Allocate(512);
  f.heap.Free(first);
  EXPECT_EQ(f.heap.Allocate(500), first);
  EXPECT_NE(second, nullptr);
}

// Random sizes in random order against a record of each block's bytes:
// no block overlaps another, none is changed by the others, and the heap
// is whole again at the end.
TEST(Heap, KeepsEveryBlockIntactUnderRandomUse) {
  HeapFixture f;
  // The fixed seed makes every run repeat the same steps.
  std::mt19937 random(24);
  std::map<std::byte*, std::pair<size_t, std::byte>> live;
  for (int step = 0; step < 20000; ++step) {
    if (live.empty() || random() % 3 != 0) {
      // The size may be 0; such a block still needs an address of its own, because live is keyed
      // by address.
      const size_t bytes = random() % 2 == 0 ? random() % 64 : random() % 3000;
      auto* block = static_cast<std::byte*>(f.heap.Allocate(bytes));
      // About two steps in three allocate, so the heap may fill up; a refusal is no failure here.
      if (block == nullptr) continue;
      const auto fill = static_cast<std::byte>(random());
      std::memset(block, static_cast<int>(fill), bytes);
      // Recorded blocks are already known not to overlap, so checking the nearest one on either
      // side is enough.
      auto next = live.lower_bound(block);
      if (next != live.end()) {
        ASSERT_LE(block + bytes, next->first);
      }
      if (next != live.begin()) {
        ASSERT_LE(std::prev(next)->first + std::prev(next)->second.first, block);
      }
      live[block] = {bytes, fill};
    } else {
      auto victim = std::next(live.begin(), static_cast<long>(random() % live.size()));
      for (size_t i = 0; i < victim->second.first; ++i) ASSERT_EQ(victim->first[i], victim->second.second);
      f.heap.Free(victim->first);
      live.erase(victim);
    }
  }
  for (auto& [block, record] : live) f.heap.Free(block);
  EXPECT_EQ(f.heap.FreeBytes(), f.wholeBytes);
}

}  // namespace
}  // namespace runtime
