#pragma once

#include <cstddef>
#include <optional>

#include "charts/qt/PixelMapping.h"
#include "common/SeriesSpans.h"
#include "common/ValueSpan.h"

namespace hystrel {

// A history trace runs along its time axis: its x never decreases, so the
// points of one pixel column follow one another, and a column's run of
// points can be found by bisection instead of mapping every x. What matters
// of such a run is only its first, least, greatest and last y.

// Trace batches at least this long are worth the check for the quick way;
// bars, whose runs are simpler, from shorter batches on.
inline constexpr std::size_t kPointsForRuns = 4096;
inline constexpr std::size_t kBarsForRuns = 64;

// The span of the ys when no x is smaller than the one before it and no x or
// y is not a number; nothing otherwise (found soon for a trace that turns
// back). Count is at least 1.
inline std::optional<ValueSpan> AscendingSpan(const double* xs, const double* ys,
                                              std::size_t count) {
  const std::size_t last = count - 1;
  if (!(xs[last] == xs[last] && ys[last] == ys[last])) return std::nullopt;
  ValueSpan span{ys[last], ys[last]};
  for (std::size_t from = 0; from < last; from += 1024) {
    const std::size_t end = from + 1024 < last ? from + 1024 : last;
    if (!AscendingPiece(xs, ys, from, end, span)) return std::nullopt;
  }
  return span;
}

// Whether the trace is ascending (AscendingSpan) and every point of it maps
// into the safe pixel range: the map is monotonic and the safe range one
// interval, so the first and last x and the least and greatest y tell.
inline bool IsSafeAscending(const double* xs, const double* ys, std::size_t count,
                            const PixelMapping& mapping) {
  const std::optional<ValueSpan> span = AscendingSpan(xs, ys, count);
  return span && IsSafePixel(mapping.X(xs[0])) && IsSafePixel(mapping.X(xs[count - 1])) &&
         IsSafePixel(mapping.Y(span->Least)) && IsSafePixel(mapping.Y(span->Greatest));
}

// A long trace is checked and drawn a piece at a time: a piece's xs and ys
// are still in the cache when its runs read them again.
inline constexpr std::size_t kPointsAPiece = std::size_t{1} << 15;

// Calls runs(from, end) for the pieces [from, end) of a trace in order, as
// long as each piece is ascending with every point in the safe range
// (IsSafeAscending); returns how many points the pieces it called for hold.
template <typename Runs>
std::size_t ForEachSafeAscendingPiece(const double* xs, const double* ys, std::size_t count,
                                      const PixelMapping& mapping, const Runs& runs) {
  std::size_t from = 0;
  while (from < count) {
    const std::size_t end = count - from > kPointsAPiece ? from + kPointsAPiece : count;
    if (!IsSafeAscending(xs + from, ys + from, end - from, mapping)) break;
    runs(from, end);
    from = end;
  }
  return from;
}

// ForEachSafeAscendingPiece for a trace known to ascend with every y a
// number (a history whose spans are kept, KnownSpans): only whether each
// piece maps into the safe range is asked, of its two ends and its span,
// which the kept spans give without reading the piece.
template <typename Runs>
std::size_t ForEachSafeKnownPiece(const double* xs, std::size_t count, const PixelMapping& mapping,
                                  const KnownSpans& known, const Runs& runs) {
  std::size_t from = 0;
  while (from < count) {
    const std::size_t end = count - from > kPointsAPiece ? from + kPointsAPiece : count;
    const ValueSpan span = known.Of(from, end);
    if (!(IsSafePixel(mapping.X(xs[from])) && IsSafePixel(mapping.X(xs[end - 1])) &&
          IsSafePixel(mapping.Y(span.Least)) && IsSafePixel(mapping.Y(span.Greatest))))
      break;
    runs(from, end);
    from = end;
  }
  return from;
}

// Calls run(first, end, column) for each run of points [first, end) of one
// column, in order, where columnOf maps an x to its column and never
// decreases or never increases along xs (an affine map of an ascending xs,
// clamped or floored).
template <typename ColumnOf, typename Run>
void ForEachAscendingRun(const double* xs, std::size_t count, const ColumnOf& columnOf,
                         const Run& run) {
  std::size_t first = 0;
  while (first < count) {
    const int column = columnOf(xs[first]);
    // the rest in one column (a short stretch, or a deep zoom's last column)
    if (columnOf(xs[count - 1]) == column) {
      run(first, count, column);
      return;
    }
    // galloping, then bisection: the run's end lies in (low, high]
    std::size_t low = first;
    std::size_t step = 1;
    std::size_t high = first + step;
    while (high < count && columnOf(xs[high]) == column) {
      low = high;
      step *= 2;
      high = first + step;
    }
    if (high > count) high = count;
    while (high - low > 1) {
      const std::size_t middle = low + (high - low) / 2;
      if (columnOf(xs[middle]) == column) {
        low = middle;
      } else {
        high = middle;
      }
    }
    run(first, high, column);
    first = high;
  }
}

}  // namespace hystrel
