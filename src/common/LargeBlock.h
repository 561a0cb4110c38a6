#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>
#include <type_traits>
#include <vector>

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

// Stands for an element of a big series that is left unset when it is made
// (see ResizeForFilling).
struct LeftUnset {};

template <typename T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {
  }  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t count) { return static_cast<T*>(AllocateLargeBlock(count * sizeof(T))); }
  void deallocate(T* block, std::size_t) noexcept { FreeLargeBlock(block); }
  // An element made from LeftUnset is left unset; every other way of making
  // one (resize(n) among them) is the ordinary one.
  template <typename U>
  void construct(U* place, LeftUnset) noexcept {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

namespace large_block_detail {

// The positions of elements to be left unset, as a range to make a vector
// from: each element is made from a LeftUnset.
class UnsetElements {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = LeftUnset;
  using difference_type = std::ptrdiff_t;
  using pointer = const LeftUnset*;
  using reference = LeftUnset;

  UnsetElements() = default;
  explicit UnsetElements(std::size_t position) : position_(position) {}
  LeftUnset operator*() const { return {}; }
  UnsetElements& operator++() {
    ++position_;
    return *this;
  }
  UnsetElements operator++(int) {
    UnsetElements before = *this;
    ++position_;
    return before;
  }
  bool operator==(const UnsetElements&) const = default;

 private:
  std::size_t position_ = 0;
};

}  // namespace large_block_detail

// Makes `values` `count` long, leaving the elements it adds unset, for a
// caller that writes every one of them before any is read. The memory of a
// big series is fresh from the kernel, which clears each page where it is
// first touched: left unset, its pages are first touched by the threads that
// fill it, each clearing its own part, where setting them here would clear
// all of them on this thread first and write them twice. A plain resize(n)
// sets the new elements as it does for any vector, so no other caller meets
// numbers that were never written.
template <typename T>
void ResizeForFilling(std::vector<T, LargeBlockAllocator<T>>& values, std::size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T>);
  if (count <= values.size()) {
    values.resize(count);
    return;
  }
  using large_block_detail::UnsetElements;
  std::vector<T, LargeBlockAllocator<T>> longer(UnsetElements(0), UnsetElements(count));
  std::copy(values.begin(), values.end(), longer.begin());
  values.swap(longer);
}

}  // namespace hystrel
