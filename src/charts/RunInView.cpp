/*
 * Serves the Charts window's view of one chart. It checks whether the histories' times ascend,
 * maps cycles to sample ranges and back, and redraws one chart in a view. That chart goes through
 * a ViewSurface and the other two into a NullChart. DrawRun replays the run on them, and the
 * chosen cycle is drawn over it. Samples are numbered from 1, so arrays are read from data() + 1.
 */
#include "charts/RunInView.h"

#include <algorithm>

#include "charts/ChartLayers.h"
#include "charts/NullChart.h"
#include "charts/ViewSurface.h"

namespace hystrel {

bool HistoriesAscend(const RunDrawing& drawing) {
  using Stage = RunDrawing::Stage;
  // A drawing that never reached Traces counts as ascending.
  if (drawing.Reached >= Stage::Traces &&
      !Ascends(drawing.Series->Time.data() + 1, drawing.Series->SampleCount))
    return false;
  // the average cycle is drawn over samples 1 .. CycleStep
  return drawing.Reached < Stage::AverageCycle ||
         Ascends(drawing.Average->Time.data() + 1, drawing.CycleStep);
}

CycleSamples SamplesOfCycle(const RunDrawing& drawing, std::size_t cycle) {
  // CycleStarts[cycle + 1] must exist, because the next cycle's start ends this one. With
  // CycleCount 3 and five starts, cycle 3 gives {starts[3], starts[4]}.
  if (drawing.Reached < RunDrawing::Stage::CycleBars || cycle < 1 || cycle > drawing.CycleCount ||
      cycle + 1 >= drawing.CycleStarts.size())
    return {};
  return {drawing.CycleStarts[cycle], drawing.CycleStarts[cycle + 1]};
}

std::size_t CycleOfSample(const RunDrawing& drawing, std::size_t sample) {
  if (drawing.Reached < RunDrawing::Stage::CycleBars || drawing.CycleCount == 0) return 0;
  const std::size_t count = std::min(drawing.CycleCount, drawing.CycleStarts.size() - 1);
  // the starts of cycles 1 .. count ascend: the last that is at or before s
  const auto first = drawing.CycleStarts.begin() + 1;
  // upper_bound finds the first start after the sample, and the cycle before it holds the sample.
  // With starts 10, 20, 30 for cycles 1 to 3, sample 25 gives cycle 2 and sample 5 gives cycle 0.
  const auto after = std::upper_bound(first, first + static_cast<std::ptrdiff_t>(count), sample);
  const auto cycle = static_cast<std::size_t>(after - drawing.CycleStarts.begin()) - 1;
  const CycleSamples samples = SamplesOfCycle(drawing, cycle);
  // This also gives 0 for a sample at or past the last cycle's Next.
  return sample >= samples.First && sample < samples.Next ? cycle : 0;
}

void DrawChartInView(const RunDrawing& drawing, ChartKind kind, ChartSurface& chart,
                     const WorldWindow& view, bool historiesAscend, std::size_t chosenCycle) {
  // DrawRun needs a clear chart.
  chart.Clear();
  const bool history = kind != ChartKind::LoadDisp;
  // Only a history's xs are times. On load against displacement the xs are displacements, so it
  // draws unclipped.
  ViewSurface shown(chart, view, history && historiesAscend);
  NullChart nothing;
  // Only the chosen kind reaches the view. The others are drawn into a NullChart, which costs
  // nothing.
  const auto surface = [&](ChartKind of) -> ChartSurface* {
    return of == kind ? static_cast<ChartSurface*>(&shown) : &nothing;
  };
  const ChartSet only{surface(ChartKind::LoadDisp), surface(ChartKind::LoadTime),
                      surface(ChartKind::DispTime)};
  DrawRun(drawing, only);
  const CycleSamples cycle = SamplesOfCycle(drawing, chosenCycle);
  // No chosen cycle, 0 or out of range, leaves the run's drawing alone.
  if (cycle.First == cycle.Next) return;
  const SampleSeries& series = *drawing.Series;
  const std::size_t n = cycle.Next - cycle.First;
  if (history) {
    const Series& values = kind == ChartKind::LoadTime ? series.Load : series.Disp;
    // There is one bar per sample from First to Next - 1.
    shown.Bars(series.Time.data() + cycle.First, values.data() + cycle.First, n, kChosenCycle);
    // the average cycle's line stays over the chosen cycle's bars, as over
    // every other cycle's
    if (drawing.Reached >= RunDrawing::Stage::AverageCycle)
      DrawAverageCycle(only, *drawing.Average, drawing.CycleStep);
  } else {
    // the loop, closed by the next cycle's first sample
    shown.Point(series.Disp[cycle.First], series.Load[cycle.First], kChosenCycle);
    // The Point sets the current point at the cycle's first sample. The n points from First + 1
    // then run up to index Next, the next cycle's first sample, which closes the loop.
    shown.Polyline(series.Disp.data() + cycle.First + 1, series.Load.data() + cycle.First + 1, n,
                   kChosenCycle);
  }
}

}  // namespace hystrel
