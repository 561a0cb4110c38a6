#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "charts/ChartSet.h"
#include "common/SampleSeries.h"

namespace hystrel {

// Everything the charts show of a run, recorded once as the run goes and
// never changed after: the window's charts are drawn from the same values
// while the run works, and every picture drawn after it (an export, the
// batch tool's chart files) is drawn from this record alone. The arrays are
// shared, not copied: the record holds the series as they were read.
struct RunDrawing {
  // How far the run drew: each stage it reached is drawn whole.
  enum class Stage { Nothing, Traces, CycleBars, AverageCycle, CentredCycle };
  Stage Reached = Stage::Nothing;

  // the frames and the raw traces
  std::shared_ptr<const SampleSeries> Series;
  SeriesExtremes Extremes;  // of the record as read: the history charts' frames
  Amplitudes Amplitude;     // the half-widths of the load-displacement chart

  // the bars of every cycle: cycle c (1 <= c <= CycleCount) covers
  // CycleStep samples from CycleStarts[c]
  std::vector<std::size_t> CycleStarts;
  std::size_t CycleStep = 0;
  std::size_t CycleCount = 0;

  // the average cycle as averaged (drawn open), and centred and closed
  std::shared_ptr<const SampleSeries> Average;
  std::shared_ptr<const SampleSeries> Centred;
  float keq = 0.0f;  // the slope of the secant drawn with the centred cycle
};

// Draws a run's charts from its drawing on charts that are clear: every stage
// it reached, in the order the run drew them.
void DrawRun(const RunDrawing& drawing, const ChartSet& charts);

}  // namespace hystrel
