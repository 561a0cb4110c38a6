#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace hystrel {

// Memory for the big per-sample arrays and the file's bytes. Fresh memory is
// costly to touch page by page (about a second for a few hundred megabytes
// of 4 KiB pages), so blocks of a megabyte or more are aligned to 2 MiB and
// offered to the kernel for transparent huge pages.
void* AllocateLargeBlock(std::size_t bytes);
void FreeLargeBlock(void* block) noexcept;

struct LargeBlockDeleter {
  void operator()(void* block) const noexcept { FreeLargeBlock(block); }
};

// Uninitialised bytes; the caller writes them before reading.
using LargeBytes = std::unique_ptr<char[], LargeBlockDeleter>;
inline LargeBytes AllocateLargeBytes(std::size_t bytes) {
  return LargeBytes(static_cast<char*>(AllocateLargeBlock(bytes)));
}

template <typename T>
struct LargeBlockAllocator {
  using value_type = T;
  LargeBlockAllocator() = default;
  template <typename U>
  LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {
  }  // NOLINT(google-explicit-constructor)
  T* allocate(std::size_t count) { return static_cast<T*>(AllocateLargeBlock(count * sizeof(T))); }
  void deallocate(T* block, std::size_t) noexcept { FreeLargeBlock(block); }
  template <typename U>
  bool operator==(const LargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace hystrel
