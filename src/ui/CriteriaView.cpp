/*
 * Shows a file of acceptance criteria and its judgement of the last finished run. There is a row
 * per criterion with its verdict, and for the selected row a table and a chart of each cycle's
 * value against its reference or bounds. UseFile and ShowOutcome each set one input, then run
 * Judge, refill the tables and emit VerdictChanged, so after each successful change the verdict
 * matches the current file and run. Selecting a criteria row drives ShowCriterion, and
 * FillCriteria selects the first row, so a fresh fill shows the first criterion's cycles.
 */
#include "ui/CriteriaView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "analysis/LoopQuantities.h"
#include "common/NumberText.h"
#include "ui/MessageBox.h"
#include "ui/PlotWidget.h"
#include "ui/ReportWidgets.h"

namespace hystrel::ui {
namespace {

const QColor kPassColour(0, 120, 0);
const QColor kFailColour(200, 0, 0);
const QColor kNotEvaluableColour(110, 110, 110);
const QColor kPassBackground(225, 245, 225);
const QColor kFailBackground(255, 220, 220);
const QColor kReference(0, 0, 200);
const QColor kLimits(120, 160, 230);

// Pass is green and Fail is red; NotEvaluable, and any value outside the listed cases, falls
// through to grey.
QColor ColourOf(Verdict verdict) {
  switch (verdict) {
    case Verdict::Pass:
      return kPassColour;
    case Verdict::Fail:
      return kFailColour;
    case Verdict::NotEvaluable:
      break;
  }
  return kNotEvaluableColour;
}

QString VerdictLabel(Verdict verdict) {
  return QString::fromLatin1(VerdictName(verdict));
}

// What a criterion compares with: "within 10 % of cycle 3" ("< 10 %" when
// strict), or the bounds of the value itself.
QString Comparison(const CycleCriterion& criterion) {
  const QString below = criterion.Strict ? QStringLiteral("<") : QStringLiteral("<=");
  // A criterion against a reference shows its relative limit as a percentage: Limit 0.1 against
  // cycle 3, not strict, gives "|deviation| <= 10 % of cycle 3".
  if (criterion.Against) {
    return QStringLiteral("|deviation| %1 %2 % of %3")
        .arg(below, QString::fromStdString(ShownText(criterion.Limit * 100.0)),
             QString::fromStdString(criterion.Against->Text));
  }
  // Without a reference, only the bounds present are shown: Min 2 and Max 5, not strict, give "2
  // <= value, value <= 5"; with neither bound, the cell is empty.
  QStringList bounds;
  if (criterion.Min) {
    bounds << QStringLiteral("%1 %2 value")
                  .arg(QString::fromStdString(ShownText(*criterion.Min)), below);
  }
  if (criterion.Max) {
    bounds << QStringLiteral("value %1 %2")
                  .arg(below, QString::fromStdString(ShownText(*criterion.Max)));
  }
  return bounds.join(QStringLiteral(", "));
}

// The cycles a criterion covers, with its level.
QString Covered(const CycleCriterion& criterion) {
  QString text = QString::fromStdString(criterion.Cycles.Text);
  // The level, when set, is added after the cycles' own text as " of level 2".
  if (criterion.Level) text += QStringLiteral(" of level %1").arg(*criterion.Level);
  return text;
}

QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  // Only the editable flag is cleared, so cells can still be selected.
  item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  return item;
}

QTableWidgetItem* VerdictCell(Verdict verdict) {
  QTableWidgetItem* item = Cell(VerdictLabel(verdict));
  item->setForeground(ColourOf(verdict));
  // Only Pass and Fail get a background; NotEvaluable keeps the table's own.
  if (verdict == Verdict::Pass) item->setBackground(kPassBackground);
  if (verdict == Verdict::Fail) item->setBackground(kFailBackground);
  QFont bold = item->font();
  bold.setBold(true);
  item->setFont(bold);
  return item;
}

// A number as the screen shows it: 7 significant digits.
QString Shown(const std::optional<double>& value) {
  return QString::fromStdString(ShownText(value));
}

// The folder a criteria file is chosen in: that of the file in use, else
// the criteria shipped with the program.
QString StartFolder(const QString& inUse) {
  if (!inUse.isEmpty()) return QFileInfo(inUse).absolutePath();
  // With no file in use, the shipped folder is looked up; QStandardPaths::locate gives an empty
  // string when it finds none, which leaves the starting folder to the dialog.
  return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                QStringLiteral("hystrel/criteria"),
                                QStandardPaths::LocateDirectory);
}

}  // namespace

