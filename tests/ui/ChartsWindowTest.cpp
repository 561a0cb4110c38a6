#include "ui/ChartsWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QWheelEvent>
#include <QXmlStreamReader>
#include <cmath>
#include <filesystem>
#include <memory>

#include "ModalAction.h"
#include "UiDriving.h"
#include "WindowDriver.h"
#include "charts/RunInView.h"
#include "support/TempDir.h"
#include "ui/ChartWidget.h"
#include "ui/CyclesWindow.h"
#include "ui/MainWindow.h"
#include "ui/ZoomChart.h"

namespace hystrel::ui {
namespace {

using namespace hystrel::testing;

// A record of 1,000 samples 0.01 s apart (time 0.01 .. 10): the load a saw
// tooth from -50 to 49 kN and the displacement from -5 to 4.9 mm, each
// tooth 100 samples; the cycles start at samples 51, 151, ..., 951 (nine
// cycles, the tenth start ending the ninth).
std::shared_ptr<const RunDrawing> SawTooth() {
  auto series = std::make_shared<SampleSeries>();
  const std::size_t n = 1000;
  series->SampleCount = n;
  series->Time.assign(n + 1, 0.0);
  series->Load.assign(n + 1, 0.0);
  series->Disp.assign(n + 1, 0.0);
  for (std::size_t s = 1; s <= n; ++s) {
    series->Time[s] = static_cast<double>(s) / 100.0;
    series->Load[s] = static_cast<double>(s % 100) - 50.0;
    series->Disp[s] = static_cast<double>(s % 100) / 10.0 - 5.0;
  }
  auto drawing = std::make_shared<RunDrawing>();
  drawing->Reached = RunDrawing::Stage::CycleBars;
  drawing->Series = series;
  drawing->Extremes = {0.01f, 10.0f, -50.0f, 49.0f, -5.0f, 4.9f};
  drawing->Amplitude = {5.0f, 50.0f};
  drawing->CycleStarts = {0};
  for (std::size_t start = 51; start <= 951; start += 100) drawing->CycleStarts.push_back(start);
  drawing->CycleStep = 100;
  drawing->CycleCount = 9;
  return drawing;
}

// The position of a world point on a chart: the middle of its pixel.
QPoint PositionOf(const ZoomChart& chart, double x, double y) {
  const WorldWindow& v = chart.View();
  const QRect plot = chart.PlotArea();
  return {plot.left() +
              static_cast<int>(std::floor((x - v.XLeft) / (v.XRight - v.XLeft) * plot.width())),
          plot.top() +
              static_cast<int>(std::floor((v.YTop - y) / (v.YTop - v.YBottom) * plot.height()))};
}

void Wheel(ZoomChart& chart, QPoint at, int notches) {
  QWheelEvent event(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &event);
}

void Drag(ZoomChart& chart, QPoint from, QPoint to, Qt::MouseButton button,
          Qt::KeyboardModifiers keys = Qt::NoModifier) {
  QTest::mousePress(&chart, button, keys, from);
  QTest::mouseMove(&chart, (from + to) / 2);
  QTest::mouseMove(&chart, to);
  QTest::mouseRelease(&chart, button, keys, to);
}

void ExpectWindow(const WorldWindow& w, const WorldWindow& expected, double tolerance) {
  EXPECT_NEAR(w.XLeft, expected.XLeft, tolerance);
  EXPECT_NEAR(w.YTop, expected.YTop, tolerance);
  EXPECT_NEAR(w.XRight, expected.XRight, tolerance);
  EXPECT_NEAR(w.YBottom, expected.YBottom, tolerance);
}

// The pixels of a chart's image in the chosen cycle's colour.
int ChosenPixels(const ZoomChart& chart) {
  const QRgb chosen = qRgb(kChosenCycle.Red, kChosenCycle.Green, kChosenCycle.Blue);
  int count = 0;
  const QImage& image = chart.Image();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) == chosen;
  }
  return count;
}

class ChartsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    charts.ShowRun(SawTooth(), "/data/run1.csv", {"s", "kN", "mm"});
    charts.resize(1100, 760);
    charts.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&charts));
  }
  ZoomChart& Load() { return charts.Chart(ChartKind::LoadTime); }
  ZoomChart& Disp() { return charts.Chart(ChartKind::DispTime); }
  ZoomChart& Loop() { return charts.Chart(ChartKind::LoadDisp); }
  const WorldWindow& Whole(ChartKind kind) { return charts.Views().Whole(kind); }

  ChartsWindow charts;
};

