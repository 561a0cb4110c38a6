#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "charts/ChartSet.h"
#include "charts/WorldWindow.h"
#include "common/SampleSeries.h"

namespace hystrel {

// The world windows the frames set, which show the whole record: load
// against displacement symmetric about zero, the histories from time 0 (or
// the first time below it) to the last time, each with 5 % of room.
struct FrameWindows {
  WorldWindow LoadDisp, LoadTime, DispTime;
};
FrameWindows FramesOf(const SeriesExtremes& extremes, const Amplitudes& amplitudes);

// Empties all three charts.
void ClearAll(const ChartSet& charts);

// Frames, axes and raw traces, drawn when the data have been read; yields
// after the frames and after each trace.
void DrawFramesAndTraces(const ChartSet& charts, const SampleSeries& series,
                         const SeriesExtremes& extremes, const Amplitudes& amplitudes,
                         const std::function<void()>& yield);

// The bars of every sample of the cycle windows, blue for odd cycles and red
// for even ones: cycle c (1 <= c <= cycleCount) covers cycleStep samples from
// cycleStarts[c]. The load chart's bars come first, then the displacement
// chart's.
void DrawCycleBars(const ChartSet& charts, const SampleSeries& series,
                   const std::vector<std::size_t>& cycleStarts, std::size_t cycleStep,
                   std::size_t cycleCount);

// The average cycle in red on all three charts (before it is closed).
void DrawAverageCycle(const ChartSet& charts, const SampleSeries& series, std::size_t cycleStep);

// The secant line of slope keq and the centred, closed average cycle in blue.
void DrawCentredCycleAndSecant(const ChartSet& charts, const SampleSeries& series,
                               std::size_t cycleStep, float dispAmplitude, float keq);

}  // namespace hystrel
