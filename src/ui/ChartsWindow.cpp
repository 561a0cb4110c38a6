/*
 * Runs the Charts window: three ZoomCharts of the last run, with a heading, a legend and a readout
 * of the sample under the pointer. ShowRun takes a new drawing and resets the views and the chosen
 * cycle, but the costly work waits behind stale_ until the window is shown. RedrawAll then runs
 * Prepare once per drawing and redraws every chart. Each chart's zoom, pan and home signals go
 * through ChangeViews, which redraws only the charts whose view changed, while pointer and click
 * signals find a sample and show it or choose its cycle. ExportShown draws each chart's view into
 * a recording beside its image and hands the three to the export dialog.
 */
#include "ui/ChartsWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <memory>

#include "charts/ChartLayers.h"
#include "charts/RunInView.h"
#include "charts/SamplePicking.h"
#include "charts/qt/ChartPicture.h"
#include "common/NumberText.h"
#include "ui/ChartExport.h"
#include "ui/ChartLegend.h"
#include "ui/MessageBox.h"
#include "ui/WindowPlacement.h"
#include "ui/ZoomChart.h"

namespace hystrel::ui {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// A value of the readout with its unit, as the result boxes show values.
QString WithUnit(double value, const std::string& unit) {
  // The number is shown as the result boxes show it; without a unit it stands alone, otherwise one
  // space separates the number from the unit.
  const QString number = Text(ShownText(value));
  return unit.empty() ? number : number + QLatin1Char(' ') + Text(unit);
}

const char* const kNoRun = "No run has drawn charts yet: choose a data file and press Start.";
const char* const kPointAtAChart =
    "Point at a chart to read the nearest sample; click a cycle to choose it.";

}  // namespace

ChartsWindow::ChartsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("ChartsWindow"));
  setWindowTitle(QStringLiteral("Charts"));
  resize(1180, 760);

  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("heading"));
  heading_->setWordWrap(true);
  heading_->setTextFormat(Qt::RichText);
  wholeButton_ = new QPushButton(QStringLiteral("&Whole record"), this);
  wholeButton_->setObjectName(QStringLiteral("wholeRecord"));
  wholeButton_->setToolTip(QStringLiteral("Every chart back to the whole record (Home)"));
  exportButton_ = new QPushButton(QStringLiteral("&Export as shown..."), this);
  exportButton_->setObjectName(QStringLiteral("exportShown"));
  auto* top = new QHBoxLayout;
  top->addWidget(heading_, 1);
  top->addWidget(wholeButton_);
  top->addWidget(exportButton_);
  auto* hint = new QLabel(
      QStringLiteral("Wheel: zoom about the pointer \u00b7 drag: pan \u00b7 Shift+drag or right "
                     "drag: zoom to a rectangle \u00b7 double-click or Home: the whole record "
                     "\u00b7 click: choose the cycle under the pointer"),
      this);
  hint->setWordWrap(true);

  const std::pair<ChartKind, const char*> named[] = {{ChartKind::LoadDisp, "loadDispChart"},
                                                     {ChartKind::LoadTime, "loadChart"},
                                                     {ChartKind::DispTime, "dispChart"}};
  for (const auto& [kind, name] : named) {
    auto* chart = new ZoomChart(kind, this);
    chart->setObjectName(QString::fromLatin1(name));
    // charts_ is indexed by the value of ChartKind, which is how Chart() reads it back.
    charts_[static_cast<std::size_t>(kind)] = chart;
    // The signals are connected before any run exists; every handler copes with a null drawing_,
    // either itself, through ChangeViews, or through SampleAt returning 0.
    Connect(*chart);
  }
  // as in the main window: the loop on the left, the histories stacked
  auto* histories = new QSplitter(Qt::Vertical, this);
  histories->addWidget(&Chart(ChartKind::LoadTime));
  histories->addWidget(&Chart(ChartKind::DispTime));
  auto* charts = new QSplitter(Qt::Horizontal, this);
  charts->setObjectName(QStringLiteral("chartsSplitter"));
  // Neither splitter lets a chart collapse to nothing.
  charts->setChildrenCollapsible(false);
  histories->setChildrenCollapsible(false);
  charts->addWidget(&Chart(ChartKind::LoadDisp));
  charts->addWidget(histories);
  // Extra width is shared two parts to the loop and three to the stacked histories.
  charts->setStretchFactor(0, 2);
  charts->setStretchFactor(1, 3);

  legend_ = new QLabel(this);
  legend_->setObjectName(QStringLiteral("legend"));
  legend_->setWordWrap(true);
  legend_->setTextFormat(Qt::RichText);
  // The legend is fixed. Both lines include the chosen cycle's entry whether or not a cycle is
  // chosen, and the LoadTime entries stand for both histories.
  legend_->setText(QStringLiteral("<b>Load against displacement:</b> %1<br><b>Against time:</b> %2")
                       .arg(LegendHtml(LegendOf(ChartKind::LoadDisp, true)),
                            LegendHtml(LegendOf(ChartKind::LoadTime, true))));
  readout_ = new QLabel(this);
  readout_->setObjectName(QStringLiteral("readout"));
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addWidget(hint);
  page->addWidget(charts, 1);
  page->addWidget(legend_);
  page->addWidget(readout_);

  connect(wholeButton_, &QPushButton::clicked, this, &ChartsWindow::ShowWholeRecord);
  // Home anywhere in the window (a button's own shortcut clicks it later)
  auto* home = new QAction(this);
  home->setShortcut(QKeySequence(Qt::Key_Home));
  addAction(home);
  connect(home, &QAction::triggered, this, &ChartsWindow::ShowWholeRecord);
  connect(exportButton_, &QPushButton::clicked, this, &ChartsWindow::ExportShown);
  // The window starts with no run, so it shows the empty text and disabled buttons until a real
  // run arrives.
  ShowRun(nullptr, {}, {});
}

