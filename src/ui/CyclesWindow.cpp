/*
 * Shows a finished run's cycles in a window with three tabs: a sortable table of each cycle's
 * values with a summary table pinned under it, a chart of every loop with one cycle highlighted,
 * trend charts of keq, heq and edc across the cycles, and the Levels and Criteria pages.
 * ShowOutcome keeps the outcome only when the run completed, sets the heading and warnings, and
 * has the criteria judge it at once. It then marks the window stale, so tables and charts are
 * filled by Present only when the window is visible. Choosing a row sets highlighted_, redraws the
 * loops and reports the cycle through cycleSelected_; SelectCycle lets other code choose one.
 * Copy, save and export all work from the kept outcome.
 */
#include "ui/CyclesWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "analysis/CycleTable.h"
#include "analysis/LoopQuantities.h"
#include "charts/ChartNames.h"
#include "common/NumberText.h"
#include "ui/ChartExport.h"
#include "ui/CriteriaView.h"
#include "ui/LevelsView.h"
#include "ui/MessageBox.h"
#include "ui/PlotWidget.h"
#include "ui/ReportWidgets.h"

namespace hystrel::ui {
namespace {

// Backgrounds for a flagged cycle's whole row and for the samples cell of an irregular cycle, and
// the grey of every loop but the highlighted one and the average.
const QColor kFlaggedBackground(255, 214, 214);
const QColor kIrregularBackground(255, 224, 160);
const QColor kOtherCycles(205, 205, 205);

// A cell that shows the run's text of a value and sorts by the value itself;
// a value that is nothing sorts first.
class ValueItem final : public QTableWidgetItem {
 public:
  // The key goes under Qt::UserRole, where operator< and the cycle lookups read it back; the cell
  // cannot be edited.
  ValueItem(const std::string& text, double key) : QTableWidgetItem(QString::fromStdString(text)) {
    setData(Qt::UserRole, key);
    setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFlags(flags() & ~Qt::ItemIsEditable);
  }
  // Sorting compares the keys, not the text, so cycle 10 comes after cycle 9 rather than after
  // cycle 1, and a missing value (key -INFINITY) comes before every number.
  bool operator<(const QTableWidgetItem& other) const override {
    return data(Qt::UserRole).toDouble() < other.data(Qt::UserRole).toDouble();
  }
};

// A missing value becomes -INFINITY so that it sorts below any real value; any present value is
// converted to double whatever its type.
template <typename T>
double KeyOf(std::optional<T> value) {
  return value ? static_cast<double>(*value) : -INFINITY;
}

// The values of a loop in the table's column order: the run's own (from
// load_max on), or the standards' values for devices (after the flag).
std::vector<std::pair<std::string, double>> LoopCells(const LoopValues& loop, bool forDevices) {
  // Walks LoopQuantities in its own order and keeps only the quantities of the asked-for set, so
  // the cells follow the order the table's columns were made in.
  std::vector<std::pair<std::string, double>> cells;
  for (const LoopQuantity& quantity : LoopQuantities()) {
    if (quantity.ForDevices != forDevices) continue;
    const std::optional<double> value = quantity.Of(loop);
    cells.emplace_back(ShownQuantityText(quantity, loop), KeyOf(value));
  }
  return cells;
}

// The column of that name in the cycle table.
int ColumnOf(const char* name) {
  // A name that is not a column gives the number of columns, one past the last index.
  const std::vector<std::string> columns = CycleTableColumns();
  return static_cast<int>(std::find(columns.begin(), columns.end(), name) - columns.begin());
}

// Whether a column shows in the table: the standards' values for devices
// replace the run's own loop values, but for edc that their damping needs,
// so that either set fits a screen 1,280 pixels wide.
bool ShownWith(const std::string& column, bool forDevices) {
  // Only loop quantities depend on the chosen set; edc shows with both sets.
  if (const LoopQuantity* quantity = FindLoopQuantity(column)) {
    return quantity->ForDevices == forDevices || column == "edc";
  }
  return true;  // the cycle, its samples and times, the flag
}

// Cell k goes to column k, so the cells must already be in the table's column order; the table
// takes ownership of each new item.
void SetRow(QTableWidget& table, int row,
            const std::vector<std::pair<std::string, double>>& cells) {
  for (std::size_t k = 0; k < cells.size(); ++k) {
    table.setItem(row, static_cast<int>(k), new ValueItem(cells[k].first, cells[k].second));
  }
}

// A table with the cycle table's columns, whose rows are chosen whole.
QTableWidget* MakeTable(const char* name, QWidget* parent) {
  // Whole-row single selection means one selected row names exactly one cycle for
  // OnSelectionChanged.
  QTableWidget* table = MakeReadOnlyTable(name, ScreenHeadings(CycleTableColumns()), parent);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  return table;
}

PlotWidget* MakeChart(const char* name, QWidget* parent) {
  auto* chart = new PlotWidget(parent);
  chart->setObjectName(QString::fromLatin1(name));
  return chart;
}

}  // namespace

CyclesWindow::CyclesWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("CyclesWindow"));
  setWindowTitle(QStringLiteral("Cycles"));
  resize(1240, 780);

  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("heading"));
  heading_->setWordWrap(true);
  warnings_ = new QLabel(this);
  warnings_->setObjectName(QStringLiteral("warnings"));
  warnings_->setWordWrap(true);
  warnings_->setStyleSheet(QStringLiteral("color: #b00000"));

  noiseBand_ = new QLineEdit(this);
  noiseBand_->setObjectName(QStringLiteral("noiseBand"));
  noiseBand_->setToolTip(QStringLiteral(
      "How the next run finds its cycles: 0 counts every sign change of the load; a fraction "
      "such as 0.05 is a noise band of that fraction of the largest load, which the load must "
      "pass to change sides; auto chooses the band from the record."));
  tolerance_ = new QLineEdit(this);
  tolerance_->setObjectName(QStringLiteral("tolerance"));
  tolerance_->setToolTip(QStringLiteral(
      "A cycle whose keq or dissipated energy is off its mean by more than this fraction is "
      "flagged. On a step-up test the mean is that of the cycles of its level and kind: a "
      "primary with its repeats, trailing cycles with the level's other trailing cycles."));
  auto* settings = new QHBoxLayout;
  settings->addWidget(new QLabel(QStringLiteral("Noise band (next run):"), this));
  settings->addWidget(noiseBand_);
  settings->addWidget(new QLabel(QStringLiteral("Flag tolerance:"), this));
  settings->addWidget(tolerance_);
  settings->addStretch();
  // Index 0 is the run's values and index 1 the devices' values; ShowValueColumns reads index 1 as
  // the devices' set.
  valuesShown_ = new QComboBox(this);
  valuesShown_->setObjectName(QStringLiteral("valuesShown"));
  valuesShown_->addItems({QStringLiteral("The run's values (keq, heq, vmax, qd, kd)"),
                          QStringLiteral("The devices' values (keff, xi_eff, secants, peaks)")});
  valuesShown_->setToolTip(QStringLiteral(
      "Which values of each loop the table shows. The devices' values are those that the "
      "standards for seismic devices take: the peaks of the centred loop, the secant stiffness "
      "to each, the effective stiffness keff and damping xi_eff. Copy table and Save as CSV "
      "keep both."));
  settings->addWidget(new QLabel(QStringLiteral("Show:"), this));
  settings->addWidget(valuesShown_);

  cycleTable_ = MakeTable("cycleTable", this);
  cycleTable_->setSortingEnabled(true);
  // The average and the five rows of the spread, all in view, right under
  // the cycles' columns: the summary takes the cycle table's column widths
  // and its sideways scrolling, so it needs neither headings nor a scroll
  // bar of its own.
  summaryTable_ = MakeTable("summaryTable", this);
  // The summary shares the cycle table's columns, so the cycle table's headings serve both.
  summaryTable_->horizontalHeader()->hide();
  summaryTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  summaryTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Six rows (the average and mean, sd, cv, min, max) plus the frame above and below, so every row
  // is in view without scrolling.
  summaryTable_->setFixedHeight(6 * summaryTable_->verticalHeader()->defaultSectionSize() +
                                2 * summaryTable_->frameWidth());
  // Keeps each summary column as wide as the cycle column above it, so the two stay aligned when
  // the user drags a heading edge.
  connect(cycleTable_->horizontalHeader(), &QHeaderView::sectionResized, this,
          [this](int column, int, int width) { summaryTable_->setColumnWidth(column, width); });
  // One-way link: scrolling the cycle table moves the summary, whose own scroll bar is switched
  // off.
  connect(cycleTable_->horizontalScrollBar(), &QScrollBar::valueChanged,
          summaryTable_->horizontalScrollBar(), &QScrollBar::setValue);
  // the sort arrow needs room beside its heading
  connect(cycleTable_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
          [this] { FitColumns(*cycleTable_, summaryTable_); });
  copyButton_ = new QPushButton(QStringLiteral("Copy table"), this);
  copyButton_->setObjectName(QStringLiteral("copyTable"));
  saveButton_ = new QPushButton(QStringLiteral("Save as CSV..."), this);
  saveButton_->setObjectName(QStringLiteral("saveTable"));
  exportButton_ = new QPushButton(QStringLiteral("Export charts..."), this);
  exportButton_->setObjectName(QStringLiteral("exportCharts"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copyButton_);
  buttons->addWidget(saveButton_);
  buttons->addWidget(exportButton_);
  buttons->addStretch();

  loopChart_ = MakeChart("loopChart", this);
  // The order keq, heq, edc is the order DrawTrends fills them in, by index.
  trendCharts_ = {MakeChart("keqTrend", this), MakeChart("heqTrend", this),
                  MakeChart("edcTrend", this)};
  // The suffix each chart adds to the data file's stem when it is saved.
  const std::pair<PlotWidget*, const char*> named[] = {{loopChart_, "-loops"},
                                                       {trendCharts_[0], "-keq"},
                                                       {trendCharts_[1], "-heq"},
                                                       {trendCharts_[2], "-edc"}};
  for (const auto& [chart, name] : named) {
    // Each chart's own menu offers nothing to export until a run has finished, and suggests the
    // data file's folder.
    AddExportMenu(
        chart,
        [this, chart, name]() -> std::optional<NamedPlot> {
          if (!outcome_) return std::nullopt;
          return NamedPlot{chart, ChartStem(name), outcome_->InputPath};
        },
        [this] { return ChartFolder(); });
  }

  // the tables across the whole width, the charts in a row below them; the
  // splitter between them lets the user give either more room
  auto* tablesPart = new QWidget(this);
  auto* tables = new QVBoxLayout(tablesPart);
  tables->setContentsMargins(0, 0, 0, 0);
  tables->addLayout(settings);
  tables->addWidget(cycleTable_, 1);
  tables->addWidget(summaryTable_);
  tables->addLayout(buttons);
  auto* chartsPart = new QWidget(this);
  auto* charts = new QHBoxLayout(chartsPart);
  charts->setContentsMargins(0, 0, 0, 0);
  charts->addWidget(loopChart_, 2);
  for (PlotWidget* trend : trendCharts_) charts->addWidget(trend, 1);
  // The splitter gives the tables three parts of the height to the charts' two, and neither side
  // can be collapsed away.
  auto* cyclesPage = new QSplitter(Qt::Vertical, this);
  cyclesPage->setObjectName(QStringLiteral("cyclesSplitter"));
  cyclesPage->setChildrenCollapsible(false);
  cyclesPage->addWidget(tablesPart);
  cyclesPage->addWidget(chartsPart);
  cyclesPage->setStretchFactor(0, 3);
  cyclesPage->setStretchFactor(1, 2);
  levelsView_ = new LevelsView(this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("cyclesTabs"));
  tabs_->addTab(cyclesPage, QStringLiteral("Cycles"));
  tabs_->addTab(levelsView_, QStringLiteral("Levels"));
  criteriaView_ = new CriteriaView(this);
  tabs_->addTab(criteriaView_, QStringLiteral("Criteria"));
  auto* page = new QVBoxLayout(this);
  page->addWidget(heading_);
  page->addWidget(warnings_);
  page->addWidget(tabs_, 1);

  connect(cycleTable_, &QTableWidget::itemSelectionChanged, this,
          &CyclesWindow::OnSelectionChanged);
  connect(copyButton_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(TableText()); });
  connect(saveButton_, &QPushButton::clicked, this, &CyclesWindow::SaveTableAs);
  connect(valuesShown_, &QComboBox::currentIndexChanged, this, &CyclesWindow::ShowValueColumns);
  connect(exportButton_, &QPushButton::clicked, this, &CyclesWindow::ExportCharts);
  // Starts from an outcome with NoInput set, so the heading, buttons, criteria and stale flag are
  // set up along the same path as any later run.
  RunOutcome none;
  none.NoInput = true;
  ShowOutcome(none);
}

