#pragma once

#include <cstddef>
#include <functional>
#include <future>
#include <system_error>
#include <type_traits>
#include <utility>

#include "common/TextPieces.h"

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

// The texts of items [0, count) one after the other, as append(k, text)
// writes each at the end of a text. Written in slices on up to `threads`
// threads (0: one per core), each slice into a piece of its own: the same
// text as one thread writes, in pieces.
TextPieces TextOfEach(std::size_t count, unsigned threads,
                      const std::function<void(std::size_t, std::string&)>& append);

// Calls work(k) for every k in [0, count), up to `threads` at once on threads
// other than the calling one, and done(k) on the calling thread in the order
// of k, each as soon as work(k) and all the work before it have ended, so
// that what is done is shown in order while the rest still runs. Where the
// system gives no thread, the calling thread does all the work first. The
// first exception of any work stops the others from taking new items; done
// is called in order up to the first item whose work did not end, and the
// exception is thrown here once all the work has ended.
void ForEachInOrder(std::size_t count, unsigned threads,
                    const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& done);

// Starts `work` on a thread of its own when one is wanted and the system
// has one to give; otherwise the work is done on the thread that asks the
// future for its result, when it asks. The result is the same either way.
template <typename Work>
std::future<std::invoke_result_t<Work&>> StartBeside(bool ownThread, Work work) {
  if (ownThread) {
    try {
      // (given a copy: the work is still here if no thread starts)
      return std::async(std::launch::async, work);
    } catch (const std::system_error&) {
    }
  }
  return std::async(std::launch::deferred, std::move(work));
}

// The number of slices of at most `size` items that count items need.
inline std::size_t SlicesOf(std::size_t count, std::size_t size) {
  return (count + size - 1) / size;
}

}  // namespace hystrel
