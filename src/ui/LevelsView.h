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
// backbone, and the loops with both backbones and their elastic-plastic
// lines drawn over them.
class LevelsView final : public QWidget {
 public:
  explicit LevelsView(QWidget* parent = nullptr);

  // Shows the levels of a finished run, or clears the page.
  void ShowOutcome(const RunOutcome* outcome);

  // Writes the level table and the backbones as CSV, or the chart as a
  // picture (PNG at the size on screen); false with the reason when it cannot.
  bool SaveLevelTable(const QString& path, QString& error) const;
  bool SaveBackbone(const QString& path, QString& error) const;
  bool SaveChart(const QString& path, QString& error) const;

 private:
  void FillTables();
  void DrawChart();
  void OnSave(int what);

  std::optional<RunOutcome> outcome_;
  QLabel* heading_;
  QTableWidget* levelTable_;
  QTableWidget* eeepTable_;
  PlotWidget* chart_;
  QPushButton* saveLevels_;
  QPushButton* saveBackbone_;
  QPushButton* saveChart_;
};

}  // namespace hystrel::ui