void CyclesWindow::ShowOutcome(RunOutcome outcome, const UnitLabels& units) {
  // Cleared first, so an outcome that did not complete also drops the previous run rather than
  // leaving it on show.
  outcome_.reset();
  units_ = units;
  // A new run starts with no cycle highlighted; SelectCycle may set one before Present runs.
  highlighted_ = 0;
  if (outcome.Completed) outcome_ = std::move(outcome);
  if (!outcome_) {
    heading_->setText(outcome.Failed()
                          ? QStringLiteral("The last run did not finish, so there are no cycles "
                                           "to show: %1")
                                .arg(QString::fromStdString(outcome.Message))
                          : QStringLiteral("No run has finished yet: choose a data file and "
                                           "press Start."));
  } else {
    const CycleReport& report = outcome_->Cycles;
    QString band;
    // Four cases: a band chosen from the record that came out zero, a band chosen from the record,
    // a band that was given, and a zero band that was given, which adds nothing to the heading.
    if (report.BandChosen && report.NoiseBand == 0.0) {
      band = QStringLiteral("; the record needs no noise band: every sign change counts");
    } else if (report.BandChosen) {
      band = QStringLiteral("; cycles found with a noise band of %1 chosen from the record")
                 .arg(QString::fromStdString(ShownText(report.NoiseBand)));
    } else if (report.NoiseBand > 0.0) {
      band = QStringLiteral("; cycles found with a noise band of %1")
                 .arg(QString::fromStdString(ShownText(report.NoiseBand)));
    }
    // %3 is "s" unless there is exactly one cycle; the last arg fills %5, %6 and %7 in one call.
    heading_->setText(
        QStringLiteral("%1: %2 cycle%3, CycleStep %4 samples, Period %5, measured period %6 "
                       "(mean time from one cycle start to the next)%7")
            .arg(QString::fromStdString(outcome_->InputPath))
            .arg(outcome_->CycleCount)
            .arg(outcome_->CycleCount == 1 ? QString() : QStringLiteral("s"))
            .arg(outcome_->CycleStep)
            .arg(QString::fromStdString(outcome_->PeriodText),
                 QString::fromStdString(ShownText(report.MeasuredPeriod)), band));
  }
  QStringList warnings;
  if (outcome_) {
    for (const RunWarning& warning : outcome_->Warnings) {
      warnings << QString::fromStdString(warning.Text);
    }
  }
  warnings_->setText(warnings.join(QLatin1Char('\n')));
  warnings_->setVisible(!warnings.isEmpty());
  // Copy, save and export need a kept outcome, so they are off after a failed or missing run.
  copyButton_->setEnabled(outcome_.has_value());
  saveButton_->setEnabled(outcome_.has_value());
  exportButton_->setEnabled(outcome_.has_value());
  // the criteria judge the run at once: the status bar gives their verdict
  criteriaView_->ShowOutcome(outcome_ ? &*outcome_ : nullptr, units_);
  // a hidden window fills its tables and charts when it is shown: a run of
  // ten thousand cycles need not wait for tables nobody looks at
  stale_ = true;
  // A visible window is brought up to date at once; a hidden one waits for showEvent.
  if (isVisible()) Present();
}

