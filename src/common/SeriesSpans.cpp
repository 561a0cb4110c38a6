#include "common/SeriesSpans.h"

#include <algorithm>
#include <atomic>

#include "common/ParallelChunks.h"

namespace hystrel {
namespace {

void Widen(ValueSpan& span, const ValueSpan& by) {
  span.Least = by.Least < span.Least ? by.Least : span.Least;
  span.Greatest = by.Greatest > span.Greatest ? by.Greatest : span.Greatest;
}

// Groups a thread takes at a time: each group is found by the thread that
// found its blocks.
constexpr std::size_t kGroupsAChunk = 64;

}  // namespace

SeriesSpans::SeriesSpans(const double* values, std::size_t count, unsigned threads)
    : values_(values), count_(count) {
  const std::size_t blocks = count / kBlock;  // whole blocks; the rest is read value by value
  const std::size_t groups = blocks / kGroup;
  blocks_.resize(blocks);
  groups_.resize(groups);
  std::atomic<bool> allNumbers = true;
  const std::size_t chunkBlocks = kGroupsAChunk * kGroup;
  ForEachChunk(SlicesOf(blocks, chunkBlocks), ThreadsFor(threads), [&](std::size_t chunk) {
    const std::size_t first = chunk * chunkBlocks;
    const std::size_t end = std::min(blocks, first + chunkBlocks);
    bool numbers = true;
    for (std::size_t b = first; b < end; ++b) {
      const double* block = values + b * kBlock;
      // a value that is not a number is the only one unequal to itself
      for (std::size_t k = 0; k < kBlock; ++k) numbers = numbers && block[k] == block[k];
      blocks_[b] = SpanOf(block, kBlock);
    }
    for (std::size_t g = first / kGroup; g < end / kGroup; ++g) {
      ValueSpan span = blocks_[g * kGroup];
      for (std::size_t b = 1; b < kGroup; ++b) Widen(span, blocks_[g * kGroup + b]);
      groups_[g] = span;
    }
    if (!numbers) allNumbers = false;
  });
  for (std::size_t k = blocks * kBlock; k < count; ++k) {
    if (!(values[k] == values[k])) allNumbers = false;
  }
  allNumbers_ = allNumbers;
}

ValueSpan SeriesSpans::Of(std::size_t first, std::size_t end) const {
  if (end - first <= 2 * kBlock) return SpanOf(values_ + first, end - first);
  // the values before the first whole block, the whole blocks (by groups
  // where whole groups lie), the values after the last
  std::size_t block = (first + kBlock - 1) / kBlock;
  const std::size_t blockEnd = end / kBlock;
  ValueSpan span = SpanOf(values_ + first, block * kBlock > first ? block * kBlock - first : 1);
  for (; block < blockEnd && block % kGroup != 0; ++block) Widen(span, blocks_[block]);
  for (; block + kGroup <= blockEnd; block += kGroup) Widen(span, groups_[block / kGroup]);
  for (; block < blockEnd; ++block) Widen(span, blocks_[block]);
  if (blockEnd * kBlock < end)
    Widen(span, SpanOf(values_ + blockEnd * kBlock, end - blockEnd * kBlock));
  return span;
}

}  // namespace hystrel