ChartsWindow::~ChartsWindow() = default;

void ChartsWindow::Connect(ZoomChart& chart) {
  const ChartKind kind = chart.Kind();
  // Each handler captures its chart's kind. ChangeViews then compares every view afterwards, so a
  // change that ChartViews carries over to another chart redraws that chart too.
  connect(&chart, &ZoomChart::ZoomAsked, this, [this, kind](WorldPoint at, double factor) {
    ChangeViews([&](ChartViews& views) { views.ZoomAt(kind, at.X, at.Y, factor); });
  });
  connect(&chart, &ZoomChart::RectangleChosen, this, [this, kind](WorldPoint a, WorldPoint b) {
    ChangeViews([&](ChartViews& views) { views.ZoomTo(kind, a, b); });
  });
  connect(&chart, &ZoomChart::PanAsked, this, [this, kind](double dx, double dy) {
    ChangeViews([&](ChartViews& views) { views.PanBy(kind, dx, dy); });
  });
  connect(&chart, &ZoomChart::HomeAsked, this, &ChartsWindow::ShowWholeRecord);
  connect(&chart, &ZoomChart::PointerAt, this,
          [this, kind](WorldPoint at) { ShowReadout(SampleAt(kind, at)); });
  // Leaving a chart clears the readout and every marker, as ShowReadout(0) does.
  connect(&chart, &ZoomChart::PointerLeft, this, [this] { ShowReadout(0); });
  connect(&chart, &ZoomChart::Clicked, this, [this, kind](WorldPoint at) {
    const std::size_t sample = SampleAt(kind, at);
    // A miss, meaning no run or no sample found, leaves the chosen cycle as it is and tells no
    // listener.
    if (sample == 0) return;
    const std::size_t cycle = CycleOfSample(*drawing_, sample);
    ChooseCycle(cycle);
    // The listener gets the cycle as found, 0 included for a sample in no cycle, even when
    // ChooseCycle turns it into 0 or finds it unchanged.
    if (cycleClicked_) cycleClicked_(cycle);
  });
  connect(&chart, &ZoomChart::PlotResized, this, [this, kind] {
    // A resized plot is redrawn at once only while the window is shown and up to date; otherwise
    // the next RedrawAll covers it.
    if (isVisible() && !stale_) Redraw(kind);
  });
}