TEST_F(ChartsWindowTest, AWheelStepZoomsAboutThePointerAndTheHistoriesKeepOneTime) {
  ASSERT_TRUE(charts.Views().ShowsWhole());
  const QImage before = Load().Image();
  // at time 4 and load 10 on the load history: one notch in shows 0.8 of each axis
  const QPoint at = PositionOf(Load(), 4.0, 10.0);
  const WorldPoint pointed = Load().WorldOf(at);
  Wheel(Load(), at, 1);
  const WorldWindow& whole = Whole(ChartKind::LoadTime);
  const WorldWindow zoomed{
      pointed.X + 0.8 * (whole.XLeft - pointed.X), pointed.Y + 0.8 * (whole.YTop - pointed.Y),
      pointed.X + 0.8 * (whole.XRight - pointed.X), pointed.Y + 0.8 * (whole.YBottom - pointed.Y)};
  ExpectWindow(charts.Views().Of(ChartKind::LoadTime), zoomed, 1e-9);
  EXPECT_EQ(Load().View(), charts.Views().Of(ChartKind::LoadTime));  // the axes show it
  EXPECT_NE(Load().Image(), before);                                 // and it was drawn
  // the displacement history follows in time, its own axis kept
  const WorldWindow& disp = charts.Views().Of(ChartKind::DispTime);
  EXPECT_EQ(disp.XLeft, charts.Views().Of(ChartKind::LoadTime).XLeft);
  EXPECT_EQ(disp.XRight, charts.Views().Of(ChartKind::LoadTime).XRight);
  EXPECT_EQ(disp.YTop, Whole(ChartKind::DispTime).YTop);
  EXPECT_EQ(charts.Views().Of(ChartKind::LoadDisp), Whole(ChartKind::LoadDisp));
  // a notch out goes back to the whole chart
  Wheel(Load(), at, -1);
  EXPECT_TRUE(charts.Views().ShowsWhole());
}

TEST_F(ChartsWindowTest, ARectangleAPanAndHomeOrADoubleClick) {
  // Shift and a drag, or the right button: the rectangle's edges
  const QPoint a = PositionOf(Disp(), 2.0, 3.0);
  const QPoint b = PositionOf(Disp(), 6.0, -2.0);
  const WorldWindow before = Disp().View();
  const QRect plot = Disp().PlotArea();
  const auto edge = [&](QPoint p) {
    return WorldAt(before, plot.width(), plot.height(), p.x() - plot.left(), p.y() - plot.top());
  };
  Drag(Disp(), a, b, Qt::LeftButton, Qt::ShiftModifier);
  const WorldWindow chosen{edge(a).X, edge(a).Y, edge(b).X, edge(b).Y};
  ExpectWindow(charts.Views().Of(ChartKind::DispTime), chosen, 1e-12);
  EXPECT_EQ(charts.Views().Of(ChartKind::LoadTime).XLeft, chosen.XLeft);
  EXPECT_EQ(charts.ChosenCycle(), 0u);  // a drag is no click

  const QPoint c = PositionOf(Loop(), -3.0, 20.0);
  const QPoint d = PositionOf(Loop(), 1.0, -30.0);
  Drag(Loop(), d, c, Qt::RightButton);  // from either corner
  const WorldWindow loop = charts.Views().Of(ChartKind::LoadDisp);
  EXPECT_NEAR(loop.XLeft, -3.0, 2 * Loop().XPerPixel());
  EXPECT_NEAR(loop.XRight, 1.0, 2 * Loop().XPerPixel());
  EXPECT_NEAR(loop.YTop, 20.0, 2 * Loop().YPerPixel());
  EXPECT_NEAR(loop.YBottom, -30.0, 2 * Loop().YPerPixel());

  // a drag pans: the world under the pointer follows it
  const WorldWindow zoomed = charts.Views().Of(ChartKind::DispTime);
  const double across = Disp().XPerPixel();
  const double up = Disp().YPerPixel();
  Drag(Disp(), QPoint(300, 100), QPoint(340, 80), Qt::LeftButton);
  ExpectWindow(charts.Views().Of(ChartKind::DispTime),
               {zoomed.XLeft - 40 * across, zoomed.YTop - 20 * up, zoomed.XRight - 40 * across,
                zoomed.YBottom - 20 * up},
               1e-9);
  EXPECT_EQ(charts.Views().Of(ChartKind::LoadTime).XLeft,
            charts.Views().Of(ChartKind::DispTime).XLeft);

  // Home, wherever the keys are, and a double click: the whole record
  charts.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&charts));
  charts.findChild<QPushButton*>(QStringLiteral("exportShown"))->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
  EXPECT_TRUE(charts.Views().ShowsWhole());
  Wheel(Loop(), PositionOf(Loop(), 1.0, 1.0), 3);
  EXPECT_FALSE(charts.Views().ShowsWhole());
  QTest::mouseDClick(&Load(), Qt::LeftButton, {}, QPoint(200, 100));
  EXPECT_TRUE(charts.Views().ShowsWhole());
}

