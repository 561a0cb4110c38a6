/*
 * Tests CriteriaView. It loads a TOML criteria file, judges a five-cycle outcome built in
 * ScaledOutcome, and shows a run verdict, a table of criteria, a table of cycles for the selected
 * criterion, and a chart of that criterion's values and limits. The first test follows the data
 * from the file to the verdict, the tables and the chart. The second checks that a file that
 * cannot be used is reported while the criteria in use stay, and that an empty path clears them.
 */
#include "ui/CriteriaView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

#include "support/TempDir.h"
#include "ui/PlotWidget.h"

namespace hystrel::ui {
namespace {

using hystrel::testing::TempDir;

// Five cycles whose keff is that of cycle 3 scaled by 1, 1, 1, 1.0999 and
// 1.1001, and whose edc is 10, 20, 30, 40, 50.
RunOutcome ScaledOutcome() {
  // Only the cycle number, keff and edc are set on each row; cycle 3's keff of 2.0 is the
  // reference for the first criterion.
  RunOutcome outcome;
  outcome.Completed = true;
  outcome.InputPath = "/data/device.csv";
  outcome.CycleCount = 5;
  // Against 2.0, the scales 1.0999 and 1.1001 put cycles 4 and 5 9.99 % and 10.01 % away, on
  // either side of the 0.10 limit.
  const double scales[] = {1.0, 1.0, 1.0, 1.0999, 1.1001};
  for (std::size_t c = 1; c <= 5; ++c) {
    CycleRow row;
    row.Cycle = c;
    row.Loop.Peaks.keff = 2.0 * scales[c - 1];
    row.Loop.edc = 10.0 * static_cast<double>(c);
    outcome.Cycles.Cycles.push_back(row);
  }
  return outcome;
}

// The first criterion compares keff of cycle 2 onward with cycle 3 against a relative limit; the
// second gives edc only a maximum.
const char* const kCriteria = R"(title = "Stability over cycles"
standard = "NTC 2018, 11.9.5"
decision_rule = "A value on the limit passes."

[[criterion]]
name = "keff within 10 % of cycle 3"
quantity = "keff"
cycles = "2.."
reference = "cycle 3"
limit = 0.10

[[criterion]]
name = "edc at most 45"
quantity = "edc"
cycles = "all"
max = 45.0
)";

QString Cell(const QTableWidget& table, int row, int column) {
  const QTableWidgetItem* item = table.item(row, column);
  // A missing cell gives an empty string, so a wrong table fails the comparison instead of
  // dereferencing null.
  return item != nullptr ? item->text() : QString();
}

TEST(CriteriaView, JudgesTheRunShowsTheVerdictsAndDrawsTheBand) {
  TempDir dir;
  CriteriaView view;
  int verdicts = 0;
  QObject::connect(&view, &CriteriaView::VerdictChanged, [&] { ++verdicts; });
  QString error;
  ASSERT_TRUE(view.UseFile(QString::fromStdString(dir.Write("c.toml", kCriteria)), error))
      << error.toStdString();
  EXPECT_FALSE(view.RunVerdict());  // no run yet
  const RunOutcome outcome = ScaledOutcome();
  view.ShowOutcome(&outcome);
  // UseFile and ShowOutcome have emitted VerdictChanged twice between them.
  EXPECT_EQ(verdicts, 2);
  ASSERT_TRUE(view.RunVerdict());
  // The run fails, since both criteria fail.
  EXPECT_EQ(*view.RunVerdict(), Verdict::Fail);
  EXPECT_EQ(view.VerdictText(), "criteria: fail");
  EXPECT_TRUE(view.VerdictSource().startsWith("Stability over cycles\nNTC 2018, 11.9.5\n"));

  auto* criteria = view.findChild<QTableWidget*>(QStringLiteral("criteriaTable"));
  ASSERT_EQ(criteria->rowCount(), 2);
  EXPECT_EQ(Cell(*criteria, 0, 4), "fail");
  EXPECT_EQ(Cell(*criteria, 1, 4), "fail");  // cycle 5's edc of 50
  EXPECT_EQ(criteria->item(0, 4)->foreground().color(), QColor(200, 0, 0));
  const QString cited = view.findChild<QLabel*>(QStringLiteral("criteriaCited"))->text();
  EXPECT_TRUE(cited.contains("NTC 2018, 11.9.5"));
  EXPECT_TRUE(cited.contains("A value on the limit passes."));

  // the first criterion's cycles: 2 to 5 against cycle 3
  auto* cycles = view.findChild<QTableWidget*>(QStringLiteral("criterionCycles"));
  // Cycles "2.." of five gives four rows. Row 2 is cycle 4, with keff 2 × 1.0999 = 2.1998, which
  // is 9.99 % off and so passes.
  ASSERT_EQ(cycles->rowCount(), 4);
  const QStringList verdictColumn = {Cell(*cycles, 0, 4), Cell(*cycles, 1, 4), Cell(*cycles, 2, 4),
                                     Cell(*cycles, 3, 4)};
  EXPECT_EQ(verdictColumn, QStringList({"pass", "pass", "pass", "fail"}));
  EXPECT_EQ(Cell(*cycles, 2, 1), "2.1998");
  EXPECT_EQ(Cell(*cycles, 2, 3), "9.99 %");
  // the chart: the limits 10 % either side of the reference, the failed
  // cycle over the values in red
  const auto& curves = view.findChild<PlotWidget*>(QStringLiteral("criterionChart"))->Curves();
  ASSERT_EQ(curves.size(), 5u);
  // The lower limit 2.0 × 0.9 = 1.8, the upper 2.0 × 1.1 = 2.2, then the reference 2.0; curve 4
  // holds only cycle 5, the failed one.
  EXPECT_DOUBLE_EQ(curves[0].Y.front(), 1.8);
  EXPECT_DOUBLE_EQ(curves[1].Y.front(), 2.2);
  EXPECT_DOUBLE_EQ(curves[2].Y.front(), 2.0);
  EXPECT_EQ(curves[4].X, std::vector<double>({5.0}));

  // the second: bounds on the value itself
  criteria->selectRow(1);
  // Selecting the second row refills the cycles table: "all" gives five rows, and cycle 5's edc of
  // 50 is over 45.
  ASSERT_EQ(cycles->rowCount(), 5);
  EXPECT_EQ(Cell(*cycles, 4, 4), "fail");
  const auto& bounds = view.findChild<PlotWidget*>(QStringLiteral("criterionChart"))->Curves();
  // A NaN curve stands for the lower bound this criterion does not have.
  EXPECT_TRUE(std::isnan(bounds[0].Y.front()));  // no lower bound
  EXPECT_DOUBLE_EQ(bounds[1].Y.front(), 45.0);
}

TEST(CriteriaView, AFileThatCannotBeUsedSaysWhereAndKeepsTheCriteriaInUse) {
  TempDir dir;
  CriteriaView view;
  const QString good = QString::fromStdString(dir.Write("good.toml", kCriteria));
  QString error;
  ASSERT_TRUE(view.UseFile(good, error));
  const RunOutcome outcome = ScaledOutcome();
  view.ShowOutcome(&outcome);
  const QString bad = QString::fromStdString(
      dir.Write("bad.toml", "[[criterion]]\nname = \"x\"\nquantity = \"kef\"\nlimit = 0.1\n"));
  // The error must name the file and the offending quantity, while the file path and the verdict
  // stay those of good.toml.
  EXPECT_FALSE(view.UseFile(bad, error));
  EXPECT_TRUE(error.contains("bad.toml")) << error.toStdString();
  EXPECT_TRUE(error.contains("kef")) << error.toStdString();
  EXPECT_EQ(view.FilePath(), good);
  EXPECT_EQ(*view.RunVerdict(), Verdict::Fail);
  // no criteria: no verdict, and the status bar's text is empty
  ASSERT_TRUE(view.UseFile(QString(), error));
  EXPECT_FALSE(view.RunVerdict());
  EXPECT_TRUE(view.VerdictText().isEmpty());
  EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("clearCriteria"))->isEnabled());
}

}  // namespace
}  // namespace hystrel::ui
