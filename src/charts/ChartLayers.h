#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "charts/ChartSet.h"
#include "common/SampleSeries.h"

namespace hystrel {

// Empties all three charts.
void ClearAll(const ChartSet& charts);

// Tells all three charts, from its making until End or the end of its
// scope, that the arrays they are given lie in `arrays` and stay as they are
// while it is held (ChartSurface::Hold).
class HeldByCharts {
 public:
  HeldByCharts(const ChartSet& charts, const std::shared_ptr<const void>& arrays);
  ~HeldByCharts() { End(); }
  HeldByCharts(const HeldByCharts&) = delete;
  HeldByCharts& operator=(const HeldByCharts&) = delete;
  void End();

 private:
  ChartSet charts_;
  bool ended_ = false;
};

// Frames, axes and raw traces, drawn when the data have been read; yields
// after the frames and after each trace.
void DrawLayer1(const ChartSet& charts, const SampleSeries& series, const SeriesExtremes& extremes,
                const Amplitudes& amplitudes, const std::function<void()>& yield);

// The bars of every sample of the cycle windows, blue for odd cycles and red
// for even ones: cycle c (1 <= c <= cycleCount) covers cycleStep samples from
// cycleStarts[c].
void DrawLayer2(const ChartSet& charts, const SampleSeries& series,
                const std::vector<std::size_t>& cycleStarts, std::size_t cycleStep,
                std::size_t cycleCount);

// The average cycle in red on all three charts (before it is closed).
void DrawLayer3(const ChartSet& charts, const SampleSeries& series, std::size_t cycleStep);

// The secant line of slope keq and the centred, closed average cycle in blue.
void DrawLayer4(const ChartSet& charts, const SampleSeries& series, std::size_t cycleStep,
                float dispAmplitude, float keq);

}  // namespace hystrel