void ChartsWindow::ShowRun(std::shared_ptr<const RunDrawing> drawing, const std::string& dataPath,
                           const UnitLabels& units) {
  // A drawing that reached no stage counts as no run at all.
  if (drawing && drawing->Reached == RunDrawing::Stage::Nothing) drawing.reset();
  // the surfaces let go of the spans, and the spans of the series, first
  for (ZoomChart* chart : charts_) {
    chart->Surface().SetKnownHistories({});
    chart->Surface().SetKnownLoop({});
  }
  loadSpans_.reset();
  dispSpans_.reset();
  // prepared_ is cleared so that the next RedrawAll rebuilds historiesAscend_ and the spans for
  // the new series.
  prepared_ = false;
  drawing_ = std::move(drawing);
  dataPath_ = dataPath;
  units_ = units;
  chosen_ = 0;
  // With a run, the views start from the frames of its extremes and amplitude; without one, they
  // are default views.
  views_ = drawing_ ? ChartViews(FramesOf(drawing_->Extremes, drawing_->Amplitude)) : ChartViews();
  for (ZoomChart* chart : charts_) {
    const ChartTitles titles = TitlesOf(chart->Kind(), dataPath_, units_);
    chart->SetTitles(Text(titles.XTitle), Text(titles.YTitle));
    chart->SetEmptyText(drawing_ ? QString() : QString::fromLatin1(kNoRun));
    chart->SetMarker(std::nullopt);
  }
  const QString file = QFileInfo(Text(dataPath_)).fileName();
  // An empty data path gives an empty file name and the plain title "Charts"; a path to test.csv
  // gives "Charts — test.csv".
  setWindowTitle(file.isEmpty() ? QStringLiteral("Charts")
                                : QStringLiteral("Charts \u2014 %1").arg(file));
  wholeButton_->setEnabled(drawing_ != nullptr);
  exportButton_->setEnabled(drawing_ != nullptr);
  ShowHeading();
  ShowReadout(0);
  // the check of the times reads every sample: it waits, with the drawing,
  // for the window to be shown
  stale_ = true;
  // While hidden, stale_ stays set and showEvent does the drawing.
  if (isVisible()) RedrawAll();
}

void ChartsWindow::showEvent(QShowEvent* event) {
  // Showing the window counts as placed, so Placement reports the window from then on.
  placed_ = true;
  // A run given while the window was hidden is prepared and drawn here, before the base class
  // handles the show.
  if (stale_) RedrawAll();
  QWidget::showEvent(event);
}

void ChartsWindow::ShowChart(ChartKind kind) {
  show();
  raise();
  activateWindow();
  // The keyboard focus goes to the chart that was asked for.
  Chart(kind).setFocus(Qt::OtherFocusReason);
}

void ChartsWindow::ShowHeading() {
  if (!drawing_) {
    heading_->setText(QString::fromLatin1(kNoRun));
    return;
  }
  const std::size_t samples = drawing_->Series->SampleCount;
  // The file name is escaped for rich text, and the counts take an "s" except for exactly 1:
  // "test.csv: 1 sample", but "2 samples".
  QString text = QStringLiteral("%1: %2 sample%3")
                     .arg(QFileInfo(Text(dataPath_)).fileName().toHtmlEscaped())
                     .arg(samples)
                     .arg(samples == 1 ? QString() : QStringLiteral("s"));
  // The Stage values are compared by order, so the cycle count appears once the drawing reached
  // CycleBars or any later stage.
  if (drawing_->Reached >= RunDrawing::Stage::CycleBars) {
    text += QStringLiteral(", %1 cycle%2")
                .arg(drawing_->CycleCount)
                .arg(drawing_->CycleCount == 1 ? QString() : QStringLiteral("s"));
  }
  if (chosen_ != 0) {
    text += QStringLiteral(" \u00b7 <span style=\"color:#ff8c00\">\u2588</span> cycle %1 chosen")
                .arg(chosen_);
  }
  heading_->setText(text);
}