void CyclesWindow::Present() {
  // Cleared before filling, because the selection below goes through SelectCycle, which only
  // stores the cycle while stale_ is set.
  stale_ = false;
  FillTables();
  levelsView_->ShowOutcome(outcome_ ? &*outcome_ : nullptr, units_);
  if (outcome_ && !outcome_->Cycles.Cycles.empty()) {
    // a cycle chosen on the charts while the window was hidden, else the first row
    if (highlighted_ != 0) {
      SelectCycle(highlighted_);
    } else {
      // The top row in the current sort order, which is not always cycle 1; selecting it sets
      // highlighted_ through OnSelectionChanged.
      cycleTable_->selectRow(0);
    }
  }
  // Drawn here as well, because without a run or without cycles no row is selected and
  // OnSelectionChanged never draws.
  DrawLoops();
  DrawTrends();
}

void CyclesWindow::showEvent(QShowEvent* event) {
  // Filled before the base class shows the window, so it never appears with an older run's tables.
  if (stale_) Present();
  QWidget::showEvent(event);
}

void CyclesWindow::FillTables() {
  // Sorting stays off while rows are filled: with it on, a row could be moved by sorting as soon
  // as a cell is set, and the rest of the cells given for that row index would land in another
  // cycle's row.
  cycleTable_->setSortingEnabled(false);
  // No rows removes the previous run's items, so an empty page is left when there is no outcome.
  cycleTable_->setRowCount(0);
  summaryTable_->setRowCount(0);
  // the unit under each name, so that the sixteen columns fit a screen
  // 1,280 pixels wide
  const QStringList headings =
      ScreenHeadings(CycleTableColumns(outcome_ ? outcome_->Units : UnitLabels{}));
  cycleTable_->setHorizontalHeaderLabels(headings);
  summaryTable_->setHorizontalHeaderLabels(headings);
  if (!outcome_) return;
  const CycleReport& report = outcome_->Cycles;
  // IrregularCycles holds cycle numbers, compared with each row's Cycle, not with its position in
  // the list.
  const auto irregular = [&](std::size_t cycle) {
    return std::find(report.IrregularCycles.begin(), report.IrregularCycles.end(), cycle) !=
           report.IrregularCycles.end();
  };
  cycleTable_->setRowCount(static_cast<int>(report.Cycles.size()));
  for (std::size_t k = 0; k < report.Cycles.size(); ++k) {
    const CycleRow& row = report.Cycles[k];
    // The first five columns: cycle, start sample, start time, samples and duration. Then come the
    // run's loop values, the flag, and the devices' values, the order CycleTableColumns must have
    // for ColumnOf and the hidden columns to match.
    std::vector<std::pair<std::string, double>> cells = {
        {std::to_string(row.Cycle), static_cast<double>(row.Cycle)},
        {std::to_string(row.StartSample), static_cast<double>(row.StartSample)},
        {ShownText(row.StartTime), row.StartTime},
        {std::to_string(row.Samples), static_cast<double>(row.Samples)},
        {ShownText(row.Duration), row.Duration}};
    for (auto& cell : LoopCells(row.Loop, false)) cells.push_back(std::move(cell));
    // A flagged cycle has key 1 and any other 0, so sorting by the flag groups the flagged cycles
    // together.
    cells.emplace_back(row.Flagged ? "flagged" : "", row.Flagged ? 1.0 : 0.0);
    for (auto& cell : LoopCells(row.Loop, true)) cells.push_back(std::move(cell));
    const int r = static_cast<int>(k);
    SetRow(*cycleTable_, r, cells);
    if (row.Flagged) {
      for (int c = 0; c < cycleTable_->columnCount(); ++c) {
        cycleTable_->item(r, c)->setBackground(kFlaggedBackground);
      }
    }
    if (irregular(row.Cycle)) {
      // Column 3 is the samples column of the order above.
      QTableWidgetItem* samples = cycleTable_->item(r, 3);
      samples->setBackground(kIrregularBackground);
      samples->setToolTip(QStringLiteral("Irregular: more than 10 % longer or shorter than the "
                                         "cycle step of %1 samples")
                              .arg(outcome_->CycleStep));
    }
  }
  // Turning sorting back on re-sorts the new rows by the column and order the user last chose.
  cycleTable_->setSortingEnabled(true);

  // the average, then the spread of each value over the cycles
  std::vector<std::pair<std::string, double>> average(5, {"", 0.0});
  average[0] = {"average", 0.0};
  for (auto& cell : LoopCells(report.Average, false)) average.push_back(std::move(cell));
  average.emplace_back("", 0.0);
  for (auto& cell : LoopCells(report.Average, true)) average.push_back(std::move(cell));
  summaryTable_->setRowCount(6);
  SetRow(*summaryTable_, 0, average);
  const CycleSpreads& s = report.Spreads;
  // The columns that have a spread; every other column stays empty in the five spread rows.
  const std::pair<int, const Spread*> columns[] = {{ColumnOf("duration"), &s.duration},
                                                   {ColumnOf("keq"), &s.keq},
                                                   {ColumnOf("edc"), &s.edc},
                                                   {ColumnOf("heq"), &s.heq},
                                                   {ColumnOf("vmax"), &s.vmax},
                                                   {ColumnOf("qd"), &s.qd},
                                                   {ColumnOf("kd"), &s.kd},
                                                   {ColumnOf("keff"), &s.keff},
                                                   {ColumnOf("xi_eff"), &s.xiEff}};
  // Pointers to Spread's members, so that one loop reads each statistic from every column's
  // spread.
  const std::pair<const char*, std::optional<double> Spread::*> rows[] = {{"mean", &Spread::Mean},
                                                                          {"sd", &Spread::Sd},
                                                                          {"cv", &Spread::Cv},
                                                                          {"min", &Spread::Min},
                                                                          {"max", &Spread::Max}};
  // Summary rows 1 to 5 take mean, sd, cv, min and max in turn, below the average in row 0.
  for (int r = 0; r < 5; ++r) {
    const auto& [name, member] = rows[r];
    summaryTable_->setItem(r + 1, 0, new ValueItem(name, 0.0));
    for (const auto& [column, spread] : columns) {
      const std::optional<double> value = spread->*member;
      summaryTable_->setItem(r + 1, column, new ValueItem(ShownText(value), KeyOf(value)));
    }
  }
  // the summary follows the cycle table's widths from here on
  FitColumns(*cycleTable_, summaryTable_);
  // Hides the value set that is not chosen in the newly filled tables.
  ShowValueColumns();
}

