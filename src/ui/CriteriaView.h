#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>

#include "analysis/AnalysisRun.h"
#include "signoff/CriteriaCheck.h"
#include "signoff/CriteriaFile.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace hystrel {
class PlotWidget;
}

namespace hystrel::ui {

// The Criteria page of the Cycles window: a file of acceptance criteria and
// how the last finished run meets them. The criteria with their verdicts in
// green and red, the cycles of the chosen criterion with each value, its
// reference and deviation, what the file cites (its title, the standard and
// the decision rule), and the chosen criterion's values across the cycles
// drawn with the reference and the limits. A run is judged as soon as it is
// shown, and again when another file is chosen, so that the main window's
// status bar can give the verdict without the page being opened.
class CriteriaView final : public QWidget {
  Q_OBJECT

 public:
  explicit CriteriaView(QWidget* parent = nullptr);

  // Uses the criteria file at `path` (empty: none). False, with the reason
  // (the file, its line and column, what is wrong), when it cannot be used:
  // the criteria in use stay as they were.
  bool UseFile(const QString& path, QString& error);
  QString FilePath() const { return path_; }

  // Judges a finished run by the criteria in use, or clears the page. The
  // outcome is the Cycles window's, kept until the next one is shown.
  void ShowOutcome(const RunOutcome* outcome, const UnitLabels& units = {});

  // The run's verdict, when criteria are in use and a run was judged.
  std::optional<Verdict> RunVerdict() const;
  // The criteria in use and the last run's judgement by them, for its
  // report; nothing without.
  const CriteriaSet* Criteria() const { return criteria_.get(); }
  const RunJudgement* Judgement() const { return judgement_ ? &*judgement_ : nullptr; }
  // The verdict as the status bar gives it ("criteria: fail"), and where it
  // comes from (the file's title, the standard it cites, the file); empty
  // without one.
  QString VerdictText() const;
  QString VerdictSource() const;
  QColor VerdictColour() const;

 signals:
  // Another file was chosen, or none: its path, to be remembered.
  void FileChanged(const QString& path);
  // The run's verdict changed (another run or another file).
  void VerdictChanged();

 private:
  void Judge();
  void FillCriteria();
  void ShowCriterion(int row);
  void ChooseFile();

  QString path_;
  std::shared_ptr<const CriteriaSet> criteria_;
  const RunOutcome* outcome_ = nullptr;
  UnitLabels units_;
  std::optional<RunJudgement> judgement_;

  QLabel* file_;
  QPushButton* choose_;
  QPushButton* clear_;
  QLabel* cited_;
  QTableWidget* criteriaTable_;
  QTableWidget* cycleTable_;
  PlotWidget* chart_;
};

}  // namespace hystrel::ui
