#include "charts/SamplePicking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "common/ParallelChunks.h"

namespace hystrel {
namespace {

// Below this many samples a search is not worth a thread.
constexpr std::size_t kSamplesAThread = std::size_t{1} << 18;

struct Nearest {
  std::size_t Sample = 0;
  double Distance = std::numeric_limits<double>::infinity();
};

// Keeps the nearer of the two; of two as near, the earlier sample. A
// distance that is not a number is never nearer.
Nearest Nearer(const Nearest& a, const Nearest& b) {
  if (b.Distance < a.Distance || (b.Distance == a.Distance && b.Sample < a.Sample)) return b;
  return a;
}

}  // namespace

std::size_t NearestInTime(const Series& time, std::size_t count, double t, bool ascending) {
  if (count == 0) return 0;
  if (ascending) {
    const double* first = time.data() + 1;
    const auto after = static_cast<std::size_t>(std::lower_bound(first, first + count, t) - first);
    // the first sample at or after t and the one before it
    if (after == 0) return 1;
    if (after == count) return count;
    return t - time[after] <= time[after + 1] - t ? after : after + 1;
  }
  Nearest best;
  for (std::size_t s = 1; s <= count; ++s) best = Nearer(best, {s, std::fabs(time[s] - t)});
  return best.Sample;
}

std::size_t NearestOnChart(const Series& xs, const Series& ys, std::size_t count, WorldPoint at,
                           double xPerPixel, double yPerPixel, unsigned threads) {
  if (count == 0) return 0;
  const double sx = xPerPixel != 0.0 ? 1.0 / xPerPixel : 0.0;
  const double sy = yPerPixel != 0.0 ? 1.0 / yPerPixel : 0.0;
  const std::size_t slices =
      std::max<std::size_t>(1, std::min<std::size_t>(SlicesOf(count, kSamplesAThread), 64));
  std::vector<Nearest> found(slices);
  ForEachSlice(count, slices, ThreadsFor(threads),
               [&](std::size_t slice, std::size_t first, std::size_t end) {
                 Nearest best;
                 for (std::size_t s = first + 1; s <= end; ++s) {
                   const double dx = (xs[s] - at.X) * sx;
                   const double dy = (ys[s] - at.Y) * sy;
                   const double distance = dx * dx + dy * dy;
                   if (distance < best.Distance) best = {s, distance};
                 }
                 found[slice] = best;
               });
  Nearest best;
  for (const Nearest& slice : found) best = Nearer(best, slice);
  // no sample is a number: the first stands for them
  return best.Sample == 0 ? 1 : best.Sample;
}

}  // namespace hystrel