// Both tables hide the same column indexes, so the summary stays aligned with the cycle columns.
void CyclesWindow::ShowValueColumns() {
  const bool forDevices = valuesShown_->currentIndex() == 1;
  const std::vector<std::string> columns = CycleTableColumns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const bool hidden = !ShownWith(columns[static_cast<std::size_t>(c)], forDevices);
    cycleTable_->setColumnHidden(c, hidden);
    summaryTable_->setColumnHidden(c, hidden);
  }
}

void CyclesWindow::OnSelectionChanged() {
  const QList<QTableWidgetItem*> selected = cycleTable_->selectedItems();
  // Also reached when a refill or clearSelection empties the selection; highlighted_ is then left
  // as it was.
  if (selected.isEmpty() || !outcome_) return;
  // Rows move when sorted, so the cycle number is read from column 0's key, not from the row
  // index.
  const QTableWidgetItem* cycle = cycleTable_->item(selected.first()->row(), 0);
  highlighted_ = static_cast<std::size_t>(cycle->data(Qt::UserRole).toDouble());
  DrawLoops();
  // cycleSelected_ is called only when it has been set.
  if (cycleSelected_) cycleSelected_(highlighted_);
}

void CyclesWindow::SelectCycle(std::size_t cycle) {
  // While stale the tables still hold the previous run, so the cycle is kept for Present to
  // select.
  if (stale_) {
    highlighted_ = cycle;  // selected when the tables are filled
    return;
  }
  for (int row = 0; row < cycleTable_->rowCount(); ++row) {
    if (cycleTable_->item(row, 0)->data(Qt::UserRole).toDouble() == static_cast<double>(cycle)) {
      // Selecting the row sets highlighted_ and redraws through OnSelectionChanged.
      cycleTable_->selectRow(row);
      return;
    }
  }
  // A cycle that is not in the table leaves nothing selected and no loop highlighted.
  cycleTable_->clearSelection();
  highlighted_ = 0;
  DrawLoops();
}

