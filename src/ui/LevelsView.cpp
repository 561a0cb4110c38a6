#include "ui/LevelsView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "analysis/CycleTable.h"
#include "analysis/LevelTable.h"
#include "charts/ChartNames.h"
#include "common/NumberText.h"
#include "files/OutputPath.h"
#include "ui/ChartExport.h"
#include "ui/MessageBox.h"
#include "ui/PlotWidget.h"
#include "ui/ReportWidgets.h"

namespace hystrel::ui {
namespace {

const QColor kLoops(215, 215, 215);
const QColor kPositive(0, 0, 200);
const QColor kNegative(200, 0, 0);

void SetCell(QTableWidget& table, int row, int column, const std::string& text) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  table.setItem(row, column, item);
}

std::string Joined(const std::vector<std::optional<double>>& values) {
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (k > 0) text += "; ";
    text += values[k] ? DoubleText(*values[k]) : std::string("none");
  }
  return text;
}

}  // namespace

LevelsView::LevelsView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LevelsView"));
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("levelsHeading"));
  heading_->setWordWrap(true);
  levelTable_ = MakeReadOnlyTable("levelTable",
                                  {"sign", "level", "amplitude", "primary_load", "repeats",
                                   "trailing", "strength_ratios", "keq", "stiffness_ratio"},
                                  this);
  eeepTable_ = MakeReadOnlyTable("eeepTable", {"", "positive", "negative"}, this);
  chart_ = new PlotWidget(this);
  chart_->setObjectName(QStringLiteral("levelChart"));
  saveLevels_ = new QPushButton(QStringLiteral("Save level table as CSV..."), this);
  saveLevels_->setObjectName(QStringLiteral("saveLevels"));
  saveBackbone_ = new QPushButton(QStringLiteral("Save backbone as CSV..."), this);
  saveBackbone_->setObjectName(QStringLiteral("saveBackbone"));
  saveChart_ = new QPushButton(QStringLiteral("Export chart..."), this);
  saveChart_->setObjectName(QStringLiteral("exportLevelChart"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(saveLevels_);
  buttons->addWidget(saveBackbone_);
  buttons->addWidget(saveChart_);
  buttons->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(levelTable_, 3);
  left->addWidget(eeepTable_, 2);
  left->addLayout(buttons);
  auto* body = new QHBoxLayout;
  body->addLayout(left, 5);
  body->addWidget(chart_, 6);
  auto* page = new QVBoxLayout(this);
  page->addWidget(heading_);
  page->addLayout(body, 1);

  connect(saveLevels_, &QPushButton::clicked, this, [this] { OnSave(0); });
  connect(saveBackbone_, &QPushButton::clicked, this, [this] { OnSave(1); });
  connect(saveChart_, &QPushButton::clicked, this, &LevelsView::ExportChart);
  AddExportMenu(
      chart_,
      [this]() -> std::optional<NamedPlot> {
        if (!outcome_) return std::nullopt;
        return NamedPlot{chart_,
                         QString::fromStdString(ChartFileStem(outcome_->InputPath) + "-levels"),
                         outcome_->InputPath};
      },
      [this] {
        return outcome_ ? QFileInfo(QString::fromStdString(outcome_->InputPath)).absolutePath()
                        : QString();
      });
  ShowOutcome(nullptr);
}

void LevelsView::ShowOutcome(const RunOutcome* outcome, const UnitLabels& units) {
  outcome_.reset();
  units_ = units;
  if (outcome != nullptr && outcome->Completed && outcome->Levels) outcome_ = *outcome;
  if (outcome_) {
    const LevelReport& report = *outcome_->Levels;
    heading_->setText(
        QStringLiteral("%1 excursions between the load's sign changes; %2 levels on the "
                       "positive side and %3 on the negative, each opened by an excursion more "
                       "than %4 % beyond the level before")
            .arg(report.Excursions.size())
            .arg(report.Positive.Levels.size())
            .arg(report.Negative.Levels.size())
            .arg(report.Tolerance * 100.0));
  } else {
    heading_->setText(QStringLiteral("No run has finished yet."));
  }
  for (QPushButton* button : {saveLevels_, saveBackbone_, saveChart_}) {
    button->setEnabled(outcome_.has_value());
  }
  FillTables();
  DrawChart();
}

void LevelsView::FillTables() {
  levelTable_->setRowCount(0);
  eeepTable_->setRowCount(0);
  if (!outcome_) return;
  const LevelReport& report = *outcome_->Levels;
  const std::pair<const char*, const SideLevels*> sides[] = {{"positive", &report.Positive},
                                                             {"negative", &report.Negative}};
  for (const auto& [name, side] : sides) {
    for (const Level& level : side->Levels) {
      const int row = levelTable_->rowCount();
      levelTable_->insertRow(row);
      SetCell(*levelTable_, row, 0, name);
      SetCell(*levelTable_, row, 1, std::to_string(level.Number));
      SetCell(*levelTable_, row, 2, DoubleText(level.Amplitude));
      SetCell(*levelTable_, row, 3, DoubleText(level.PrimaryLoad));
      SetCell(*levelTable_, row, 4, std::to_string(level.Repeats));
      SetCell(*levelTable_, row, 5, std::to_string(level.Trailing));
      SetCell(*levelTable_, row, 6, Joined(level.StrengthRatios));
      SetCell(*levelTable_, row, 7, ValueText(level.keq));
      SetCell(*levelTable_, row, 8, ValueText(level.StiffnessRatio));
    }
  }
  const char* rows[] = {"Ppeak", "Ke", "du", "A", "Py", "dy", "D", "warnings"};
  eeepTable_->setRowCount(8);
  for (int r = 0; r < 8; ++r) SetCell(*eeepTable_, r, 0, rows[r]);
  for (int column = 1; column <= 2; ++column) {
    const std::optional<EeepFit>& fit = sides[column - 1].second->Eeep;
    if (!fit) continue;
    const double values[] = {fit->Ppeak, fit->Ke, fit->du, fit->A, fit->Py, fit->dy, fit->D};
    for (int r = 0; r < 7; ++r) SetCell(*eeepTable_, r, column, DoubleText(values[r]));
    std::string warnings;
    for (const std::string& warning : fit->Warnings)
      warnings += (warnings.empty() ? "" : " ") + warning;
    SetCell(*eeepTable_, 7, column, fit->Warnings.empty() ? "none" : "see the tooltip");
    eeepTable_->item(7, column)->setToolTip(QString::fromStdString(warnings));
  }
  levelTable_->resizeColumnsToContents();
  eeepTable_->resizeColumnsToContents();
}

void LevelsView::DrawChart() {
  std::vector<PlotWidget::Curve> curves;
  if (outcome_) {
    for (const LoopTrace& loop : outcome_->Cycles.Loops) {
      curves.push_back({loop.Disp, loop.Load, kLoops, 1.0});
    }
    const LevelReport& report = *outcome_->Levels;
    for (const auto& [side, colour] :
         {std::pair{&report.Positive, kPositive}, std::pair{&report.Negative, kNegative}}) {
      PlotWidget::Curve backbone{{}, {}, colour, 2.0, true, true};
      for (const auto& [disp, load] : side->Backbone) {
        backbone.X.push_back(disp);
        backbone.Y.push_back(load);
      }
      curves.push_back(backbone);
      if (side->Eeep && side->Backbone.size() >= 2) {
        // the elastic-plastic line, with the side's signs
        const double sign = side->Backbone[1].first < 0 ? -1.0 : 1.0;
        const EeepFit& fit = *side->Eeep;
        curves.push_back({{0.0, sign * fit.dy, sign * fit.du},
                          {0.0, sign * fit.Py, sign * fit.Py},
                          colour.lighter(150),
                          1.5});
      }
    }
  }
  chart_->SetTitles(QStringLiteral("Backbones (positive blue, negative red) and EEEP lines over "
                                   "the loops"),
                    QString::fromStdString(AxisTitle("Displacement", units_.Disp)),
                    QString::fromStdString(AxisTitle("Load", units_.Load)));
  chart_->SetCurves(std::move(curves));
}

bool LevelsView::SaveLevelTable(const QString& path, QString& error) const {
  if (!outcome_) return false;
  return SaveTextFile(path, LevelTableCsv(*outcome_->Levels, outcome_->Units),
                      QStringLiteral("level table"), outcome_->InputPath, error);
}

bool LevelsView::SaveBackbone(const QString& path, QString& error) const {
  if (!outcome_) return false;
  return SaveTextFile(path, BackboneCsv(*outcome_->Levels, outcome_->Units),
                      QStringLiteral("backbone"), outcome_->InputPath, error);
}

void LevelsView::ExportChart() {
  if (!outcome_) return;
  const QFileInfo dataFile(QString::fromStdString(outcome_->InputPath));
  ExportPlots(this,
              {{chart_, QString::fromStdString(ChartFileStem(outcome_->InputPath) + "-levels"),
                outcome_->InputPath}},
              dataFile.absolutePath());
}

void LevelsView::OnSave(int what) {
  if (!outcome_) return;
  const std::string& output = outcome_->OutputPath;
  const QString suggested[] = {QString::fromStdString(LevelTablePathFor(output)),
                               QString::fromStdString(BackbonePathFor(output))};
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save"), suggested[what],
                                                    QStringLiteral("CSV files (*.csv)"));
  if (path.isEmpty()) return;
  QString error;
  const bool saved = what == 0 ? SaveLevelTable(path, error) : SaveBackbone(path, error);
  if (!saved) ShowExclamation(this, error, QString::fromLatin1(kProgramTitle));
}

}  // namespace hystrel::ui
