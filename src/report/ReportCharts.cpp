#include "report/ReportCharts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "charts/ChartNames.h"

namespace hystrel {
namespace {

// The recordings' sizes, in pixels of the pictures: the load-displacement
// charts somewhat larger than the window's, the histories across the page.
constexpr QSize kSquareChart(480, 350);
constexpr QSize kHistoryChart(715, 150);

constexpr Rgb kLoopGrey{190, 190, 190};
constexpr Rgb kPositive{0, 0, 200};
constexpr Rgb kNegative{200, 0, 0};
constexpr Rgb kPositiveLine{110, 110, 255};
constexpr Rgb kNegativeLine{255, 110, 110};

std::size_t Slot(ReportChart chart) {
  return static_cast<std::size_t>(chart);
}

// The extent of what a chart of loops shows, with 5 % of room on each side.
struct Extent {
  double XLow = std::numeric_limits<double>::infinity(), XHigh = -XLow;
  double YLow = XLow, YHigh = -XLow;
  void Add(double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    XLow = std::min(XLow, x);
    XHigh = std::max(XHigh, x);
    YLow = std::min(YLow, y);
    YHigh = std::max(YHigh, y);
  }
  void Add(const LoopTrace& loop) {
    for (std::size_t k = 0; k < loop.Disp.size(); ++k) Add(loop.Disp[k], loop.Load[k]);
  }
  bool Empty() const { return !(XLow <= XHigh); }
  void SetWindow(ChartSurface& surface) const {
    const auto room = [](double low, double high) {
      const double span = high - low;
      return span > 0 ? span * 0.05 : std::max(std::fabs(low), 1.0) * 0.05;
    };
    const double x = room(XLow, XHigh), y = room(YLow, YHigh);
    surface.SetWindow(XLow - x, YHigh + y, XHigh + x, YLow - y);
  }
};

void DrawLoop(ChartSurface& surface, const LoopTrace& loop, Colour colour) {
  if (loop.Disp.empty()) return;
  // the point starts the loop's own trace where the loop starts
  surface.Point(loop.Disp[0], loop.Load[0], colour);
  surface.Polyline(loop.Disp.data() + 1, loop.Load.data() + 1, loop.Disp.size() - 1, colour);
}

// Every cycle's loop, each closed by its first point. A recording keeps each
// as a trace of its own, which bounds nothing (ten thousand loops took a
// page of 2.5 MB): past a recording's own limit of points the loops are
// drawn as one trace, in their order without the closing points, which the
// recording keeps as the cells it covers. That is the record itself, as the
// loops keep it, from the first cycle's start to the last one's end: each
// loop's closing line is the step to the next cycle's first sample instead.
void DrawLoops(ChartSurface& surface, const CycleReport& report) {
  std::size_t points = 0;
  for (const LoopTrace& loop : report.Loops) points += loop.Disp.size();
  if (points <= ChartRecording::kTracePointLimit) {
    for (const LoopTrace& loop : report.Loops) DrawLoop(surface, loop, kLoopGrey);
    return;
  }
  std::vector<double> disp, load;
  disp.reserve(points);
  load.reserve(points);
  for (const LoopTrace& loop : report.Loops) {
    const std::size_t open = loop.Disp.empty() ? 0 : loop.Disp.size() - 1;
    disp.insert(disp.end(), loop.Disp.begin(),
                loop.Disp.begin() + static_cast<std::ptrdiff_t>(open));
    load.insert(load.end(), loop.Load.begin(),
                loop.Load.begin() + static_cast<std::ptrdiff_t>(open));
  }
  if (disp.empty()) return;
  surface.Point(disp[0], load[0], kLoopGrey);
  surface.Polyline(disp.data() + 1, load.data() + 1, disp.size() - 1, kLoopGrey);
}

// A small cross at a backbone point, three pixels each way.
void Mark(ChartSurface& surface, const ChartRecording& recording, double x, double y,
          Colour colour) {
  const WorldWindow& window = recording.Window();
  const double dx = 3.0 * std::fabs(window.XRight - window.XLeft) / recording.Width();
  const double dy = 3.0 * std::fabs(window.YTop - window.YBottom) / recording.Height();
  surface.Segment(x - dx, y, x + dx, y, colour);
  surface.Segment(x, y - dy, x, y + dy, colour);
}

void DrawBackbones(ChartRecording& recording, const RunOutcome& outcome) {
  const LevelReport& levels = *outcome.Levels;
  Extent extent;
  for (const LoopTrace& loop : outcome.Cycles.Loops) extent.Add(loop);
  for (const SideLevels* side : {&levels.Positive, &levels.Negative}) {
    for (const auto& [disp, load] : side->Backbone) extent.Add(disp, load);
  }
  if (extent.Empty()) return;
  extent.SetWindow(recording);
  DrawLoops(recording, outcome.Cycles);
  for (const auto& [side, colour, line] :
       {std::tuple{&levels.Positive, kPositive, kPositiveLine},
        std::tuple{&levels.Negative, kNegative, kNegativeLine}}) {
    // the elastic-plastic line, with the side's signs; none for a backbone
    // in the wrong quadrants, which the report's notes explain
    if (side->Eeep && side->Backbone.size() >= 2 && CrossedPoints(side->Backbone).empty()) {
      const double sign = side->Backbone[1].first < 0 ? -1.0 : 1.0;
      const EeepFit& fit = *side->Eeep;
      recording.Segment(0.0, 0.0, sign * fit.dy, sign * fit.Py, line);
      recording.Segment(sign * fit.dy, sign * fit.Py, sign * fit.du, sign * fit.Py, line);
    }
    const auto& points = side->Backbone;
    if (points.empty()) continue;
    std::vector<double> xs, ys;
    for (const auto& [disp, load] : points) {
      xs.push_back(disp);
      ys.push_back(load);
    }
    recording.Point(xs[0], ys[0], colour);
    recording.Polyline(xs.data() + 1, ys.data() + 1, xs.size() - 1, colour);
    for (const auto& [disp, load] : points) Mark(recording, recording, disp, load, colour);
  }
}

std::string Titled(const std::string& dataPath, const char* what) {
  const std::size_t slash = dataPath.find_last_of('/');
  const std::string name = slash == std::string::npos ? dataPath : dataPath.substr(slash + 1);
  return name.empty() ? std::string(what) : name + " \u2014 " + what;
}

}  // namespace

ReportCharts::ReportCharts(const RunOutcome& outcome, const RunDrawing& drawing) {
  const UnitLabels& units = outcome.Units;
  const std::string& data = outcome.InputPath;
  for (const ReportChart chart :
       {ReportChart::LoadDisp, ReportChart::LoadTime, ReportChart::DispTime, ReportChart::Loops,
        ReportChart::Backbones}) {
    const QSize size = chart == ReportChart::LoadTime || chart == ReportChart::DispTime
                           ? kHistoryChart
                           : kSquareChart;
    recorded_[Slot(chart)].Recording.Resize(size.width(), size.height());
  }
  DrawRun(drawing, {&recorded_[Slot(ReportChart::LoadDisp)].Recording,
                    &recorded_[Slot(ReportChart::LoadTime)].Recording,
                    &recorded_[Slot(ReportChart::DispTime)].Recording});
  for (std::size_t k = 0; k < 3; ++k) {
    pictures_[k] =
        std::make_unique<ChartPicture>(recorded_[k], TitlesOf(kChartKinds[k], data, units));
  }
  const ChartTitles loopTitles{Titled(data, "every cycle (grey) over the average (red)"),
                               AxisTitle("Displacement", units.Disp),
                               AxisTitle("Load", units.Load)};
  const CycleReport& cycles = outcome.Cycles;
  // only the charts that the report shows
  if (cycles.LoopsMeasured) {
    ChartRecording& loops = recorded_[Slot(ReportChart::Loops)].Recording;
    Extent extent;
    for (const LoopTrace& loop : cycles.Loops) extent.Add(loop);
    extent.Add(cycles.AverageLoop);
    if (!extent.Empty()) {
      extent.SetWindow(loops);
      DrawLoops(loops, cycles);
      DrawLoop(loops, cycles.AverageLoop, kRed);
      pictures_[Slot(ReportChart::Loops)] =
          std::make_unique<ChartPicture>(recorded_[Slot(ReportChart::Loops)], loopTitles);
    }
  }
  if (IsStepUp(outcome)) {
    ChartRecording& backbones = recorded_[Slot(ReportChart::Backbones)].Recording;
    DrawBackbones(backbones, outcome);
    if (backbones.HasDrawing()) {
      pictures_[Slot(ReportChart::Backbones)] = std::make_unique<ChartPicture>(
          recorded_[Slot(ReportChart::Backbones)],
          ChartTitles{Titled(data, "backbones and EEEP lines over the loops"),
                      AxisTitle("Displacement", units.Disp), AxisTitle("Load", units.Load)});
    }
  }
}

const ChartPicture* ReportCharts::Picture(ReportChart chart) const {
  return pictures_[Slot(chart)].get();
}

}  // namespace hystrel