CriteriaView::CriteriaView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("CriteriaView"));
  file_ = new QLabel(this);
  file_->setObjectName(QStringLiteral("criteriaFile"));
  file_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  choose_ = new QPushButton(QStringLiteral("Choose criteria file..."), this);
  choose_->setObjectName(QStringLiteral("chooseCriteria"));
  clear_ = new QPushButton(QStringLiteral("No criteria"), this);
  clear_->setObjectName(QStringLiteral("clearCriteria"));
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("Criteria file:"), this));
  fileRow->addWidget(file_, 1);
  fileRow->addWidget(choose_);
  fileRow->addWidget(clear_);

  cited_ = new QLabel(this);
  cited_->setObjectName(QStringLiteral("criteriaCited"));
  cited_->setWordWrap(true);
  cited_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  criteriaTable_ = MakeReadOnlyTable(
      "criteriaTable",
      {QStringLiteral("criterion"), QStringLiteral("quantity"), QStringLiteral("cycles"),
       QStringLiteral("compared"), QStringLiteral("verdict"), QStringLiteral("why")},
      this);
  criteriaTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  criteriaTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  criteriaTable_->horizontalHeader()->setStretchLastSection(true);
  cycleTable_ = MakeReadOnlyTable(
      "criterionCycles",
      {QStringLiteral("cycle"), QStringLiteral("value"), QStringLiteral("reference"),
       QStringLiteral("deviation"), QStringLiteral("verdict")},
      this);
  chart_ = new PlotWidget(this);
  chart_->setObjectName(QStringLiteral("criterionChart"));

  auto* lower = new QSplitter(Qt::Horizontal, this);
  lower->addWidget(cycleTable_);
  lower->addWidget(chart_);
  lower->setStretchFactor(0, 2);
  lower->setStretchFactor(1, 3);
  auto* parts = new QSplitter(Qt::Vertical, this);
  parts->addWidget(criteriaTable_);
  parts->addWidget(lower);
  parts->setStretchFactor(0, 1);
  parts->setStretchFactor(1, 2);
  auto* page = new QVBoxLayout(this);
  page->addLayout(fileRow);
  page->addWidget(cited_);
  page->addWidget(parts, 1);

  connect(choose_, &QPushButton::clicked, this, &CriteriaView::ChooseFile);
  connect(clear_, &QPushButton::clicked, this, [this] {
    QString error;
    // Clearing goes through UseFile with an empty path, which reads no file and cannot fail, so
    // the error is not looked at.
    UseFile(QString(), error);
  });
  connect(criteriaTable_, &QTableWidget::itemSelectionChanged, this, [this] {
    const QList<QTableWidgetItem*> selected = criteriaTable_->selectedItems();
    // A selection change shows that row's cycles; no selection gives -1, which empties the lower
    // table and chart.
    ShowCriterion(selected.isEmpty() ? -1 : selected.first()->row());
  });
  // The empty state is filled at once: no file, no criteria, nothing judged.
  FillCriteria();
}

bool CriteriaView::UseFile(const QString& path, QString& error) {
  std::shared_ptr<const CriteriaSet> criteria;
  if (!path.isEmpty()) {
    CriteriaReading reading = ReadCriteriaFile(path.toStdString());
    // A file that cannot be read leaves the current path, criteria and judgement untouched and
    // hands back the reading's error.
    if (!reading.Criteria) {
      error = QString::fromStdString(reading.Error);
      return false;
    }
    criteria = std::make_shared<const CriteriaSet>(std::move(*reading.Criteria));
  }
  // FileChanged is emitted only for a new path, but VerdictChanged is emitted on every use, since
  // reading the same path again may change its criteria.
  const bool changed = path != path_;
  path_ = path;
  criteria_ = std::move(criteria);
  Judge();
  FillCriteria();
  if (changed) emit FileChanged(path_);
  emit VerdictChanged();
  return true;
}

void CriteriaView::ShowOutcome(const RunOutcome* outcome, const UnitLabels& units) {
  // An outcome that did not complete is treated as none, so an unfinished run is not judged. The
  // outcome is held by pointer and must stay valid until the next ShowOutcome.
  outcome_ = outcome != nullptr && outcome->Completed ? outcome : nullptr;
  units_ = units;
  Judge();
  FillCriteria();
  emit VerdictChanged();
}