void CyclesWindow::DrawLoops() {
  std::vector<PlotWidget::Curve> curves;
  QString title = QStringLiteral("Loops");
  if (outcome_) {
    const CycleReport& report = outcome_->Cycles;
    for (std::size_t k = 0; k < report.Loops.size(); ++k) {
      // highlighted_ is a cycle number starting at 1, and Loops[k] is taken as cycle k + 1: with
      // cycle 3 highlighted, Loops[2] is skipped here.
      if (k + 1 == highlighted_) continue;
      curves.push_back({report.Loops[k].Disp, report.Loops[k].Load, kOtherCycles, 1.0});
    }
    // Drawn after the grey loops, and the highlighted loop after it, so each lies on top of what
    // came before.
    curves.push_back({report.AverageLoop.Disp, report.AverageLoop.Load, Qt::red, 1.5});
    // 0 means no cycle is highlighted; a number beyond the loops draws no blue loop and keeps the
    // plain title.
    if (highlighted_ >= 1 && highlighted_ <= report.Loops.size()) {
      const LoopTrace& loop = report.Loops[highlighted_ - 1];
      curves.push_back({loop.Disp, loop.Load, Qt::blue, 1.5});
      title = QStringLiteral("Cycle %1 (blue) over the average (red), the other cycles in grey")
                  .arg(highlighted_);
    }
  }
  loopChart_->SetTitles(title, QString::fromStdString(AxisTitle("Displacement", units_.Disp)),
                        QString::fromStdString(AxisTitle("Load", units_.Load)));
  loopChart_->SetCurves(std::move(curves));
}

