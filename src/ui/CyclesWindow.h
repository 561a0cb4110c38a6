#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "analysis/AnalysisRun.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace hystrel {
class PlotWidget;
}

namespace hystrel::ui {

class CriteriaView;
class LevelsView;

// The Cycles window: every cycle of the last finished run beside the
// average. A table of the cycles (sortable, flagged and irregular cycles
// marked) with the average and the spread below, the loop of the selected
// cycle over the average with the other cycles in grey behind, and the
// trends of keq, heq and the dissipated energy across the cycles; on a
// second page, the levels of a step-up test. It also holds the boxes that
// say how the next run finds its cycles.
class CyclesWindow final : public QWidget {
 public:
  explicit CyclesWindow(QWidget* parent = nullptr);

  // Shows how a run ended: a finished run's cycles, or why there are none.
  // The units label the charts' axes. A finished run's outcome is kept
  // (moved in, its cycles need not be copied).
  void ShowOutcome(RunOutcome outcome, const UnitLabels& units = {});
  // The last outcome shown, finished or not; nothing before the first.
  const RunOutcome* Outcome() const { return outcome_ ? &*outcome_ : nullptr; }

  // The boxes of the cycle finding, read by the main window at every change.
  QLineEdit* NoiseBandBox() const { return noiseBand_; }
  QLineEdit* ToleranceBox() const { return tolerance_; }

  // The cycle whose loop is drawn over the average (0: none).
  std::size_t HighlightedCycle() const { return highlighted_; }
  // Selects the row of a cycle, as a click on it does (0: no row).
  void SelectCycle(std::size_t cycle);
  // Called with the cycle of each row selected (the Charts window follows).
  void OnCycleSelected(std::function<void(std::size_t)> listener) {
    cycleSelected_ = std::move(listener);
  }
  LevelsView& Levels() const { return *levelsView_; }
  CriteriaView& Criteria() const { return *criteriaView_; }
  // Writes the cycle table as CSV; false with the reason when it cannot.
  bool SaveTable(const QString& path, QString& error) const;
  // The table as tab-separated text, as Copy puts it on the clipboard.
  QString TableText() const;
  // Asks where to save the cycle table, and saves it (nothing before a run).
  void SaveTableAs();
  // Asks how to export the loops and the trends, and exports them.
  void ExportCharts();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Fills the tables, the Levels page and the charts from the outcome.
  void Present();
  void FillTables();
  void DrawLoops();
  void DrawTrends();
  void OnSelectionChanged();
  // Shows the run's loop values or the devices' ones, as chosen.
  void ShowValueColumns();
  // The data file's stem with the chart's name, and the data file's folder.
  QString ChartStem(const char* name) const;
  QString ChartFolder() const;

  std::optional<RunOutcome> outcome_;
  UnitLabels units_;
  std::size_t highlighted_ = 0;
  std::function<void(std::size_t)> cycleSelected_;
  bool stale_ = false;  // the tables and charts wait for the window to be shown
  QLabel* heading_;
  QLabel* warnings_;
  QLineEdit* noiseBand_;
  QLineEdit* tolerance_;
  QComboBox* valuesShown_;
  QTableWidget* cycleTable_;
  QTableWidget* summaryTable_;
  QPushButton* copyButton_;
  QPushButton* saveButton_;
  QPushButton* exportButton_;
  PlotWidget* loopChart_;
  std::array<PlotWidget*, 3> trendCharts_{};  // keq, heq, edc
  QTabWidget* tabs_;
  LevelsView* levelsView_;
  CriteriaView* criteriaView_;
};

}  // namespace hystrel::ui
