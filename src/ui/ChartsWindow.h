#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "charts/ChartViews.h"
#include "charts/RunDrawing.h"
#include "common/AnalysisSettings.h"
#include "common/SeriesSpans.h"

class QLabel;
class QPushButton;

namespace hystrel::ui {

class ZoomChart;

// The Charts window (View > Charts, or a double click on a chart of the
// main window): the three charts of the last run, large, drawn from the
// run's drawing as the main window draws them, with axes, ticks and the
// run's units, a legend of every colour, zoom and pan (the two histories
// over the same time), a readout of the sample under the pointer, and a
// chosen cycle, which a click on a chart chooses and which the Cycles
// window's selection follows and sets. Export writes the charts as shown.
//
// A zoom or pan redraws only the charts whose view changed, each from the
// samples in its view (DrawChartInView); the histories' pixel columns are
// read from the series' kept spans (SeriesSpans), a few reads a column, and
// the loop leaves out its blocks of points that lie beyond the view. A
// hidden window draws nothing until it is shown.
class ChartsWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit ChartsWindow(QWidget* parent = nullptr);
  ~ChartsWindow() override;

  // The run whose charts the window shows (none: no run has drawn any, and
  // the window holds no series), with its data file and units for the
  // titles, the readout and the export. The views go back to the whole
  // record and no cycle is chosen.
  void ShowRun(std::shared_ptr<const RunDrawing> drawing, const std::string& dataPath,
               const UnitLabels& units);
  bool HasRun() const { return drawing_ != nullptr; }
  // Shows and raises the window with the keys on that chart.
  void ShowChart(ChartKind kind);

  // The cycle drawn over the run in all three charts (0: none). Choosing it
  // here does not call the listener: that is for the user's clicks.
  void ChooseCycle(std::size_t cycle);
  std::size_t ChosenCycle() const { return chosen_; }
  // Called with the cycle a click on a chart chooses (0: a click outside
  // every cycle).
  void OnCycleClicked(std::function<void(std::size_t)> listener) {
    cycleClicked_ = std::move(listener);
  }

  const ChartViews& Views() const { return views_; }
  ZoomChart& Chart(ChartKind kind) const { return *charts_[static_cast<std::size_t>(kind)]; }
  // What the readout under the charts says.
  QString ReadoutText() const;
  // Every chart back to the whole record.
  void ShowWholeRecord();
  // Asks how to export the three charts as they are shown, and exports them.
  void ExportShown();

  // Where the window is and how large (its frame's top-left corner and its
  // size), to be remembered; nothing before it was first shown or placed.
  std::optional<QRect> Placement() const;
  // Puts the window where it was last time, as far as the screens allow.
  void Place(const QRect& remembered);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Applies a change of the views, and redraws the charts whose view it
  // changed.
  void ChangeViews(const std::function<void(ChartViews&)>& change);
  void Redraw(ChartKind kind);
  void RedrawAll();
  // Finds what the drawing of a new run needs once: whether its times
  // ascend, and the kept spans of its series, given to the histories.
  void Prepare();
  void ShowHeading();
  // The sample nearest the pointer on a chart: nothing without a run.
  std::size_t SampleAt(ChartKind kind, WorldPoint at) const;
  void ShowReadout(std::size_t sample);
  void Connect(ZoomChart& chart);

  std::shared_ptr<const RunDrawing> drawing_;
  std::string dataPath_;
  UnitLabels units_;
  bool historiesAscend_ = false;
  // the kept spans of the load and the displacement, which the histories
  // are drawn from (when their times ascend and every value is a number),
  // and which tell the loop's blocks outside a zoomed view
  std::unique_ptr<SeriesSpans> loadSpans_, dispSpans_;
  bool stale_ = false;     // the charts wait for the window to be shown
  bool prepared_ = false;  // Prepare has run for the drawing
  bool placed_ = false;
  ChartViews views_;
  std::size_t chosen_ = 0;
  std::function<void(std::size_t)> cycleClicked_;
  std::array<ZoomChart*, 3> charts_{};
  QLabel* heading_;
  QLabel* legend_;
  QLabel* readout_;
  QPushButton* wholeButton_;
  QPushButton* exportButton_;
};

}  // namespace hystrel::ui
