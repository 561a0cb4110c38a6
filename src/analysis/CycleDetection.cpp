#include "analysis/CycleDetection.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/ParallelChunks.h"
#include "files/RuntimeError.h"

namespace hystrel {

namespace {

// The scan of the default sign changes over samples [from, to), testing from
// `from` on; returns the next sample it would test (to or, after a change
// near the end, up to five past it).
std::size_t ScanSignChanges(const Series& load, std::size_t from, std::size_t to,
                            std::vector<std::size_t>& changes) {
  std::size_t i = from;
  for (; i < to; ++i) {
    // a product of 0 or less: the load changes sign here, or one sample is 0
    if (load[i] * load[i - 1] <= 0.0) {
      changes.push_back(i);
      i += 5;  // the next five samples are not tested
    }
  }
  return i;
}

// One slice of the scan, scanned on its own from its first sample.
struct SliceScan {
  std::size_t First = 0;
  std::size_t End = 0;
  std::vector<std::size_t> Changes;
  std::size_t Next = 0;  // the sample the slice's scan would test next
};

}  // namespace

std::vector<std::size_t> FindSignChanges(const Series& load, std::size_t sampleCount,
                                         unsigned threads) {
  constexpr std::size_t kFirst = 2;
  std::vector<std::size_t> changes;
  if (sampleCount < kFirst) return changes;
  const std::size_t tested = sampleCount + 1 - kFirst;
  const std::size_t slices = threads > 1 ? SlicesOf(tested, std::size_t{1} << 18) : 1;
  std::vector<SliceScan> scans(slices);
  ForEachSlice(tested, slices, threads, [&](std::size_t slice, std::size_t first, std::size_t end) {
    SliceScan& scan = scans[slice];
    scan.First = kFirst + first;
    scan.End = kFirst + end;
    scan.Next = ScanSignChanges(load, scan.First, scan.End, scan.Changes);
  });
  // The whole scan may enter a slice inside the five samples skipped after a
  // change of the slice before. It goes on by itself until it tests a sample
  // that the slice's own scan tested too: from there on the two are one.
  std::size_t next = kFirst;
  for (const SliceScan& scan : scans) {
    std::size_t i = std::max(next, scan.First);
    auto own = scan.Changes.begin();
    bool joined = false;
    while (i < scan.End) {
      while (own != scan.Changes.end() && *own + 5 < i) ++own;
      if (own == scan.Changes.end() || *own >= i) {  // the slice's scan tested i
        changes.insert(changes.end(), own, scan.Changes.end());
        next = scan.Next;
        joined = true;
        break;
      }
      i = ScanSignChanges(load, i, i + 1, changes);
    }
    if (!joined) next = i;
  }
  return changes;
}

std::vector<std::size_t> FindSignChangesInBand(const Series& load, std::size_t sampleCount,
                                               double band) {
  double largest = 0.0;
  for (std::size_t i = 1; i <= sampleCount; ++i) largest = std::max(largest, std::fabs(load[i]));
  const double bound = band * largest;
  enum class Side { Unknown, Up, Down };
  Side side = Side::Unknown;
  std::size_t lastZero = 0;
  std::vector<std::size_t> changes;
  for (std::size_t i = 1; i <= sampleCount; ++i) {
    if (i >= 2 && load[i] * load[i - 1] <= 0.0) lastZero = i;
    const Side now = load[i] >= bound ? Side::Up : load[i] <= -bound ? Side::Down : side;
    if (side == Side::Unknown) {
      side = now;  // the departure from rest is no change
    } else if (now != side) {
      changes.push_back(lastZero);
      side = now;
    }
  }
  return changes;
}

std::vector<std::size_t> CycleStartsOf(const std::vector<std::size_t>& signChanges) {
  std::vector<std::size_t> starts{0};  // element 0 is not used
  for (std::size_t k = 0; k < signChanges.size(); k += 2) starts.push_back(signChanges[k]);
  return starts;
}

std::vector<std::size_t> FindCycleStarts(const Series& load, std::size_t sampleCount) {
  return CycleStartsOf(FindSignChanges(load, sampleCount, 1));
}

double CycleStepOf(const std::vector<std::size_t>& cycleStarts) {
  const std::size_t startCount = cycleStarts.size() - 1;
  const double raw = static_cast<double>(cycleStarts[startCount] - cycleStarts[1]) /
                     static_cast<double>(startCount - 1);
  const double whole = std::floor(raw);
  return raw - whole >= 0.5 ? whole + 1.0 : whole;
}

CycleData DetectCycles(const SampleSeries& series, double noiseBand, unsigned threads) {
  CycleData cycles;
  cycles.SignChanges = noiseBand > 0.0
                           ? FindSignChangesInBand(series.Load, series.SampleCount, noiseBand)
                           : FindSignChanges(series.Load, series.SampleCount, threads);
  cycles.CycleStarts = CycleStartsOf(cycles.SignChanges);
  cycles.StartCount = cycles.CycleStarts.size() - 1;
  if (cycles.StartCount < 2) {
    throw AnalysisFailure(
        "Fewer than two cycle starts were found in the load column (" +
        std::to_string(cycles.StartCount) +
        " found), so there is no complete load cycle to average. Check the load column and the "
        "lines to skip, and that the file holds at least one complete cycle.");
  }
  cycles.CycleStep = CycleStepOf(cycles.CycleStarts);
  cycles.CycleCount = cycles.StartCount - 1;
  const auto step = static_cast<std::size_t>(cycles.CycleStep);
  const std::size_t lastWindowEnd = cycles.CycleStarts[cycles.CycleCount] + step - 1;
  if (lastWindowEnd > series.SampleCount) {
    throw AnalysisFailure("The last load cycle runs past the end of the data: with " +
                              std::to_string(step) + " samples per cycle it would end at sample " +
                              std::to_string(lastWindowEnd) + ", but the file holds " +
                              std::to_string(series.SampleCount) +
                              " samples. Check the load column, or remove the incomplete cycle at "
                              "the end of the file.",
                          error_number::kSubscriptOutOfRange);
  }
  cycles.StartTime = series.Time[cycles.CycleStarts[1]];
  return cycles;
}

}  // namespace hystrel
