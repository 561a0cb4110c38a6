#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "analysis/AnalysisRun.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace hystrel {
class PlotWidget;
}

namespace hystrel::ui {

// The Levels page of the Cycles window: a step-up test read as levels of
// amplitude. The level table of each sign, the EEEP fit of each side's
// backbone with its warnings written below it, and the loops with both
// backbones and their elastic-plastic lines drawn over them.
class LevelsView final : public QWidget {
 public:
  explicit LevelsView(QWidget* parent = nullptr);

  // Shows the levels of a finished run, or clears the page; the units label
  // the chart's axes.
  void ShowOutcome(const RunOutcome* outcome, const UnitLabels& units = {});

  // Writes the level table and the backbones as CSV; false with the reason
  // when it cannot.
  bool SaveLevelTable(const QString& path, QString& error) const;
  bool SaveBackbone(const QString& path, QString& error) const;
  // Asks how to export the chart (PNG at 1x, 2x or 4x, SVG), and exports it.
  void ExportChart();

 private:
  void FillTables();
  void DrawChart();
  void OnSave(int what);

  std::optional<RunOutcome> outcome_;
  UnitLabels units_;
  QLabel* heading_;
  QTableWidget* levelTable_;
  QTableWidget* eeepTable_;
  QLabel* notes_;  // the fits' warnings and backbones in the wrong quadrants, as text
  PlotWidget* chart_;
  QPushButton* saveLevels_;
  QPushButton* saveBackbone_;
  QPushButton* saveChart_;
};

}  // namespace hystrel::ui
