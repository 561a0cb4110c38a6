#include "charts/ChartLayers.h"

namespace hystrel {
namespace {

// 5 % of room beyond the extremes
constexpr double kMargin = 1.05;

double Wide(float value) {
  return kMargin * static_cast<double>(value);
}

// A history chart: time across, the series upward, from -1.05 x the minimum
// time (the negated minimum: a series starting at time 0 starts at the left
// edge) to 1.05 x the maximum time.
WorldWindow HistoryWindow(float timeMin, float timeMax, float min, float max) {
  return {-Wide(timeMin), Wide(max), Wide(timeMax), Wide(min)};
}

// The frame of a chart: its window, and the axes through zero across it.
void Frame(ChartSurface& chart, const WorldWindow& w) {
  chart.SetWindow(w.XLeft, w.YTop, w.XRight, w.YBottom);
  chart.Segment(w.XLeft, 0.0, w.XRight, 0.0, kAxisGreen);
  chart.Segment(0.0, w.YBottom, 0.0, w.YTop, kAxisGreen);
}

// Point at sample `first`, then a line to every sample from `from` to `last`.
void Trace(ChartSurface& chart, const Series& xs, const Series& ys, std::size_t first,
           std::size_t from, std::size_t last, Colour colour) {
  chart.Point(xs[first], ys[first], colour);
  if (last >= from) chart.Polyline(xs.data() + from, ys.data() + from, last - from + 1, colour);
}

}  // namespace

void ClearAll(const ChartSet& charts) {
  charts.LoadDisp->Clear();
  charts.LoadTime->Clear();
  charts.DispTime->Clear();
}

FrameWindows FramesOf(const SeriesExtremes& x, const Amplitudes& amplitudes) {
  return {{-Wide(amplitudes.Disp), Wide(amplitudes.Load), Wide(amplitudes.Disp),
           -Wide(amplitudes.Load)},
          HistoryWindow(x.TimeMin, x.TimeMax, x.LoadMin, x.LoadMax),
          HistoryWindow(x.TimeMin, x.TimeMax, x.DispMin, x.DispMax)};
}

void DrawFramesAndTraces(const ChartSet& charts, const SampleSeries& series,
                         const SeriesExtremes& x, const Amplitudes& amplitudes,
                         const std::function<void()>& yield) {
  ChartSurface& loadDisp = *charts.LoadDisp;
  const FrameWindows frames = FramesOf(x, amplitudes);
  Frame(loadDisp, frames.LoadDisp);
  Frame(*charts.LoadTime, frames.LoadTime);
  Frame(*charts.DispTime, frames.DispTime);
  yield();

  const std::size_t n = series.SampleCount;
  Trace(loadDisp, series.Disp, series.Load, 1, 1, n, std::nullopt);
  yield();
  Trace(*charts.LoadTime, series.Time, series.Load, 1, 1, n, std::nullopt);
  yield();
  Trace(*charts.DispTime, series.Time, series.Disp, 1, 1, n, std::nullopt);
  yield();
}

void DrawCycleBars(const ChartSet& charts, const SampleSeries& series,
                   const std::vector<std::size_t>& cycleStarts, std::size_t step,
                   std::size_t cycleCount) {
  const auto bars = [&](ChartSurface& chart, const Series& values) {
    std::vector<BarGroup> groups;
    groups.reserve(cycleCount);
    for (std::size_t c = 1; c <= cycleCount; ++c) {
      const std::size_t first = cycleStarts[c];
      groups.push_back(
          {series.Time.data() + first, values.data() + first, step, c % 2 == 1 ? kBlue : kRed});
    }
    chart.BarGroups(groups.data(), groups.size());
  };
  // one chart after the other: a surface that draws many bars shares them
  // among the cores itself
  bars(*charts.LoadTime, series.Load);
  bars(*charts.DispTime, series.Disp);
}

void DrawAverageCycle(const ChartSet& charts, const SampleSeries& series, std::size_t cycleStep) {
  // drawn before the closing sample exists, so the curve stays open
  Trace(*charts.LoadDisp, series.Disp, series.Load, 1, 2, cycleStep, kRed);
  Trace(*charts.LoadTime, series.Time, series.Load, 1, 2, cycleStep, kRed);
  Trace(*charts.DispTime, series.Time, series.Disp, 1, 2, cycleStep, kRed);
}

void DrawCentredCycleAndSecant(const ChartSet& charts, const SampleSeries& series,
                               std::size_t cycleStep, float dispAmplitude, float keq) {
  ChartSurface& loadDisp = *charts.LoadDisp;
  // formed in double precision so that a steep secant cannot overflow; on
  // the chart it is the same line
  const auto amplitude = static_cast<double>(dispAmplitude);
  const double reach = static_cast<double>(keq) * amplitude;
  loadDisp.Segment(-amplitude, -reach, amplitude, reach, kBlue);
  // the centred cycle, closed through its closing sample
  Trace(loadDisp, series.Disp, series.Load, 1, 2, cycleStep + 1, kBlue);
}

}  // namespace hystrel
