/*
 * These tests check ForEachInOrder, which runs a work call for each item on up to the given number
 * of threads. Its show call runs on the calling thread, in item order, and only once that item's
 * work has ended. An item can be shown while later items still work. When work throws, the
 * exception reaches the caller once the items before it are shown. TextOfEach, joined, must equal
 * the text one thread appends item after item.
 */
#include "common/ParallelChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace hystrel {
namespace {

TEST(ForEachInOrder, DoesEveryItemOnceAtMostThreadsAtATimeAndShowsThemInOrderHere) {
  constexpr std::size_t kCount = 40;
  constexpr unsigned kThreads = 3;
  std::vector<std::atomic<int>> worked(kCount);
  std::atomic<unsigned> running{0}, mostRunning{0};
  std::vector<std::size_t> shown;
  bool shownElsewhere = false;
  const std::thread::id caller = std::this_thread::get_id();
  ForEachInOrder(
      kCount, kThreads,
      [&](std::size_t k) {
        // The loop raises mostRunning to now unless another thread has already stored a larger
        // count. On failure, compare_exchange_weak reloads most.
        const unsigned now = ++running;
        unsigned most = mostRunning.load();
        while (now > most && !mostRunning.compare_exchange_weak(most, now)) {
        }
        // later items end sooner, so that they end out of order
        std::this_thread::sleep_for(std::chrono::microseconds(50 * (kCount - k)));
        ++worked[k];
        --running;
      },
      [&](std::size_t k) {
        shown.push_back(k);
        EXPECT_EQ(worked[k].load(), 1) << "item " << k << " shown before its work ended";
        shownElsewhere = shownElsewhere || std::this_thread::get_id() != caller;
      });
  for (std::size_t k = 0; k < kCount; ++k) EXPECT_EQ(worked[k].load(), 1) << "item " << k;
  std::vector<std::size_t> inOrder(kCount);
  for (std::size_t k = 0; k < kCount; ++k) inOrder[k] = k;
  EXPECT_EQ(shown, inOrder);
  EXPECT_FALSE(shownElsewhere);
  EXPECT_LE(mostRunning.load(), kThreads);
}

TEST(ForEachInOrder, ShowsAnItemWhileLaterOnesStillRun) {
  // the second item's work ends only once the first is shown; shown only
  // after all the work, it would wait in vain
  std::promise<void> firstShown;
  std::future<void> shown = firstShown.get_future();
  bool secondSawIt = false;
  ForEachInOrder(
      2, 2,
      [&](std::size_t k) {
        if (k == 1) {
          // The ten-second bound ends the wait if item 0 is never shown, leaving secondSawIt
          // false.
          secondSawIt = shown.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        }
      },
      [&](std::size_t k) {
        if (k == 0) firstShown.set_value();
      });
  EXPECT_TRUE(secondSawIt);
}

// On one thread, items 3 to 5 never start once item 2 throws, and item 2 itself is not shown.
TEST(ForEachInOrder, AFailureEndsTheWorkAfterTheItemsBeforeItAreShown) {
  std::vector<std::size_t> worked, shown;
  const auto run = [&] {
    ForEachInOrder(
        6, 1,
        [&](std::size_t k) {
          worked.push_back(k);
          if (k == 2) throw std::runtime_error("item 2 failed");
        },
        [&](std::size_t k) { shown.push_back(k); });
  };
  EXPECT_THROW(run(), std::runtime_error);
  EXPECT_EQ(worked, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(shown, (std::vector<std::size_t>{0, 1}));
}

TEST(TextOfEach, TheTextOneThreadWritesWhateverTheThreads) {
  // items of every length, so that the slices end anywhere
  const auto append = [](std::size_t k, std::string& text) {
    text += std::to_string(k);
    text.append(k % 7, '.');
  };
  // Zero items must join to an empty text.
  for (const std::size_t count : {0, 1, 5, 1000}) {
    std::string expected;
    for (std::size_t k = 0; k < count; ++k) append(k, expected);
    for (const unsigned threads : {1u, 3u, 8u}) {
      EXPECT_EQ(TextOfEach(count, threads, append).Joined(), expected)
          << count << " items on " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace hystrel
