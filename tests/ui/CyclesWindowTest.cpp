#include "ui/CyclesWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>

#include "ModalAction.h"
#include "UiDriving.h"
#include "WindowDriver.h"
#include "support/TempDir.h"
#include "ui/LevelsView.h"
#include "ui/MainWindow.h"
#include "ui/PlotWidget.h"

namespace hystrel::ui {
namespace {

using namespace hystrel::testing;

class CyclesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { window.show(); }

  // A run through the window on a copy of the fixture (four cycles).
  void Run(const std::string& name = "cycles.csv") {
    const std::string data = dir.Write(name, ReadFile(HYSTREL_UI_FIXTURES "/cycles.csv"));
    RunThroughWindow(window, QString::fromStdString(data), 1);
  }
  CyclesWindow& Cycles() const { return window.Cycles(); }
  template <class T>
  T* Child(const char* name) const {
    auto* child = Cycles().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QTableWidget* Table() const { return Child<QTableWidget>("cycleTable"); }
  QString Cell(QTableWidget* table, int row, int column) const {
    return table->item(row, column) ? table->item(row, column)->text() : QString();
  }
  QString MainBox(const char* name) const {
    return window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }

  CurrentDirectoryGuard guard;
  TempDir dir;
  MainWindow window;
};

TEST_F(CyclesWindowTest, SaysSoBeforeAnyRunAndOpensWithCtrlL) {
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier);
  EXPECT_TRUE(Cycles().isVisible());
  EXPECT_EQ(Child<QLabel>("heading")->text(),
            "No run has finished yet: choose a data file and press Start.");
  EXPECT_EQ(Table()->rowCount(), 0);
  EXPECT_FALSE(Child<QPushButton>("copyTable")->isEnabled());
}

TEST_F(CyclesWindowTest, ShowsEveryCycleWithTheAverageAndTheSpreadBelow) {
  Run();
  window.ShowCycles();
  QTableWidget* table = Table();
  const int cycles = table->rowCount();
  ASSERT_GE(cycles, 2);
  EXPECT_TRUE(Child<QLabel>("heading")->text().contains(QStringLiteral("%1 cycles").arg(cycles)));
  QTableWidget* summary = Child<QTableWidget>("summaryTable");
  EXPECT_EQ(Cell(summary, 0, 0), "average");
  // the average cycle's keq, heq and vmax are the run's own
  EXPECT_EQ(Cell(summary, 0, 9), MainBox("Text12"));
  EXPECT_EQ(Cell(summary, 0, 11), MainBox("Text13"));
  EXPECT_EQ(Cell(summary, 0, 12), MainBox("Text9"));
  const QStringList spread = {Cell(summary, 1, 0), Cell(summary, 2, 0), Cell(summary, 3, 0),
                              Cell(summary, 4, 0), Cell(summary, 5, 0)};
  EXPECT_EQ(spread, QStringList({"mean", "sd", "cv", "min", "max"}));
  EXPECT_FALSE(Cell(summary, 1, 9).isEmpty());

  // the first cycle is drawn over the average, the others behind it
  EXPECT_EQ(Cycles().HighlightedCycle(), 1u);
  const auto& curves = Child<PlotWidget>("loopChart")->Curves();
  ASSERT_EQ(curves.size(), static_cast<std::size_t>(cycles) + 1);
  EXPECT_EQ(curves.back().Colour, QColor(Qt::blue));
  table->selectRow(1);
  EXPECT_EQ(Cycles().HighlightedCycle(), 2u);
  EXPECT_EQ(Child<PlotWidget>("keqTrend")->Curves()[0].X.size(), static_cast<std::size_t>(cycles));
}

TEST_F(CyclesWindowTest, SortsByValueCopiesAndSaves) {
  Run();
  window.ShowCycles();
  QTableWidget* table = Table();
  table->sortByColumn(9, Qt::DescendingOrder);  // keq
  for (int row = 1; row < table->rowCount(); ++row) {
    EXPECT_GE(Cell(table, row - 1, 9).toDouble(), Cell(table, row, 9).toDouble());
  }
  QTest::mouseClick(Child<QPushButton>("copyTable"), Qt::LeftButton);
  const QStringList lines =
      QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), table->rowCount() + 2);
  EXPECT_TRUE(lines.first().startsWith("cycle\tstart_sample\tstart_time\t"));
  EXPECT_TRUE(lines.last().startsWith("average\t"));

  QString error;
  const std::string saved = dir.File("saved-cycles.csv");
  ASSERT_TRUE(Cycles().SaveTable(QString::fromStdString(saved), error)) << error.toStdString();
  EXPECT_EQ(QString::fromStdString(ReadFile(saved)),
            QApplication::clipboard()->text().replace(QLatin1Char('\t'), QLatin1Char(',')));
  EXPECT_FALSE(Cycles().SaveTable(QString::fromStdString(dir.File("no/such/folder.csv")), error));
  EXPECT_TRUE(error.contains("error 76")) << error.toStdString();
  // the data file itself, or a link to it, is never saved over
  const std::string data = dir.File("cycles.csv");
  const std::string before = ReadFile(data);
  std::filesystem::create_symlink("cycles.csv", dir.File("link.csv"));
  for (const std::string& path : {data, dir.File("link.csv")}) {
    EXPECT_FALSE(Cycles().SaveTable(QString::fromStdString(path), error));
    EXPECT_TRUE(error.contains("is the data file " + QString::fromStdString(data)))
        << error.toStdString();
  }
  EXPECT_EQ(ReadFile(data), before);
}