TEST_F(ChartsWindowTest, TheReadoutNamesTheSampleUnderThePointer) {
  struct Case {
    ChartKind kind;
    double x, y;  // where the pointer is
    const char* readout;
  } cases[] = {
      // on a history, the sample nearest in time: 5.003 s is sample 500
      {ChartKind::LoadTime, 5.003, 30.0,
       "Sample 500 of 1000 \u00b7 time 5 s \u00b7 load -50 kN \u00b7 displacement -5 mm \u00b7 "
       "cycle 5"},
      {ChartKind::DispTime, 0.2, 0.0,
       "Sample 20 of 1000 \u00b7 time 0.2 s \u00b7 load -30 kN \u00b7 displacement -3 mm \u00b7 "
       "in no cycle"},
      // on the loop, the nearest sample on the screen; every tooth passes
      // there, the first one is named
      {ChartKind::LoadDisp, 2.3, 23.0,
       "Sample 73 of 1000 \u00b7 time 0.73 s \u00b7 load 23 kN \u00b7 displacement 2.3 mm "
       "\u00b7 cycle 1"},
  };
  for (const Case& c : cases) {
    // zoomed in about the point, so that its samples lie pixels apart
    ZoomChart& chart = charts.Chart(c.kind);
    charts.ShowWholeRecord();
    Wheel(chart, PositionOf(chart, c.x, c.y), 10);
    QTest::mouseMove(&chart, PositionOf(chart, c.x, c.y));
    EXPECT_EQ(charts.ReadoutText(), QString::fromUtf8(c.readout));
  }
  QTest::mouseMove(&Load(), QPoint(2, 2));  // outside the plot area
  EXPECT_TRUE(charts.ReadoutText().startsWith("Point at a chart"));
}

// The charts as shown, zoomed and with the chosen cycle, through the chart
// export: a PNG and an SVG of each, whose axes are the view's.
TEST(ChartsWindowExport, WritesTheChartsAsShown) {
  TempDir dir;
  const std::string data = dir.Write("run1.csv", "the data file is never written\n");
  ChartsWindow charts;
  charts.ShowRun(SawTooth(), data, {"s", "kN", "mm"});
  charts.resize(1100, 760);
  charts.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&charts));
  ZoomChart& load = charts.Chart(ChartKind::LoadTime);
  Drag(load, PositionOf(load, 2.0, 10.0), PositionOf(load, 4.0, -10.0), Qt::RightButton);
  charts.ChooseCycle(3);
  ModalAction both("ChartExportDialog", [](QWidget& dialog) {
    dialog.findChild<QCheckBox*>(QStringLiteral("svg"))->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("export"))->click();
  });
  charts.findChild<QPushButton*>(QStringLiteral("exportShown"))->click();
  ASSERT_TRUE(both.Seen());
  for (const char* chart : {"load-disp", "load", "disp"}) {
    const QString stem = QString::fromStdString(dir.File("run1-")) + chart + "-shown";
    EXPECT_FALSE(QImage(stem + ".png").isNull()) << chart;
    EXPECT_TRUE(std::filesystem::exists((stem + ".svg").toStdString())) << chart;
  }
  // the load history's picture: its title names the chosen cycle, and its
  // tick labels are those of the rectangle (times 2 to 4, loads -10 to 10),
  // not of the whole record (loads to 50)
  QFile svg(QString::fromStdString(dir.File("run1-load-shown.svg")));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  QStringList texts;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::Characters && !xml.isWhitespace())
      texts << xml.text().toString().trimmed();
  }
  EXPECT_TRUE(texts.contains("run1.csv \u2014 Load against time, cycle 3 chosen"))
      << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains("Time (s)"));
  int labels = 0;
  for (const QString& text : texts) {
    bool number = false;
    const double value = text.toDouble(&number);
    if (!number) continue;
    ++labels;
    EXPECT_TRUE(value >= -10.0 && value <= 10.0) << value;
  }
  EXPECT_GE(labels, 4);
  EXPECT_EQ(ReadFile(data), "the data file is never written\n");
}

