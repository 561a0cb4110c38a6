#pragma once

#include <QSizeF>
#include <array>
#include <memory>
#include <string>

#include "analysis/AnalysisRun.h"
#include "charts/qt/ChartPicture.h"
#include "signoff/TestReport.h"

namespace hystrel {

// The charts of a report, drawn from the run as the SVG export draws them:
// the three charts from the run's drawing, recorded at the report's sizes
// (each trace reduced per column of the fine grid, so a record of millions
// of samples costs a page a few thousand points), and two more from the
// cycle report: every cycle's loop over the average, and the backbones with
// their EEEP lines over the loops. Each is a picture with a frame, ticks,
// axis titles with units and a title line naming the data file.
class ReportCharts {
 public:
  ReportCharts(const RunOutcome& outcome, const RunDrawing& drawing);

  // The chart's picture; nothing for a chart the run has nothing for.
  const ChartPicture* Picture(ReportChart chart) const;

 private:
  static constexpr std::size_t kCharts = 5;
  std::array<RecordedChart, kCharts> recorded_;
  std::array<std::unique_ptr<ChartPicture>, kCharts> pictures_;
};

}  // namespace hystrel
