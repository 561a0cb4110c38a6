/*
 * Drives the cycles window through full runs on a copied fixture and through hand-built outcomes,
 * and checks the per-cycle table, the summary rows beneath it, the loop and trend charts, copying,
 * saving and the levels page. The fixture shows the main window in SetUp, so every fixture test
 * works on a visible window. Run copies the fixture into the temporary folder before running it,
 * so saves and symlinks only ever touch that copy. WideOutcome builds a 21-cycle result with the
 * widest texts for layout checks without any run. StepUpFile generates a step-up test whose
 * levels, stiffness and backbone points are known in advance.
 */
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
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>
#include <cstdlib>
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

// Members are destroyed in reverse order of declaration: the main window first, then the temporary
// folder, then the guard.
class CyclesWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { window.show(); }

  // A run through the window on a copy of the fixture (four cycles).
  void Run(const std::string& name = "cycles.csv") {
    // The fixture is read from the build's fixture folder and written under `name`, so a second
    // run can use a different file name and the heading can be checked for it.
    const std::string data = dir.Write(name, ReadFile(HYSTREL_UI_FIXTURES "/cycles.csv"));
    RunThroughWindow(window, QString::fromStdString(data), 1);
  }
  CyclesWindow& Cycles() const { return window.Cycles(); }
  template <class T>
  T* Child(const char* name) const {
    // findChild searches every descendant of the cycles window by object name, not only its direct
    // children.
    auto* child = Cycles().findChild<T*>(QString::fromLatin1(name));
    // A missing child is recorded as a non-fatal failure that names it, and the null pointer is
    // still returned to the caller.
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QTableWidget* Table() const { return Child<QTableWidget>("cycleTable"); }
  // item() gives null for a cell that was never filled, so such a cell reads as an empty string.
  QString Cell(QTableWidget* table, int row, int column) const {
    return table->item(row, column) ? table->item(row, column)->text() : QString();
  }
  // Reads a result box of the main window itself, not of the cycles window, so summary cells can
  // be compared with the run's own results.
  QString MainBox(const char* name) const {
    return window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }

  CurrentDirectoryGuard guard;
  TempDir dir;
  MainWindow window;
};

TEST_F(CyclesWindowTest, SaysSoBeforeAnyRunAndOpensWithCtrlL) {
  // The Ctrl+L shortcut only reaches the window once it is active, so the test waits for
  // activation before sending the key.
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
  // Rows 1 to 5 of the summary's first column hold the spread labels below the average row.
  const QStringList spread = {Cell(summary, 1, 0), Cell(summary, 2, 0), Cell(summary, 3, 0),
                              Cell(summary, 4, 0), Cell(summary, 5, 0)};
  EXPECT_EQ(spread, QStringList({"mean", "sd", "cv", "min", "max"}));
  EXPECT_FALSE(Cell(summary, 1, 9).isEmpty());

  // the first cycle is drawn over the average, the others behind it
  EXPECT_EQ(Cycles().HighlightedCycle(), 1u);
  const auto& curves = Child<PlotWidget>("loopChart")->Curves();
  // There is one curve per cycle plus one more, and the last curve in the list must be blue.
  ASSERT_EQ(curves.size(), static_cast<std::size_t>(cycles) + 1);
  EXPECT_EQ(curves.back().Colour, QColor(Qt::blue));
  // Row 1 is zero-based while cycles are numbered from 1, so selecting it highlights cycle 2.
  table->selectRow(1);
  EXPECT_EQ(Cycles().HighlightedCycle(), 2u);
  // The keq trend chart's first curve has one point per cycle.
  EXPECT_EQ(Child<PlotWidget>("keqTrend")->Curves()[0].X.size(), static_cast<std::size_t>(cycles));
}