void ChartsWindow::ChangeViews(const std::function<void(ChartViews&)>& change) {
  // Without a run there are no views to change and nothing is redrawn.
  if (!drawing_) return;
  // The copy taken before the change is what each chart's view is compared with, so a change that
  // leaves a view equal costs that chart no redraw.
  const ChartViews before = views_;
  change(views_);
  for (const ChartKind kind : kChartKinds) {
    if (!(views_.Of(kind) == before.Of(kind))) Redraw(kind);
  }
}

void ChartsWindow::ShowWholeRecord() {
  ChangeViews([](ChartViews& views) { views.Home(); });
}

void ChartsWindow::ChooseCycle(std::size_t cycle) {
  // A cycle given without a run, or one whose first sample is 0, counts as no cycle.
  if (!drawing_ || SamplesOfCycle(*drawing_, cycle).First == 0) cycle = 0;
  // An unchanged choice redraws nothing.
  if (cycle == chosen_) return;
  chosen_ = cycle;
  ShowHeading();
  // The chosen cycle is drawn in all three charts, so all of them are redrawn, or marked stale
  // until the next showing.
  if (isVisible() && !stale_) {
    RedrawAll();
  } else {
    stale_ = true;
  }
}

void ChartsWindow::Prepare() {
  prepared_ = true;
  // This runs once per drawing, because the check of the times reads every sample and the spans
  // are built over every load and displacement value.
  historiesAscend_ = HistoriesAscend(*drawing_);
  const SampleSeries& series = *drawing_->Series;
  loadSpans_ = std::make_unique<SeriesSpans>(series.Load.data(), series.Load.size());
  dispSpans_ = std::make_unique<SeriesSpans>(series.Disp.data(), series.Disp.size());
  const std::pair<ChartKind, const SeriesSpans*> histories[] = {
      {ChartKind::LoadTime, loadSpans_.get()}, {ChartKind::DispTime, dispSpans_.get()}};
  for (const auto& [kind, spans] : histories) {
    // A history gets the kept spans only when the times ascend and its own series holds only
    // numbers; otherwise it is left with none.
    if (historiesAscend_ && spans->AllNumbers())
      Chart(kind).Surface().SetKnownHistories({{series.Time.data(), spans}});
  }
  // The loop gets both spans, displacement first as its x, only when both series hold only
  // numbers.
  if (loadSpans_->AllNumbers() && dispSpans_->AllNumbers())
    Chart(ChartKind::LoadDisp).Surface().SetKnownLoop({dispSpans_.get(), loadSpans_.get()});
}

void ChartsWindow::RedrawAll() {
  stale_ = false;
  // Prepare runs only for a run and only once; without a run, each Redraw clears its chart.
  if (drawing_ && !prepared_) Prepare();
  for (const ChartKind kind : kChartKinds) Redraw(kind);
}

void ChartsWindow::Redraw(ChartKind kind) {
  ZoomChart& chart = Chart(kind);
  // The chart is given the view before DrawChartInView draws into its surface with that same view.
  chart.SetView(views_.Of(kind));
  if (drawing_) {
    DrawChartInView(*drawing_, kind, chart.Surface(), views_.Of(kind), historiesAscend_, chosen_);
  } else {
    chart.Surface().Clear();
  }
  // update() asks Qt for a repaint of the chart's widget, which shows the new image.
  chart.update();
}

std::size_t ChartsWindow::SampleAt(ChartKind kind, WorldPoint at) const {
  if (!drawing_) return 0;
  const SampleSeries& series = *drawing_->Series;
  if (kind != ChartKind::LoadDisp)
    return NearestInTime(series.Time, series.SampleCount, at.X, historiesAscend_);
  const ZoomChart& chart = Chart(kind);
  // On the loop both axes count, and the units per pixel of each axis are passed along with the
  // pointer, since load and displacement are in different units.
  return NearestOnChart(series.Disp, series.Load, series.SampleCount, at, chart.XPerPixel(),
                        chart.YPerPixel());
}

