/*
 * Shows the Levels page of a step-up test. A heading counts the excursions and levels; below it
 * come a table of each side's levels, a seven-row table of the EEEP fits, and red notes for
 * crossed backbones and fit warnings. A chart draws the backbones and EEEP lines over every loop
 * in grey. ShowOutcome keeps its own copy of the outcome only when the run completed with a level
 * report, sets the heading and buttons, then calls FillTables and DrawChart, which both read that
 * copy. The save buttons and the chart's export menu use the same copy and do nothing before one
 * exists.
 */
#include "ui/LevelsView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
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

// Light grey for the cycles' loops behind, blue for the positive side, red for the negative.
const QColor kLoops(215, 215, 215);
const QColor kPositive(0, 0, 200);
const QColor kNegative(200, 0, 0);

void SetCell(QTableWidget& table, int row, int column, const std::string& text) {
  auto* item = new QTableWidgetItem(QString::fromStdString(text));
  // Every cell is right-aligned, the side names included, so the numbers line up.
  item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  table.setItem(row, column, item);
}

// "1 level", "3 levels".
QString Counted(std::size_t count, const char* thing) {
  // The plural is an added "s" only, which suits the regular nouns passed here.
  return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(thing),
                                                  count == 1 ? QString() : QStringLiteral("s"));
}

// What the page says of one side beyond its numbers: backbone points in the
// wrong quadrant, then the fit's own warnings.
QStringList SideNotes(const char* name, int sign, const SideLevels& side) {
  QStringList notes;
  // Any point CrossedPoints reports gives one note for the side, with those points listed by their
  // numbers.
  const std::vector<std::size_t> crossed = CrossedPoints(side.Backbone);
  if (!crossed.empty()) {
    notes << QStringLiteral(
                 "The %1 backbone has %2 at %3 displacement under %4 load (%5 %6): the load and "
                 "the displacement are out of phase, as in a friction damper that slips at full "
                 "force just after each reversal. Such a backbone is no envelope of a yielding "
                 "response, so its EEEP fit (on the magnitudes) is shown but not drawn.")
                 .arg(QLatin1String(name),
                      crossed.size() == 1 ? QStringLiteral("a point")
                                          : QStringLiteral("%1 points").arg(crossed.size()),
                      sign > 0 ? QStringLiteral("negative") : QStringLiteral("positive"),
                      sign > 0 ? QStringLiteral("positive") : QStringLiteral("negative"),
                      crossed.size() == 1 ? QStringLiteral("point") : QStringLiteral("points"),
                      QString::fromStdString(ListedNumbers(crossed)));
  }
  // Each warning of the side's fit becomes a note of its own, after the crossed-point note.
  if (side.Eeep) {
    for (const std::string& warning : side.Eeep->Warnings) {
      notes << QStringLiteral("EEEP fit, %1 side: %2")
                   .arg(QLatin1String(name), QString::fromStdString(warning));
    }
  }
  return notes;
}

}  // namespace

LevelsView::LevelsView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("LevelsView"));
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("levelsHeading"));
  heading_->setWordWrap(true);
  // The headings start without units; FillTables replaces them with the run's units.
  levelTable_ = MakeReadOnlyTable("levelTable", ScreenHeadings(LevelTableColumns()), this);
  // Column 0 holds the value names, columns 1 and 2 the positive and negative fits.
  eeepTable_ = MakeReadOnlyTable("eeepTable", {"", "positive", "negative"}, this);
  // the seven values of the fit, all in view
  eeepTable_->setRowCount(7);
  eeepTable_->setFixedHeight(eeepTable_->horizontalHeader()->sizeHint().height() +
                             7 * eeepTable_->verticalHeader()->defaultSectionSize() +
                             2 * eeepTable_->frameWidth());
  eeepTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  notes_ = new QLabel(this);
  notes_->setObjectName(QStringLiteral("levelNotes"));
  notes_->setWordWrap(true);
  // Dark red sets the notes apart from the numbers.
  notes_->setStyleSheet(QStringLiteral("color: #b00000"));
  notes_->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
  left->addWidget(levelTable_, 1);
  left->addWidget(eeepTable_);
  left->addWidget(notes_);
  left->addLayout(buttons);
  auto* body = new QHBoxLayout;
  // The tables take four parts of the width, the chart three.
  body->addLayout(left, 4);
  body->addWidget(chart_, 3);
  auto* page = new QVBoxLayout(this);
  page->addWidget(heading_);
  page->addLayout(body, 1);

  // 0 and 1 index OnSave's suggested names and choose the level table or the backbone.
  connect(saveLevels_, &QPushButton::clicked, this, [this] { OnSave(0); });
  connect(saveBackbone_, &QPushButton::clicked, this, [this] { OnSave(1); });
  connect(saveChart_, &QPushButton::clicked, this, &LevelsView::ExportChart);
  // The chart's context menu exports under the data file's stem plus "-levels", starting in the
  // data file's folder; both lambdas read outcome_ when used, so with no outcome there is nothing
  // to export.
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
  // Starts empty: the heading says no run has finished and the three buttons are disabled.
  ShowOutcome(nullptr);
}

