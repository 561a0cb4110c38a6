#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace hystrel {

// Memory for the big per-sample arrays. Fresh memory is costly to touch page
// by page (about a second for a few hundred megabytes of 4 KiB pages), so
// blocks of a megabyte or more are aligned to 2 MiB and offered to the
// kernel for transparent huge pages.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block) noexcept;

// For the same reason, memory blocks below 32 MiB (the scratch of the
// reader's blocks, the drawing's layers and grids) are kept in the process
// when freed, for the next block to take, instead of being mapped fresh and
// given back each time: a run allocates and frees such blocks again and
// again. Blocks beyond (the series) come and go as before. Called once, at
// the start of main; where the C library has no such setting it does
// nothing.
void KeepMediumBlocksForReuse();

template <typename T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {
  }  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t count) { return static_cast<T*>(AllocateLargeBlock(count * sizeof(T))); }
  void deallocate(T* block, std::size_t) noexcept { FreeLargeBlock(block); }
  // resize(n) leaves new numbers unset, so that the threads that fill a big
  // series are the first to touch its memory; resize(n, value) and assign
  // set them.
  template <typename U>
  void construct(U* place) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace hystrel
