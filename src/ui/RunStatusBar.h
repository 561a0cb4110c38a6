#pragma once

#include <QColor>
#include <QWidget>

#include "analysis/AnalysisRun.h"
#include "common/AnalysisSettings.h"

class QLabel;
class QPushButton;

namespace hystrel::ui {

// The height of the bar under the form, in pixels.
inline constexpr int kStatusBarHeight = 22;

// The bar under the main window's form: before a run, the reading settings
// that apply to every file where they differ from the defaults; after one,
// the cycles, CycleStep, the measured period and the band, and the warnings
// (their number, the first in red), which open the Cycles window when
// clicked; after a failure, where the run stopped.
class RunStatusBar final : public QWidget {
  Q_OBJECT

 public:
  explicit RunStatusBar(QWidget* parent = nullptr);

  void ShowSettings(const AnalysisSettings& settings);
  // Start found no data file: the bar says to choose one.
  void ShowNoFile();
  void ShowOutcome(const RunOutcome& outcome);
  // The run's verdict by the acceptance criteria in use, in its colour,
  // with where it comes from as its tooltip; an empty text hides it.
  void ShowVerdict(const QString& text, const QColor& colour, const QString& source = {});

  QString Text() const;
  QString WarningsText() const;
  QString VerdictText() const;

 signals:
  void WarningsClicked();

 private:
  void ShowWarnings(const std::vector<RunWarning>& warnings);

  QLabel* text_;
  QLabel* verdict_;
  QPushButton* warnings_;
  std::vector<RunWarning> warningsShown_;
};

}  // namespace hystrel::ui