void LevelsView::ShowOutcome(const RunOutcome* outcome, const UnitLabels& units) {
  // Clearing first means a failed run, or one without a level report, empties the page instead of
  // leaving an older run's results.
  outcome_.reset();
  units_ = units;
  // The outcome is copied; the pointer is not kept after this call.
  if (outcome != nullptr && outcome->Completed && outcome->Levels) outcome_ = *outcome;
  if (outcome_) {
    const LevelReport& report = *outcome_->Levels;
    // Example: 12 excursions, 4 positive and 3 negative levels and a tolerance of 0.1 read "12
    // excursions between the load's sign changes; 4 levels on the positive side and 3 on the
    // negative, each opened by an excursion more than 10 % beyond the level before".
    heading_->setText(
        QStringLiteral("%1 between the load's sign changes; %2 on the positive side and %3 on "
                       "the negative, each opened by an excursion more than %4 % beyond the "
                       "level before")
            .arg(Counted(report.Excursions.size(), "excursion"),
                 Counted(report.Positive.Levels.size(), "level"))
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
  // Both tables are emptied first, so a repeat call does not append to old rows; the fit rows are
  // rebuilt with their names even with no outcome.
  levelTable_->setRowCount(0);
  eeepTable_->setRowCount(0);
  // Headings and names use the run's own units (empty with no outcome); units_ labels only the
  // chart axes.
  const UnitLabels units = outcome_ ? outcome_->Units : UnitLabels{};
  levelTable_->setHorizontalHeaderLabels(ScreenHeadings(LevelTableColumns(units)));
  const std::vector<std::string> names = EeepValueNames(units);
  eeepTable_->setRowCount(static_cast<int>(names.size()));
  for (std::size_t r = 0; r < names.size(); ++r) {
    SetCell(*eeepTable_, static_cast<int>(r), 0, names[r]);
  }
  QStringList notes;
  if (outcome_) {
    const LevelReport& report = *outcome_->Levels;
    // Positive first, then negative: the level table lists the positive levels first, and the fit
    // table's columns 1 and 2 follow the same order.
    const std::pair<const char*, const SideLevels*> sides[] = {{"positive", &report.Positive},
                                                               {"negative", &report.Negative}};
    for (const auto& [name, side] : sides) {
      for (const Level& level : side->Levels) {
        // One row per level; column 0 names the side, so both sides share one table.
        const int row = levelTable_->rowCount();
        levelTable_->insertRow(row);
        SetCell(*levelTable_, row, 0, name);
        SetCell(*levelTable_, row, 1, std::to_string(level.Number));
        SetCell(*levelTable_, row, 2, ShownText(level.Amplitude));
        SetCell(*levelTable_, row, 3, ShownText(level.PrimaryLoad));
        SetCell(*levelTable_, row, 4, std::to_string(level.Repeats));
        SetCell(*levelTable_, row, 5, std::to_string(level.Trailing));
        SetCell(*levelTable_, row, 6, ShownStrengthRatios(level.StrengthRatios));
        SetCell(*levelTable_, row, 7, ShownText(level.keq));
        SetCell(*levelTable_, row, 8, ShownText(level.StiffnessRatio));
      }
    }
    for (int column = 1; column <= 2; ++column) {
      const auto& [name, side] = sides[column - 1];
      // Column 1 pairs with sign 1 for the positive side, column 2 with -1; notes are gathered
      // even for a side with no fit.
      notes << SideNotes(name, column == 1 ? 1 : -1, *side);
      if (!side->Eeep) continue;
      const EeepFit& fit = *side->Eeep;
      // Row r of the fit table takes values[r], so these seven stay in the order of the row names
      // above.
      const double values[] = {fit.Ppeak, fit.Ke, fit.du, fit.A, fit.Py, fit.dy, fit.D};
      for (int r = 0; r < 7; ++r) SetCell(*eeepTable_, r, column, ShownText(values[r]));
    }
  }
  notes_->setText(notes.join(QLatin1Char('\n')));
  // With no notes the label is hidden and takes no room in the layout.
  notes_->setVisible(!notes.isEmpty());
  FitColumns(*levelTable_);
  // the strength ratios of a long test run to hundreds: the column shows
  // their beginning, each cell's tooltip all of them
  constexpr int kRatiosColumn = 6;
  // The cap is 32 digit widths, e.g. 224 pixels when a digit is 7 pixels wide.
  const int widest = levelTable_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 32;
  // Only a column wider than the cap is narrowed, and only then do its cells get tooltips with
  // their full text.
  if (levelTable_->columnWidth(kRatiosColumn) > widest) {
    levelTable_->setColumnWidth(kRatiosColumn, widest);
    for (int row = 0; row < levelTable_->rowCount(); ++row) {
      QTableWidgetItem* ratios = levelTable_->item(row, kRatiosColumn);
      // Every row got a ratios cell in the loop above, so item is not null here.
      ratios->setToolTip(ratios->text());
    }
  }
  eeepTable_->resizeColumnsToContents();
}

void LevelsView::DrawChart() {
  std::vector<PlotWidget::Curve> curves;
  if (outcome_) {
    for (const LoopTrace& loop : outcome_->Cycles.Loops) {
      // The loops of every cycle come first in the list, thin and grey, with the backbones after
      // them.
      curves.push_back({loop.Disp, loop.Load, kLoops, 1.0});
    }
    const LevelReport& report = *outcome_->Levels;
    for (const auto& [side, colour] :
         {std::pair{&report.Positive, kPositive}, std::pair{&report.Negative, kNegative}}) {
      PlotWidget::Curve backbone{{}, {}, colour, 2.0, true, true};
      // The backbone's (displacement, load) pairs are split into the curve's X and Y.
      for (const auto& [disp, load] : side->Backbone) {
        backbone.X.push_back(disp);
        backbone.Y.push_back(load);
      }
      curves.push_back(backbone);
      // the elastic-plastic line, with the side's signs; none for a backbone
      // in the wrong quadrants, which the notes explain
      if (side->Eeep && side->Backbone.size() >= 2 && CrossedPoints(side->Backbone).empty()) {
        // The sign comes from the second backbone point's displacement, hence the size check: e.g.
        // -3 gives -1, and the line runs (0,0), (-dy,-Py), (-du,-Py) in a lighter shade of the
        // side's colour.
        const double sign = side->Backbone[1].first < 0 ? -1.0 : 1.0;
        const EeepFit& fit = *side->Eeep;
        curves.push_back({{0.0, sign * fit.dy, sign * fit.du},
                          {0.0, sign * fit.Py, sign * fit.Py},
                          colour.lighter(150),
                          1.5});
      }
    }
  }
  // The axis titles use the units passed to ShowOutcome, not the outcome's own.
  chart_->SetTitles(QStringLiteral("Backbones (positive blue, negative red) and EEEP lines over "
                                   "the loops"),
                    QString::fromStdString(AxisTitle("Displacement", units_.Disp)),
                    QString::fromStdString(AxisTitle("Load", units_.Load)));
  chart_->SetCurves(std::move(curves));
}

bool LevelsView::SaveLevelTable(const QString& path, QString& error) const {
  // With no outcome this returns false and leaves error empty; OnSave returns before reaching it.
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
  // One chart, named by the data file's stem plus "-levels" and offered in the data file's folder,
  // as the context menu does.
  ExportPlots(this,
              {{chart_, QString::fromStdString(ChartFileStem(outcome_->InputPath) + "-levels"),
                outcome_->InputPath}},
              dataFile.absolutePath());
}

void LevelsView::OnSave(int what) {
  if (!outcome_) return;
  // The suggested save names derive from the run's output path, while chart exports start in the
  // input file's folder.
  const std::string& output = outcome_->OutputPath;
  // Indexed by what: 0 for the level table, 1 for the backbone.
  const QString suggested[] = {QString::fromStdString(LevelTablePathFor(output)),
                               QString::fromStdString(BackbonePathFor(output))};
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save"), suggested[what],
                                                    QStringLiteral("CSV files (*.csv)"));
  // An empty path means the dialog was cancelled; nothing is saved or reported.
  if (path.isEmpty()) return;
  QString error;
  const bool saved = what == 0 ? SaveLevelTable(path, error) : SaveBackbone(path, error);
  // A failed save shows its reason in a message box under the program's title.
  if (!saved) ShowExclamation(this, error, QString::fromLatin1(kProgramTitle));
}

}  // namespace hystrel::ui