TEST_F(CyclesWindowTest, SortsByValueCopiesAndSaves) {
  Run();
  window.ShowCycles();
  QTableWidget* table = Table();
  // Column 9 holds keq; sorting is descending, so each row's value must be no greater than the row
  // above it.
  table->sortByColumn(9, Qt::DescendingOrder);  // keq
  for (int row = 1; row < table->rowCount(); ++row) {
    EXPECT_GE(Cell(table, row - 1, 9).toDouble(), Cell(table, row, 9).toDouble());
  }
  QTest::mouseClick(Child<QPushButton>("copyTable"), Qt::LeftButton);
  // SkipEmptyParts drops the empty piece after a trailing newline, so only real lines are counted.
  const QStringList lines =
      QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Header line, one line per cycle and the average line: the spread rows of the summary are not
  // part of the copied text.
  EXPECT_EQ(lines.size(), table->rowCount() + 2);
  EXPECT_TRUE(lines.first().startsWith("cycle\tstart_sample\tstart_time\t"));
  EXPECT_TRUE(lines.last().startsWith("average\t"));

  QString error;
  const std::string saved = dir.File("saved-cycles.csv");
  ASSERT_TRUE(Cycles().SaveTable(QString::fromStdString(saved), error)) << error.toStdString();
  // The saved file must match the clipboard text once tabs become commas, so Save and Copy produce
  // the same rows.
  EXPECT_EQ(QString::fromStdString(ReadFile(saved)),
            QApplication::clipboard()->text().replace(QLatin1Char('\t'), QLatin1Char(',')));
  // A path inside a folder that does not exist has to fail, with the error code in the message.
  EXPECT_FALSE(Cycles().SaveTable(QString::fromStdString(dir.File("no/such/folder.csv")), error));
  EXPECT_TRUE(error.contains("error 76")) << error.toStdString();
  // the data file itself, or a link to it, is never saved over
  const std::string data = dir.File("cycles.csv");
  const std::string before = ReadFile(data);
  // The link's relative target resolves inside the link's own folder, so link.csv points at the
  // data file that Run wrote.
  std::filesystem::create_symlink("cycles.csv", dir.File("link.csv"));
  for (const std::string& path : {data, dir.File("link.csv")}) {
    EXPECT_FALSE(Cycles().SaveTable(QString::fromStdString(path), error));
    // The message names the data file's own path even when it was reached through the link.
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
  // The noise band box starts at "0"; "auto" switches to the automatic band, and a number turns
  // that off again and becomes the band.
  EXPECT_EQ(band->text(), "0");
  band->setText("auto");
  EXPECT_TRUE(window.Settings().AutoNoiseBand);
  band->setText("0.05");
  EXPECT_FALSE(window.Settings().AutoNoiseBand);
  EXPECT_EQ(window.Settings().NoiseBand, 0.05);
  Run("again.csv");
  // The same data under a new name gives the same number of cycles, and the heading names the new
  // file.
  EXPECT_EQ(Table()->rowCount(), before);
  EXPECT_TRUE(Child<QLabel>("heading")->text().contains("again.csv"));

  // the header read as a sample: the run fails
  const std::string data = dir.Write("bad.csv", "time,load\r\n1,2\r\n");
  // The catcher is created before the run so that it sees the message box the failing run shows.
  MessageCatcher message;
  RunThroughWindow(window, QString::fromStdString(data), 0);
  EXPECT_TRUE(message.Seen());
  // After a failed run the table keeps no rows from the earlier successful run.
  EXPECT_EQ(Table()->rowCount(), 0);
  EXPECT_TRUE(Child<QLabel>("heading")->text().startsWith("The last run did not finish"));
}

// An outcome of 21 cycles with the widest texts a table of a step-up test
// shows (15-digit doubles, single-precision values in the exponent form,
// units on every heading that takes one), and levels whose positive
// backbone lies at negative displacement, as a friction damper's does.
RunOutcome WideOutcome() {
  // No run happens here: every field is set directly, so the layout can be checked against known
  // texts.
  RunOutcome outcome;
  outcome.Completed = true;
  outcome.InputPath = "/data/wall-W1.csv";
  outcome.OutputPath = "/data/wall-W1.pda";
  outcome.CycleStep = 79;
  outcome.CycleCount = 21;
  outcome.PeriodText = "79";
  outcome.Units = {"s", "kN", "mm"};
  CycleReport& report = outcome.Cycles;
  for (std::size_t c = 1; c <= 21; ++c) {
    CycleRow row;
    row.Cycle = c;
    // Cycles follow one another 80 samples apart; cycle 1 starts at sample 1080 and cycle 21 at
    // 2680.
    row.StartSample = 1000 + 80 * c;
    row.StartTime = 28.56 + static_cast<double>(c);
    row.Samples = 80;
    row.Duration = 1.5799999999999983;
    // The float literals give single-precision values, and the trailing {} leaves the last loop
    // field empty.
    row.Loop = {-16.825000000000003,
                -16.444000000000001,
                22.5,
                -22.5,
                0.5843556f,
                851.451094999999,
                -7.207342e-05f,
                56.25f,
                10.8173782467532,
                0.225397435897436,
                {}};
    // Only cycle 7 is flagged.
    row.Flagged = c == 7;
    report.Cycles.push_back(row);
  }
  // The average takes cycle 1's loop values, so average and cycles share the same widths.
  report.Average = report.Cycles[0].Loop;
  report.MeasuredPeriod = 1.58571428571429;
  const Spread spread{851.451094999999, 288.986412345678, 0.987101234567891, -0.00555000000000019,
                      895.092612345678};
  // Seven identical spreads, then two empty ones, nine entries in all.
  report.Spreads = {spread, spread, spread, spread, spread, spread, spread, {}, {}};
  LevelReport levels;
  levels.Positive.Levels.push_back({1, 2, 5.004, 0, 2, {}, 2.49375, 1.0});
  levels.Negative.Levels.push_back({1, 2, -4.971, 0, 2, {}, 2.49375, 1.0});
  // The positive backbone has positive loads at displacements -2 and -4, which is the out-of-phase
  // case the levels page has to report.
  levels.Positive.Backbone = {{0, 0}, {-2, 5.004}, {-4, 9.972}};
  levels.Negative.Backbone = {{0, 0}, {-2, -4.971}, {-4, -10.005}};
  // Each side's EEEP fit is computed from its own backbone, so the fit's warnings follow from
  // these points.
  levels.Positive.Eeep = FitEeep(levels.Positive.Backbone);
  levels.Negative.Eeep = FitEeep(levels.Negative.Backbone);
  outcome.Levels = levels;
  return outcome;
}

// Uses a standalone cycles window with WideOutcome, so the widths come only from the widest texts.
TEST(CyclesWindowLayout, TheTableFitsA1280PixelScreenWithTheSummaryUnderItsColumns) {
  CyclesWindow window;
  window.ShowOutcome(WideOutcome(), {"s", "kN", "mm"});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  // The frame, window decorations included, must fit within 1280 pixels.
  EXPECT_LE(window.frameGeometry().width(), 1280);
  auto* table = window.findChild<QTableWidget*>(QStringLiteral("cycleTable"));
  auto* summary = window.findChild<QTableWidget*>(QStringLiteral("summaryTable"));
  int columns = 0;
  for (int c = 0; c < table->columnCount(); ++c) columns += table->columnWidth(c);
  // The column widths together must fit the viewport, and the scroll bar maximum of 0 confirms
  // that no horizontal scrolling is possible.
  EXPECT_LE(columns, table->viewport()->width());
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
  // every column of the summary starts and ends where the cycle table's does
  const int offset = summary->viewport()->mapTo(&window, QPoint(0, 0)).x() -
                     table->viewport()->mapTo(&window, QPoint(0, 0)).x();
  EXPECT_EQ(offset, 0);
  for (int c = 0; c < table->columnCount(); ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(summary->columnViewportPosition(c), table->columnViewportPosition(c));
    EXPECT_EQ(summary->columnWidth(c), table->columnWidth(c));
  }
  // the screen shows 7 significant digits, as the result boxes do, and a
  // unit under each heading that takes one
  EXPECT_EQ(table->item(0, 10)->text(), "851.4511");
  // -16.825000000000003 at seven digits is -16.82500; trailing zeros are dropped, giving -16.825.
  EXPECT_EQ(table->item(0, 5)->text(), "-16.825");
  // 10.8173782467532 rounds to 10.81738 because the eighth digit, 2, rounds down.
  EXPECT_EQ(table->item(0, 13)->text(), "10.81738");
  EXPECT_EQ(summary->item(2, 10)->text(), "288.9864");
  EXPECT_EQ(table->horizontalHeaderItem(12)->text(), "vmax\n[mm/s]");
  EXPECT_EQ(table->horizontalHeaderItem(10)->text(), "edc\n[kN*mm]");
  // while Copy table keeps every digit
  EXPECT_TRUE(window.TableText().contains("851.451094999999"));
  QImage shot = window.grab().toImage();
  // A screenshot is saved only when HYSTREL_SCREENSHOTS names a folder; otherwise the grab is
  // discarded.
  if (const char* folder = std::getenv("HYSTREL_SCREENSHOTS")) {
    shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/cycles-wide.png"));
  }

  // the devices' values take the place of the run's loop values, edc and
  // the flag stay, and the table still fits
  window.findChild<QComboBox*>(QStringLiteral("valuesShown"))->setCurrentIndex(1);
  QApplication::processEvents();
  QStringList shown;
  columns = 0;
  for (int c = 0; c < table->columnCount(); ++c) {
    if (table->isColumnHidden(c)) continue;
    // Only the first line of each heading is kept, so the unit lines do not affect the comparison.
    shown << table->horizontalHeaderItem(c)->text().section(QLatin1Char('\n'), 0, 0);
    columns += table->columnWidth(c);
  }
  EXPECT_EQ(shown.join(QLatin1Char(',')),
            "cycle,start_sample,start_time,samples,duration,edc,flagged,d_pos,d_neg,f_dpos,"
            "f_dneg,ksec_pos,ksec_neg,keff,xi_eff");
  EXPECT_LE(columns, table->viewport()->width());
  EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
  for (int c = 0; c < table->columnCount(); ++c) {
    // The summary hides exactly the columns the cycle table hides, so the two stay aligned.
    EXPECT_EQ(summary->isColumnHidden(c), table->isColumnHidden(c));
  }
}

TEST(LevelsViewPage, UnitsCountsAndWarningsAsTextOnThePage) {
  LevelsView view;
  const RunOutcome outcome = WideOutcome();
  // The outcome is passed by pointer, so it has to outlive the view's use of it for the rest of
  // the test.
  view.ShowOutcome(&outcome, outcome.Units);
  view.resize(1240, 700);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  EXPECT_TRUE(view.findChild<QLabel*>(QStringLiteral("levelsHeading"))
                  ->text()
                  .startsWith("0 excursions between the load's sign changes; 1 level on the "
                              "positive side and 1 on the negative"));
  auto* levels = view.findChild<QTableWidget*>(QStringLiteral("levelTable"));
  EXPECT_EQ(levels->horizontalHeaderItem(2)->text(), "amplitude\n[mm]");
  EXPECT_EQ(levels->horizontalHeaderItem(3)->text(), "primary_load\n[kN]");
  EXPECT_EQ(levels->horizontalHeaderItem(7)->text(), "keq\n[kN/mm]");
  auto* eeep = view.findChild<QTableWidget*>(QStringLiteral("eeepTable"));
  ASSERT_EQ(eeep->rowCount(), 7);  // the values only: the warnings are below, as text
  const QStringList names = {eeep->item(0, 0)->text(), eeep->item(1, 0)->text(),
                             eeep->item(3, 0)->text(), eeep->item(6, 0)->text()};
  EXPECT_EQ(names, QStringList({"Ppeak [kN]", "Ke [kN/mm]", "A [kN*mm]", "D"}));
  // None of the seven value rows, in either side's column, carries a tooltip: the warnings appear
  // only as text below the table.
  for (int r = 0; r < 7; ++r) {
    for (int c = 1; c <= 2; ++c) EXPECT_TRUE(eeep->item(r, c)->toolTip().isEmpty());
  }
  // the positive backbone lies at negative displacement: the page says so,
  // and draws no elastic-plastic line for that side
  auto* notes = view.findChild<QLabel*>(QStringLiteral("levelNotes"));
  EXPECT_TRUE(notes->isVisible());
  EXPECT_TRUE(notes->text().startsWith(
      "The positive backbone has 2 points at negative displacement under positive load (points "
      "1 and 2): the load and the displacement are out of phase"))
      << notes->text().toStdString();
  EXPECT_FALSE(notes->text().contains("The negative backbone"));
  // The positive side still gets an EEEP fit note even though no elastic-plastic line is drawn for
  // it.
  EXPECT_TRUE(notes->text().contains("EEEP fit, positive side: 40 % of the peak load"));
  const auto& curves = view.findChild<PlotWidget*>(QStringLiteral("levelChart"))->Curves();
  ASSERT_EQ(curves.size(), 3u);  // both backbones, the negative side's line
  // The first curve is the positive backbone, drawn at its negative displacements 0, -2 and -4.
  EXPECT_EQ(curves[0].X, (std::vector<double>{0, -2, -4}));
  if (const char* folder = std::getenv("HYSTREL_SCREENSHOTS")) {
    view.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/levels-wide.png"));
  }

  // a side with nothing to say leaves no empty line of warnings
  RunOutcome plain = outcome;
  // Backbones that rise on the positive side and fall on the negative side, with no sign conflict,
  // give fits without warnings.
  plain.Levels->Positive.Backbone = {{0, 0}, {1, 2}, {2, 5}, {4, 8}};
  plain.Levels->Negative.Backbone = {{0, 0}, {-1, -2}, {-2, -5}, {-4, -8}};
  for (SideLevels* side : {&plain.Levels->Positive, &plain.Levels->Negative}) {
    side->Eeep = FitEeep(side->Backbone);
    ASSERT_TRUE(side->Eeep && side->Eeep->Warnings.empty());
  }
  view.ShowOutcome(&plain, plain.Units);
  // With no warnings on either side the notes label is hidden rather than left showing empty
  // lines.
  EXPECT_FALSE(notes->isVisible());
}

// A step-up test in the form's default columns: triangular displacement at
// amplitudes 1, 1, 1, 2, 1.5, 1.5, 3, 2.25, 2.25 on a bilinear loop
// (stiffness 10, yield load 10, post-yield slope 1).
std::string StepUpFile() {
  // Five columns in the default order: time in column 1, load in column 4 and displacement in
  // column 5.
  std::string text = "time,step,temp,load,disp\r\n";
  double previous = 0.0, load = 0.0;
  int i = 0;
  const auto add = [&](double disp) {
    // Elastic at slope 10, capped to within 9 of the displacement; the load grows 10 per unit
    // displacement until it reaches disp ± 9. Example: from 0 to 1 the elastic load of 10 meets
    // the cap 9 + 1 = 10, which is the yield point, and at displacement 3 the cap gives 12.
    load = std::clamp(load + 10 * (disp - previous), -9 + disp, 9 + disp);
    previous = disp;
    ++i;
    // Samples are 0.01 apart in time, and to_string writes six decimals.
    text += std::to_string(i * 0.01) + ",0,0," + std::to_string(load) + "," + std::to_string(disp) +
            "\r\n";
  };
  add(-0.001);
  add(-0.002);
  for (const double a : {1.0, 1.0, 1.0, 2.0, 1.5, 1.5, 3.0, 2.25, 2.25}) {
    for (int q = 0; q < 160; ++q) {
      // Phase runs from 1/40 to 4 over 160 samples, giving a triangle 0 → +a → -a → 0. For a = 2
      // at q = 79, phase is 2 and the displacement is 2·(2 − 2) = 0.
      const double phase = (q + 1) / 40.0;
      add(a * (phase < 1 ? phase : phase < 3 ? 2 - phase : phase - 4));
    }
  }
  add(0.002);
  return text;
}

TEST_F(CyclesWindowTest, TheLevelsOfAStepUpTestWithTheirBackbonesAndExports) {
  // The file is run through the main window directly, with no copy of the fixture.
  RunThroughWindow(window, QString::fromStdString(dir.Write("stepup.csv", StepUpFile())), 1);
  window.ShowCycles();
  Child<QTabWidget>("cyclesTabs")->setCurrentIndex(1);
  auto* levels = Child<QTableWidget>("levelTable");
  // The amplitudes 1, 2 and 3 give three levels on each side, with the smaller amplitudes after
  // each step counted against a level.
  ASSERT_EQ(levels->rowCount(), 6);  // three levels on each side
  EXPECT_EQ(Cell(levels, 0, 0), "positive");
  EXPECT_EQ(Cell(levels, 0, 4), "2");  // two repeats of level 1
  EXPECT_EQ(Cell(levels, 1, 5), "2");  // two trailing excursions after level 2
  // Row 3 is the first negative row; its primary load is -10, the yield load at displacement -1.
  EXPECT_EQ(Cell(levels, 3, 3), "-10");
  auto* eeep = Child<QTableWidget>("eeepTable");
  EXPECT_EQ(Cell(eeep, 1, 0), "Ke");
  // Ke comes out at 10 on both sides, the elastic slope used in StepUpFile.
  EXPECT_EQ(Cell(eeep, 1, 1), "10");
  EXPECT_EQ(Cell(eeep, 1, 2), "10");
  // the loops, then each side's backbone and elastic-plastic line
  const auto& curves = Child<PlotWidget>("levelChart")->Curves();
  ASSERT_GE(curves.size(), 4u);
  const auto& negativeBackbone = curves[curves.size() - 2];
  // The negative backbone ends at -12, the capped load -9 + (-3) at displacement -3.
  EXPECT_EQ(negativeBackbone.Y.back(), -12.0);

  LevelsView& view = Cycles().Levels();
  QString error;
  const std::string table = dir.File("levels.csv");
  const std::string backbone = dir.File("backbone.csv");
  ASSERT_TRUE(view.SaveLevelTable(QString::fromStdString(table), error));
  ASSERT_TRUE(view.SaveBackbone(QString::fromStdString(backbone), error));
  // The saved level table starts with its header row.
  EXPECT_EQ(ReadFile(table).substr(0, 11), "sign,level,");
  // Level 3 of the negative side lies at displacement -3 with load -12, as the cap gives.
  EXPECT_NE(ReadFile(backbone).find("negative,3,-3,-12\n"), std::string::npos);

  // the chart through its export dialog: a PNG at twice its size on screen
  ModalAction exportAt2x("ChartExportDialog", [](QWidget& dialog) {
    dialog.findChild<QComboBox*>(QStringLiteral("scale"))->setCurrentIndex(1);
    dialog.findChild<QPushButton*>(QStringLiteral("export"))->click();
  });
  Child<QPushButton>("exportLevelChart")->click();
  ASSERT_TRUE(exportAt2x.Seen());
  // The PNG is written next to the data file, named after it, at twice the chart widget's size.
  EXPECT_EQ(QImage(QString::fromStdString(dir.File("stepup-levels.png"))).size(),
            2 * Child<PlotWidget>("levelChart")->size());
}

}  // namespace
}  // namespace hystrel::ui