// The Charts window opens where and as large as it was left.
TEST(ChartsWindowPlacement, IsRememberedWithTheMainWindow) {
  CurrentDirectoryGuard guard;
  TempDir dir;
  const auto start = [&] {
    return std::make_unique<MainWindow>(
        nullptr, std::make_unique<QSettings>(QString::fromStdString(dir.File("hystrel.conf")),
                                             QSettings::IniFormat));
  };
  {
    auto window = start();
    EXPECT_FALSE(window->ChartsView().Placement());  // never shown: nothing to remember
    window->show();
    window->ChartsView().ShowChart(ChartKind::LoadTime);
    window->ChartsView().move(20, 30);
    window->ChartsView().resize(640, 500);
    window->close();
  }
  {
    auto window = start();
    EXPECT_EQ(window->ChartsView().Placement(), QRect(20, 30, 640, 500));
    window->close();  // not shown this time: the place stays remembered
  }
  auto window = start();
  EXPECT_EQ(window->ChartsView().size(), QSize(640, 500));
}

// A run through the main window, its Charts and Cycles windows side by side.
class ChartsAndCyclesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    const std::string data = dir.Write("cycles.csv", ReadFile(HYSTREL_UI_FIXTURES "/cycles.csv"));
    RunThroughWindow(window, QString::fromStdString(data), 1);
  }
  ChartsWindow& Charts() { return window.ChartsView(); }
  std::size_t SelectedInTable() {
    auto* table = window.Cycles().findChild<QTableWidget*>(QStringLiteral("cycleTable"));
    const QList<QTableWidgetItem*> selected = table->selectedItems();
    if (selected.isEmpty()) return 0;
    return static_cast<std::size_t>(
        table->item(selected.first()->row(), 0)->data(Qt::UserRole).toDouble());
  }

  CurrentDirectoryGuard guard;
  TempDir dir;
  MainWindow window;
};

TEST_F(ChartsAndCyclesTest, ACycleClickedOnAChartIsSelectedInTheCyclesWindowAndBack) {
  MenuItem(window, "C&harts...")->trigger();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Charts()));
  window.ShowCycles();
  EXPECT_EQ(Charts().ChosenCycle(), 1u);  // the Cycles window selects its first row

  // a click on the load history in cycle 2: selected in the table, drawn in
  // its colour on all three charts
  ZoomChart& load = Charts().Chart(ChartKind::LoadTime);
  auto* table = window.Cycles().findChild<QTableWidget*>(QStringLiteral("cycleTable"));
  const double start2 = table->item(1, 2)->data(Qt::UserRole).toDouble();  // start_time
  const double start3 = table->item(2, 2)->data(Qt::UserRole).toDouble();
  QTest::mouseClick(&load, Qt::LeftButton, {}, PositionOf(load, (start2 + start3) / 2, 0.0));
  EXPECT_EQ(Charts().ChosenCycle(), 2u);
  EXPECT_EQ(SelectedInTable(), 2u);
  EXPECT_EQ(window.Cycles().HighlightedCycle(), 2u);
  for (const ChartKind kind : kChartKinds) EXPECT_GT(ChosenPixels(Charts().Chart(kind)), 0);

  // a row selected in the table: chosen on the charts
  table->selectRow(2);
  EXPECT_EQ(Charts().ChosenCycle(),
            static_cast<std::size_t>(table->item(2, 0)->data(Qt::UserRole).toDouble()));

  // a click before the first cycle: none chosen, no row selected
  const WorldWindow& view = load.View();
  QTest::mouseClick(&load, Qt::LeftButton, {}, PositionOf(load, view.XLeft + 1e-9, 0.0));
  EXPECT_EQ(Charts().ChosenCycle(), 0u);
  EXPECT_EQ(SelectedInTable(), 0u);
  for (const ChartKind kind : kChartKinds) EXPECT_EQ(ChosenPixels(Charts().Chart(kind)), 0);
}

TEST_F(ChartsAndCyclesTest, ADoubleClickOnAMainChartOpensTheChartsWindowAtIt) {
  auto* chart = window.findChild<ChartWidget*>(QStringLiteral("Picture3"));
  EXPECT_TRUE(chart->toolTip().contains("bars of cycles 1, 3, 5"));
  EXPECT_TRUE(
      window.findChild<ChartWidget*>(QStringLiteral("Picture1"))->toolTip().contains("keq secant"));
  EXPECT_FALSE(Charts().isVisible());
  QTest::mouseDClick(chart, Qt::LeftButton);
  EXPECT_TRUE(Charts().isVisible());
  EXPECT_EQ(Charts().focusWidget(), &Charts().Chart(ChartKind::DispTime));
  EXPECT_TRUE(Charts().HasRun());
  // a new file: the charts let go of the run
  window.OpenFile(QString::fromStdString(dir.File("cycles.csv")));
  EXPECT_FALSE(Charts().HasRun());
}

}  // namespace
}  // namespace hystrel::ui