TEST_F(CyclesWindowTest, ANewRunRefreshesAndAFailedOneSaysWhy) {
  Run();
  const int before = Table()->rowCount();
  // a noise band typed for the next run reaches the settings
  QLineEdit* band = Child<QLineEdit>("noiseBand");
  EXPECT_EQ(band->text(), "0");
  band->setText("auto");
  EXPECT_TRUE(window.Settings().AutoNoiseBand);
  band->setText("0.05");
  EXPECT_FALSE(window.Settings().AutoNoiseBand);
  EXPECT_EQ(window.Settings().NoiseBand, 0.05);
  Run("again.csv");
  EXPECT_EQ(Table()->rowCount(), before);
  EXPECT_TRUE(Child<QLabel>("heading")->text().contains("again.csv"));

  // the header read as a sample: the run fails
  const std::string data = dir.Write("bad.csv", "time,load\r\n1,2\r\n");
  MessageCatcher message;
  RunThroughWindow(window, QString::fromStdString(data), 0);
  EXPECT_TRUE(message.Seen());
  EXPECT_EQ(Table()->rowCount(), 0);
  EXPECT_TRUE(Child<QLabel>("heading")->text().startsWith("The last run did not finish"));
}

// A step-up test in the form's default columns: triangular displacement at
// amplitudes 1, 1, 1, 2, 1.5, 1.5, 3, 2.25, 2.25 on a bilinear loop
// (stiffness 10, yield load 10, post-yield slope 1).
std::string StepUpFile() {
  std::string text = "time,step,temp,load,disp\r\n";
  double previous = 0.0, load = 0.0;
  int i = 0;
  const auto add = [&](double disp) {
    load = std::clamp(load + 10 * (disp - previous), -9 + disp, 9 + disp);
    previous = disp;
    ++i;
    text += std::to_string(i * 0.01) + ",0,0," + std::to_string(load) + "," + std::to_string(disp) +
            "\r\n";
  };
  add(-0.001);
  add(-0.002);
  for (const double a : {1.0, 1.0, 1.0, 2.0, 1.5, 1.5, 3.0, 2.25, 2.25}) {
    for (int q = 0; q < 160; ++q) {
      const double phase = (q + 1) / 40.0;
      add(a * (phase < 1 ? phase : phase < 3 ? 2 - phase : phase - 4));
    }
  }
  add(0.002);
  return text;
}

TEST_F(CyclesWindowTest, TheLevelsOfAStepUpTestWithTheirBackbonesAndExports) {
  RunThroughWindow(window, QString::fromStdString(dir.Write("stepup.csv", StepUpFile())), 1);
  window.ShowCycles();
  Child<QTabWidget>("cyclesTabs")->setCurrentIndex(1);
  auto* levels = Child<QTableWidget>("levelTable");
  ASSERT_EQ(levels->rowCount(), 6);  // three levels on each side
  EXPECT_EQ(Cell(levels, 0, 0), "positive");
  EXPECT_EQ(Cell(levels, 0, 4), "2");  // two repeats of level 1
  EXPECT_EQ(Cell(levels, 1, 5), "2");  // two trailing excursions after level 2
  EXPECT_EQ(Cell(levels, 3, 3), "-10");
  auto* eeep = Child<QTableWidget>("eeepTable");
  EXPECT_EQ(Cell(eeep, 1, 0), "Ke");
  EXPECT_EQ(Cell(eeep, 1, 1), "10");
  EXPECT_EQ(Cell(eeep, 1, 2), "10");
  // the loops, then each side's backbone and elastic-plastic line
  const auto& curves = Child<PlotWidget>("levelChart")->Curves();
  ASSERT_GE(curves.size(), 4u);
  const auto& negativeBackbone = curves[curves.size() - 2];
  EXPECT_EQ(negativeBackbone.Y.back(), -12.0);

  LevelsView& view = Cycles().Levels();
  QString error;
  const std::string table = dir.File("levels.csv");
  const std::string backbone = dir.File("backbone.csv");
  ASSERT_TRUE(view.SaveLevelTable(QString::fromStdString(table), error));
  ASSERT_TRUE(view.SaveBackbone(QString::fromStdString(backbone), error));
  EXPECT_EQ(ReadFile(table).substr(0, 11), "sign,level,");
  EXPECT_NE(ReadFile(backbone).find("negative,3,-3,-12\n"), std::string::npos);

  // the chart through its export dialog: a PNG at twice its size on screen
  ModalAction exportAt2x("ChartExportDialog", [](QWidget& dialog) {
    dialog.findChild<QComboBox*>(QStringLiteral("scale"))->setCurrentIndex(1);
    dialog.findChild<QPushButton*>(QStringLiteral("export"))->click();
  });
  Child<QPushButton>("exportLevelChart")->click();
  ASSERT_TRUE(exportAt2x.Seen());
  EXPECT_EQ(QImage(QString::fromStdString(dir.File("stepup-levels.png"))).size(),
            2 * Child<PlotWidget>("levelChart")->size());
}

}  // namespace
}  // namespace hystrel::ui