void CyclesWindow::DrawTrends() {
  const char* titles[] = {"keq", "heq", "edc (energy per cycle)"};
  // keq is load over displacement, edc load times displacement, heq a ratio
  const auto both = [this](const char* between) {
    if (units_.Load.empty() || units_.Disp.empty()) return std::string();
    return units_.Load + between + units_.Disp;
  };
  const std::string units[] = {both("/"), std::string(), both("\u00b7")};
  for (std::size_t t = 0; t < 3; ++t) {
    // Every cycle in black; the second curve, in red, holds only the flagged cycles.
    PlotWidget::Curve all{{}, {}, Qt::black, 1.0, true, true};
    PlotWidget::Curve flagged{{}, {}, Qt::red, 1.0, false, true};
    if (outcome_) {
      for (const CycleRow& row : outcome_->Cycles.Cycles) {
        // keq and heq are read into optional<double> as edc already is, so one array gives the
        // chart's value by index t.
        const std::optional<double> values[] = {
            row.Loop.keq ? std::optional<double>(*row.Loop.keq) : std::nullopt,
            row.Loop.heq ? std::optional<double>(*row.Loop.heq) : std::nullopt, row.Loop.edc};
        const double x = static_cast<double>(row.Cycle);
        // A cycle without the value still gets a point, as NaN, so x and y stay the same length.
        const double y = values[t] ? *values[t] : NAN;
        all.X.push_back(x);
        all.Y.push_back(y);
        if (row.Flagged) {
          flagged.X.push_back(x);
          flagged.Y.push_back(y);
        }
      }
    }
    // The first three letters of each title name the quantity on the value axis.
    const std::string name = std::string(titles[t]).substr(0, 3);  // keq, heq, edc
    trendCharts_[t]->SetTitles(QString::fromLatin1(titles[t]), QStringLiteral("Cycle"),
                               QString::fromStdString(AxisTitle(name, units[t])));
    trendCharts_[t]->SetCurves({all, flagged});
  }
}

