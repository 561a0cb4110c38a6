#include "common/ParallelChunks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace hystrel {

unsigned ThreadsFor(unsigned setting) {
  if (setting > 0) return setting;
  return std::max(1u, std::thread::hardware_concurrency());
}

void ForEachChunk(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                  const std::function<void()>& between) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex failureLock;
  std::exception_ptr failure;
  const auto takeChunks = [&](bool caller) {
    try {
      while (!stop.load(std::memory_order_relaxed)) {
        const std::size_t chunk = next.fetch_add(1, std::memory_order_relaxed);
        if (chunk >= count) return;
        work(chunk);
        if (caller && between) between();
      }
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
      stop = true;
    }
  };
  std::vector<std::thread> helpers;
  const std::size_t wanted = std::min<std::size_t>(std::max(1u, threads), count);
  helpers.reserve(wanted);  // (before any thread runs: a failure here leaves none to join)
  for (std::size_t k = 1; k < wanted; ++k) {
    try {
      helpers.emplace_back(takeChunks, false);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: fewer do the same work
    } catch (const std::bad_alloc&) {
      break;  // nor memory for one more
    }
  }
  takeChunks(true);
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

void ForEachInOrder(std::size_t count, unsigned threads,
                    const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& done) {
  std::mutex lock;
  std::condition_variable progress;
  std::vector<char> ended(count, 0);
  bool failed = false;
  // the work is taken by a thread beside this one and its helpers, so that
  // this thread is free to wait for each item in turn
  std::future<void> working = StartBeside(true, [&] {
    try {
      ForEachChunk(count, threads, [&](std::size_t k) {
        work(k);
        const std::lock_guard<std::mutex> guard(lock);
        ended[k] = 1;
        progress.notify_all();
      });
    } catch (...) {
      const std::lock_guard<std::mutex> guard(lock);
      failed = true;
      progress.notify_all();
      throw;
    }
  });
  std::exception_ptr failure;
  if (working.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) {
    // no thread to be had: the work is done here, and shown after
    try {
      working.get();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  for (std::size_t k = 0; k < count; ++k) {
    {
      std::unique_lock<std::mutex> guard(lock);
      progress.wait(guard, [&] { return ended[k] != 0 || failed; });
      if (ended[k] == 0) break;
    }
    done(k);
  }
  if (working.valid()) working.get();
  if (failure) std::rethrow_exception(failure);
}

void ForEachSlice(std::size_t count, std::size_t slices, unsigned threads,
                  const std::function<void(std::size_t, std::size_t, std::size_t)>& work) {
  slices = std::min(slices, count);
  ForEachChunk(slices, threads, [&](std::size_t slice) {
    work(slice, slice * count / slices, (slice + 1) * count / slices);
  });
}

TextPieces TextOfEach(std::size_t count, unsigned threads,
                      const std::function<void(std::size_t, std::string&)>& append) {
  const unsigned workers = ThreadsFor(threads);
  // (a few slices a thread, so that a thread whose items write longer
  // texts holds the others up less)
  std::vector<std::string> slices(std::min<std::size_t>(count, std::size_t{4} * workers));
  ForEachSlice(count, slices.size(), workers,
               [&](std::size_t slice, std::size_t first, std::size_t end) {
                 // (a text of this thread's own until it is done: the strings of
                 // the vector lie side by side, and threads writing to one cache
                 // line slow each other down)
                 std::string text;
                 for (std::size_t k = first; k < end; ++k) {
                   append(k, text);
                   // room for the slice's items at the first one's length and a
                   // tenth more: a text that grew by doubling would be copied into
                   // fresh memory again and again
                   if (k == first) text.reserve(text.size() * (end - first) * 11 / 10);
                 }
                 slices[slice] = std::move(text);
               });
  TextPieces text;
  for (std::string& slice : slices) text.AppendPiece(std::move(slice));
  return text;
}

}  // namespace hystrel