void CriteriaView::Judge() {
  // The old judgement is dropped first, so a missing file or a missing run leaves no judgement.
  judgement_.reset();
  if (!criteria_ || outcome_ == nullptr) return;
  // Level results are passed only when the outcome has them.
  const LevelReport* levels = outcome_->Levels ? &*outcome_->Levels : nullptr;
  judgement_ = JudgeRun(*criteria_, CyclesOf(outcome_->Cycles, levels));
}

std::optional<Verdict> CriteriaView::RunVerdict() const {
  if (!judgement_) return std::nullopt;
  return judgement_->Result;
}

QString CriteriaView::VerdictText() const {
  if (!judgement_) return {};
  return QStringLiteral("criteria: %1").arg(VerdictLabel(judgement_->Result));
}

QString CriteriaView::VerdictSource() const {
  // The source lists the title and the standard when present, then the file path, one per line.
  if (!judgement_ || !criteria_) return {};
  QStringList source;
  if (criteria_->Title) source << QString::fromStdString(*criteria_->Title);
  if (criteria_->Standard) source << QString::fromStdString(*criteria_->Standard);
  source << path_;
  return source.join(QStringLiteral("\n"));
}

QColor CriteriaView::VerdictColour() const {
  return judgement_ ? ColourOf(judgement_->Result) : kNotEvaluableColour;
}

void CriteriaView::FillCriteria() {
  file_->setText(path_.isEmpty() ? QStringLiteral("none: choose a file of acceptance criteria "
                                                  "(the program ships examples)")
                                 : path_);
  clear_->setEnabled(!path_.isEmpty());
  // The rows are cleared first, so criteria from an earlier file do not remain.
  criteriaTable_->setRowCount(0);
  if (!criteria_) {
    cited_->setText(QString());
    ShowCriterion(-1);
    return;
  }
  QStringList cited;
  if (criteria_->Title)
    cited << QStringLiteral("<b>%1</b>")
                 .arg(QString::fromStdString(*criteria_->Title).toHtmlEscaped());
  if (criteria_->Standard) {
    cited << QStringLiteral("Standard cited: %1")
                 .arg(QString::fromStdString(*criteria_->Standard).toHtmlEscaped());
  }
  if (criteria_->DecisionRule) {
    cited << QStringLiteral("Decision rule: %1")
                 .arg(QString::fromStdString(*criteria_->DecisionRule).toHtmlEscaped());
  }
  if (judgement_) {
    cited << QStringLiteral("Verdict of the run: <b><span style=\"color: %1\">%2</span></b>")
                 .arg(ColourOf(judgement_->Result).name(), VerdictLabel(judgement_->Result));
  } else {
    cited << QStringLiteral("No finished run to judge yet.");
  }
  cited_->setText(cited.join(QStringLiteral("<br>")));

  const std::vector<CycleCriterion>& criteria = criteria_->Criteria;
  // The verdict and reason columns stay empty without a judgement; with one, judgement_->Criteria
  // is read at the same position k as each criterion.
  criteriaTable_->setRowCount(static_cast<int>(criteria.size()));
  for (std::size_t k = 0; k < criteria.size(); ++k) {
    const CycleCriterion& criterion = criteria[k];
    const int row = static_cast<int>(k);
    criteriaTable_->setItem(row, 0, Cell(QString::fromStdString(criterion.Name)));
    criteriaTable_->setItem(row, 1, Cell(QString::fromLatin1(criterion.Quantity->Name)));
    criteriaTable_->setItem(row, 2, Cell(Covered(criterion)));
    criteriaTable_->setItem(row, 3, Cell(Comparison(criterion)));
    if (judgement_) {
      const CriterionJudgement& judged = judgement_->Criteria[k];
      criteriaTable_->setItem(row, 4, VerdictCell(judged.Result));
      criteriaTable_->setItem(row, 5, Cell(QString::fromStdString(judged.Reason)));
    }
  }
  criteriaTable_->resizeColumnsToContents();
  if (!criteria.empty()) {
    // Selecting row 0 emits itemSelectionChanged, which shows the first criterion; an empty list
    // needs ShowCriterion(-1) called directly.
    criteriaTable_->selectRow(0);
  } else {
    ShowCriterion(-1);
  }
}