void ChartsWindow::ShowReadout(std::size_t sample) {
  // Sample 0 is SampleAt's no-sample answer, so it clears the readout and every marker; the hint
  // text appears only when a run exists.
  if (!drawing_ || sample == 0) {
    readout_->setText(drawing_ ? QString::fromLatin1(kPointAtAChart) : QString());
    for (ZoomChart* chart : charts_) chart->SetMarker(std::nullopt);
    return;
  }
  const SampleSeries& series = *drawing_->Series;
  // The series are indexed by the sample number itself.
  const double time = series.Time[sample];
  const double load = series.Load[sample];
  const double disp = series.Disp[sample];
  // Each chart marks the same sample on its own axes: the loop at (disp, load), and each history
  // at time against its own value.
  Chart(ChartKind::LoadDisp).SetMarker(WorldPoint{disp, load});
  Chart(ChartKind::LoadTime).SetMarker(WorldPoint{time, load});
  Chart(ChartKind::DispTime).SetMarker(WorldPoint{time, disp});
  const std::size_t cycle = CycleOfSample(*drawing_, sample);
  readout_->setText(
      QStringLiteral("Sample %1 of %2 \u00b7 time %3 \u00b7 load %4 \u00b7 "
                     "displacement %5 \u00b7 %6")
          .arg(sample)
          .arg(series.SampleCount)
          .arg(WithUnit(time, units_.Time), WithUnit(load, units_.Load),
               WithUnit(disp, units_.Disp),
               cycle != 0 ? QStringLiteral("cycle %1").arg(cycle) : QStringLiteral("in no cycle")));
}

QString ChartsWindow::ReadoutText() const {
  return readout_->text();
}

void ChartsWindow::ExportShown() {
  if (!drawing_) {
    ShowInformation(this, QString::fromLatin1(kNoRun), QString::fromLatin1(kProgramTitle));
    return;
  }
  // A hidden window may still be stale, so it is drawn now, and the images taken below show the
  // current run.
  if (stale_) RedrawAll();
  // each chart as shown: its image, and its view recorded to be drawn again
  // larger or as vectors, with the chosen cycle
  std::array<RecordedChart, 3> recorded;
  std::vector<std::unique_ptr<ChartPicture>> pictures;
  std::vector<NamedPicture> named;
  for (const ChartKind kind : kChartKinds) {
    RecordedChart& chart = recorded[static_cast<std::size_t>(kind)];
    chart.Image = Chart(kind).Image();
    chart.Recording.Resize(chart.Image.width(), chart.Image.height());
    // The recording is sized like the image and drawn with the same view, the same time check and
    // the same chosen cycle, so a larger or vector export matches the screen.
    DrawChartInView(*drawing_, kind, chart.Recording, views_.Of(kind), historiesAscend_, chosen_);
    ChartTitles titles = TitlesOf(kind, dataPath_, units_);
    // With cycle 3 chosen, each title ends in ", cycle 3 chosen".
    if (chosen_ != 0) titles.Title += ", cycle " + std::to_string(chosen_) + " chosen";
    // pictures keeps each ChartPicture alive, while named holds only raw pointers to them, up to
    // ExportWithDialog.
    pictures.push_back(std::make_unique<ChartPicture>(chart, titles));
    named.push_back(
        {pictures.back().get(), Text(ChartFileStem(dataPath_) + ChartSuffix(kind) + "-shown")});
  }
  const QFileInfo dataFile(Text(dataPath_));
  ExportWithDialog(this,
                   QStringLiteral("The three charts of %1 as the Charts window shows them now: "
                                  "zoomed as they are, with the chosen cycle.")
                       .arg(dataFile.fileName()),
                   named, dataFile.absolutePath(), dataPath_);
}

std::optional<QRect> ChartsWindow::Placement() const {
  // Before the first showing or Place, nothing is reported, so a size that was never shown is not
  // remembered.
  if (!placed_) return std::nullopt;
  return QRect(pos(), size());
}

void ChartsWindow::Place(const QRect& remembered) {
  resize(remembered.size());
  // The window is resized before the move, so MoveWithinReach is handed the window at its
  // remembered size.
  MoveWithinReach(*this, remembered.topLeft());
  // Place counts as placed even while the window is hidden, so Placement reports it before the
  // first showing.
  placed_ = true;
}

}  // namespace hystrel::ui
