#pragma once

#include <cstddef>
#include <functional>

namespace hystrel {

// The number of threads for a setting of 0 (every core) or more.
unsigned ThreadsFor(unsigned setting);

// Calls work(k) for every k in [0, count), on up to `threads` threads of
// which the calling thread is one; after each chunk the calling thread does,
// it calls `between` (which lets a window handle its events and may throw to
// cancel). The first exception of any thread stops the others from taking
// new chunks and is thrown here once all have ended.
void ForEachChunk(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                  const std::function<void()>& between = {});

// Cuts [0, count) into `slices` runs of nearly equal length (at most count)
// and calls work(slice, first, end) for each, as ForEachChunk does.
void ForEachSlice(std::size_t count, std::size_t slices, unsigned threads,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work);

// The number of slices of at most `size` items that count items need.
inline std::size_t SlicesOf(std::size_t count, std::size_t size) {
  return (count + size - 1) / size;
}

}  // namespace hystrel
