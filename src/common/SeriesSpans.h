#pragma once

#include <cstddef>
#include <vector>

#include "common/ValueSpan.h"

namespace hystrel {

// The least and greatest value of every block of a series, kept so that the
// span of any stretch of it is read from a few blocks and the stretch's two
// ends instead of from every value: the pixel columns of a history at any
// zoom then cost a few hundred reads each, not the thousands of samples
// they hold. Kept only for a series whose every value is a number (a value
// that is not one breaks a trace, which its span cannot tell).
class SeriesSpans {
 public:
  // Values a block, and blocks a group of blocks.
  static constexpr std::size_t kBlock = 64;
  static constexpr std::size_t kGroup = 64;

  SeriesSpans() = default;
  // Of values[0 .. count), which must outlive it; found on `threads` threads
  // (0: one per core).
  SeriesSpans(const double* values, std::size_t count, unsigned threads = 0);

  const double* Values() const { return values_; }
  std::size_t Count() const { return count_; }
  // Whether every value is a number: only then may Of be asked.
  bool AllNumbers() const { return allNumbers_; }

  // The least and the greatest of values[first .. end), first < end <=
  // Count(): the values SpanOf finds (of a zero, either sign).
  ValueSpan Of(std::size_t first, std::size_t end) const;
  // The span of block b, values [b kBlock, (b + 1) kBlock), b < BlockCount():
  // whole blocks only (the values after the last are in none).
  std::size_t BlockCount() const { return blocks_.size(); }
  const ValueSpan& Block(std::size_t b) const { return blocks_[b]; }

 private:
  const double* values_ = nullptr;
  std::size_t count_ = 0;
  bool allNumbers_ = false;
  std::vector<ValueSpan> blocks_;  // block b: values [b kBlock, (b + 1) kBlock)
  std::vector<ValueSpan> groups_;  // group g: blocks [g kGroup, (g + 1) kGroup)
};

// A stretch of a series' spans: the ys of a trace that start `Offset`
// values into the series.
struct KnownSpans {
  const SeriesSpans* Spans = nullptr;
  std::size_t Offset = 0;

  // The span of ys[first .. end).
  ValueSpan Of(std::size_t first, std::size_t end) const {
    return Spans->Of(Offset + first, Offset + end);
  }
};

}  // namespace hystrel
