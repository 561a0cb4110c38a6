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

}  // namespace hystrel
