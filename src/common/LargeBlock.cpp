#include "common/LargeBlock.h"

#include <sys/mman.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>

namespace hystrel {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;

}  // namespace

void* AllocateLargeBlock(std::size_t bytes) {
  if (bytes < kLargeBlock) {
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
  }
  const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* block = std::aligned_alloc(kHugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Only advice: without huge pages the block works all the same. The part
  // past the last whole huge page keeps small pages, so that a block costs
  // its own size and not the next 2 MiB up.
  const std::size_t whole = bytes / kHugePage * kHugePage;
  if (whole > 0) ::madvise(block, whole, MADV_HUGEPAGE);
  return block;
}

void FreeLargeBlock(void* block) noexcept {
  std::free(block);
}

void KeepMediumBlocksForReuse() {
#if defined(__GLIBC__)
  // (a fixed threshold also ends glibc's own, which starts at 128 KiB and
  // rises only with what a process has already freed)
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

}  // namespace hystrel