void CriteriaView::ShowCriterion(int row) {
  cycleTable_->setRowCount(0);
  chart_->SetTitles(QString(), QStringLiteral("Cycle"), QString());
  // The lower table and chart are emptied first, so an invalid row or a missing judgement leaves a
  // blank chart with only its x title.
  chart_->SetCurves({});
  if (!criteria_ || row < 0 || row >= static_cast<int>(criteria_->Criteria.size())) return;
  const CycleCriterion& criterion = criteria_->Criteria[static_cast<std::size_t>(row)];
  const QString quantity = QString::fromLatin1(criterion.Quantity->Name);
  const std::string unit = UnitOf(criterion.Quantity->Unit, units_);
  chart_->SetTitles(
      (criterion.Against ? QStringLiteral("%1 of each cycle, its reference (blue) and limits")
                         : QStringLiteral("%1 of each cycle and its bounds"))
          .arg(quantity),
      QStringLiteral("Cycle"),
      unit.empty() ? quantity
                   : QStringLiteral("%1 [%2]").arg(quantity, QString::fromStdString(unit)));
  // Without a judgement, the chart keeps its titles but shows no cycles.
  if (!judgement_) return;
  const CriterionJudgement& judged = judgement_->Criteria[static_cast<std::size_t>(row)];
  cycleTable_->setRowCount(static_cast<int>(judged.Cycles.size()));
  // All five curves take one x per cycle, except failed, which holds only the cycles that failed.
  PlotWidget::Curve values{{}, {}, Qt::black, 1.0, true, true};
  PlotWidget::Curve failed{{}, {}, kFailColour, 1.0, false, true};
  PlotWidget::Curve reference{{}, {}, kReference, 1.5, true, false};
  PlotWidget::Curve lower{{}, {}, kLimits, 1.0, true, false};
  PlotWidget::Curve upper{{}, {}, kLimits, 1.0, true, false};
  for (std::size_t k = 0; k < judged.Cycles.size(); ++k) {
    const CycleJudgement& cycle = judged.Cycles[k];
    const int r = static_cast<int>(k);
    QString number = QString::number(cycle.Cycle);
    // Cycle 7, the 2nd cycle of its level, reads "7 (2 of the level)".
    if (cycle.LevelCycle) number += QStringLiteral(" (%1 of the level)").arg(*cycle.LevelCycle);
    cycleTable_->setItem(r, 0, Cell(number, Qt::AlignRight));
    cycleTable_->setItem(r, 1, Cell(Shown(cycle.Value), Qt::AlignRight));
    cycleTable_->setItem(r, 2, Cell(Shown(cycle.Reference), Qt::AlignRight));
    cycleTable_->setItem(r, 3,
                         Cell(cycle.Deviation ? QStringLiteral("%1 %").arg(QString::fromStdString(
                                                    ShownText(*cycle.Deviation * 100.0)))
                                              : QString(),
                              Qt::AlignRight));
    cycleTable_->setItem(r, 4, VerdictCell(cycle.Result));

    const double x = static_cast<double>(cycle.Cycle);
    // A cycle without a value gets NaN, which keeps the values curve at one point per cycle.
    const double y = cycle.Value ? *cycle.Value : NAN;
    values.X.push_back(x);
    values.Y.push_back(y);
    if (cycle.Result == Verdict::Fail) {
      failed.X.push_back(x);
      failed.Y.push_back(y);
    }
    // the band each cycle is held to: around its reference, or the bounds
    double low = NAN, high = NAN, middle = NAN;
    if (criterion.Against && cycle.Reference) {
      middle = *cycle.Reference;
      // The band scales with the reference's size, and fabs keeps low below high: a reference of
      // -40 with Limit 0.1 gives -44 to -36.
      low = middle - criterion.Limit * std::fabs(middle);
      high = middle + criterion.Limit * std::fabs(middle);
    } else if (!criterion.Against) {
      if (criterion.Min) low = *criterion.Min;
      if (criterion.Max) high = *criterion.Max;
    }
    // Every band curve gets a point for each cycle, NaN where there is nothing, so the curves line
    // up by cycle.
    reference.X.push_back(x);
    reference.Y.push_back(middle);
    lower.X.push_back(x);
    lower.Y.push_back(low);
    upper.X.push_back(x);
    upper.Y.push_back(high);
  }
  cycleTable_->resizeColumnsToContents();
  chart_->SetCurves({lower, upper, reference, values, failed});
}

void CriteriaView::ChooseFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Criteria File"), StartFolder(path_),
                                   QStringLiteral("Criteria files (*.toml);;All files (*)"),
                                   nullptr, QFileDialog::DontUseNativeDialog);
  // Cancelling the dialog gives an empty path and changes nothing.
  if (path.isEmpty()) return;
  QString error;
  // A file that fails leaves the previous criteria in use and shows the reading's error.
  if (!UseFile(path, error)) {
    ShowExclamation(this, QStringLiteral("The criteria file cannot be used."),
                    QString::fromLatin1(kProgramTitle), error);
  }
}

}  // namespace hystrel::ui