QString CyclesWindow::ChartStem(const char* name) const {
  // Without an outcome the stem is made from an empty path.
  const std::string dataPath = outcome_ ? outcome_->InputPath : std::string();
  return QString::fromStdString(ChartFileStem(dataPath) + name);
}

QString CyclesWindow::ChartFolder() const {
  // The folder of the run's data file, where the charts are offered to be saved; empty without a
  // run.
  return outcome_ ? QFileInfo(QString::fromStdString(outcome_->InputPath)).absolutePath()
                  : QString();
}

void CyclesWindow::ExportCharts() {
  if (!outcome_) return;
  // The same four charts and suffixes as their own menus.
  ExportPlots(this,
              {{loopChart_, ChartStem("-loops"), outcome_->InputPath},
               {trendCharts_[0], ChartStem("-keq"), outcome_->InputPath},
               {trendCharts_[1], ChartStem("-heq"), outcome_->InputPath},
               {trendCharts_[2], ChartStem("-edc"), outcome_->InputPath}},
              ChartFolder());
}

QString CyclesWindow::TableText() const {
  if (!outcome_) return {};
  // Tab-separated text of the whole report, so the copy keeps both value sets whichever is shown.
  return QString::fromStdString(CycleTableText(outcome_->Cycles, '\t', outcome_->Units));
}

bool CyclesWindow::SaveTable(const QString& path, QString& error) const {
  // False with a reason, not an empty file, when there is no run to save.
  if (!outcome_) {
    error = QStringLiteral("No run has finished yet.");
    return false;
  }
  return SaveTextFile(path, CycleTableCsv(outcome_->Cycles, outcome_->Units),
                      QStringLiteral("cycle table"), outcome_->InputPath, error);
}

void CyclesWindow::SaveTableAs() {
  if (!outcome_) {
    // Shown over the parent window when there is one, else over this one.
    ShowExclamation(parentWidget() != nullptr ? parentWidget() : this,
                    QStringLiteral("No run has finished yet: there is no cycle table to save."),
                    QString::fromLatin1(kProgramTitle));
    return;
  }
  // The suggested name comes from the run's output path.
  const QString suggested = QString::fromStdString(CycleTablePathFor(outcome_->OutputPath));
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save the cycle table"),
                                                    suggested, QStringLiteral("CSV files (*.csv)"));
  // An empty path means the dialog was cancelled, so nothing is saved.
  if (path.isEmpty()) return;
  QString error;
  if (!SaveTable(path, error)) ShowExclamation(this, error, QString::fromLatin1(kProgramTitle));
}

}  // namespace hystrel::ui
