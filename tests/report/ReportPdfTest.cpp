/*
 * Checks that a laid-out report paints into PDF bytes whose page sizes follow each page's
 * orientation. It also checks that a file written with WriteReportFile is recognised as this
 * program's report output, while a PDF from another creator is not. Finally it checks that a chart
 * of ten thousand measured loops keeps the whole PDF under 300000 bytes.
 */
#include "report/ReportPdf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <cmath>

#include "analysis/OurOutputs.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

// A small report of one landscape page among portrait ones.
TestReport SmallReport() {
  TestReport report;
  report.Title = "Test report";
  report.Number = "R-7";
  report.IssueDate = "2026-12-15";
  ReportTable table;
  table.Headings = {"cycle", "keq"};
  table.Rows = {{"1", "6.959442"}, {"2", "7.077943"}};
  report.Sections.push_back({"Results", false, false, {ReportText{"Text."}}});
  report.Sections.push_back({"Cycle table", true, true, {table}});
  report.Sections.push_back({"Levels", true, false, {ReportText{"More text."}}});
  report.Signatures = {{"Authorised by", ""}};
  return report;
}

TEST(PaintReport, WritesEveryPageInItsOrientationAndMarksTheFileAsOurs) {
  const ReportFonts fonts;
  const TestReport report = SmallReport();
  const auto pages = LayOutReport(report, Paper::A4, fonts, ReportPictures());
  // Three sections give three pages here. The size check below relies on that count, so the test
  // stops if layout splits or merges pages.
  ASSERT_EQ(pages.size(), 3u);
  const QByteArray pdf = PaintReport(report, pages, Paper::A4, fonts, ReportPictures());
  // Latin-1 maps each byte to one character, so the binary streams in the PDF cannot break the
  // text that the expression scans.
  const QString text = QString::fromLatin1(pdf);
  // each page object with its size: A4 upright, across, upright
  const QRegularExpression boxes(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
  QStringList sizes;
  for (auto match = boxes.globalMatch(text); match.hasNext();) {
    const auto box = match.next();
    // A4 is about 595.28 by 841.89 points, so rounding gives 595x842 upright and 842x595 across.
    sizes << QStringLiteral("%1x%2")
                 .arg(qRound(box.captured(1).toDouble()))
                 .arg(qRound(box.captured(2).toDouble()));
  }
  EXPECT_EQ(sizes, (QStringList{"595x842", "842x595", "595x842"}));

  testing::TempDir dir;
  const std::string ours = dir.File("run1.pdf");
  // An empty string back means the file was written.
  ASSERT_EQ(WriteReportFile(ours, pdf, {}), "");
  EXPECT_TRUE(IsOurOutput(OutputKind::Report, ours));
  // a PDF that another program wrote is a data file like any other
  QByteArray other;
  {
    // At the closing brace the painter is destroyed before the writer, which ends painting and
    // completes the PDF in the buffer before it is written to disk.
    QBuffer buffer(&other);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Another program"));
    QPainter painter(&writer);
    // The page text carries the program's own name, yet the file must still count as another
    // program's.
    painter.drawText(QPointF(100, 100), QStringLiteral("Drawn by Hystrel"));
  }
  const std::string theirs = dir.File("other.pdf");
  ASSERT_EQ(WriteReportFile(theirs, other, {}), "");
  EXPECT_FALSE(IsOurOutput(OutputKind::Report, theirs));
  // A report of ours is not taken for a chart: the kind asked about must match as well.
  EXPECT_FALSE(IsOurOutput(OutputKind::Chart, ours));
}

// A record of ten thousand cycles gives ten thousand loops, a quarter of a
// million points in all: drawn loop by loop they would make a chart of
// megabytes.
TEST(ReportCharts, EveryCycleOfALongRecordCostsItsChartLittle) {
  RunOutcome outcome;
  outcome.Cycles.LoopsMeasured = true;
  for (int cycle = 0; cycle < 10000; ++cycle) {
    LoopTrace loop;
    // Each loop has 27 points, k from 0 to 26. Since k % 26 makes the last point repeat the first,
    // each loop closes; 10000 loops give 270000 points.
    for (int k = 0; k <= 26; ++k) {
      const double phase = 6.283185307179586 * (k % 26) / 26.0;
      const double amplitude = 10.0 + (cycle % 97) * 0.01;
      loop.Disp.push_back(amplitude * std::sin(phase));
      // Load leads displacement by 0.3 rad, so each loop encloses area. The amplitude steps
      // through 97 values, so the loops are not all alike.
      loop.Load.push_back(8.0 * amplitude * std::sin(phase + 0.3));
    }
    outcome.Cycles.Loops.push_back(std::move(loop));
  }
  outcome.Cycles.AverageLoop = outcome.Cycles.Loops.front();
  const ReportCharts charts(outcome, RunDrawing{});
  // The loop chart must exist, or the size bound below would measure a report without it.
  ASSERT_NE(charts.Picture(ReportChart::Loops), nullptr);
  TestReport report;
  report.Sections.push_back({"Every cycle", false, false, {ReportChart::Loops}});
  report.Signatures = {{"Authorised by", ""}};
  const QByteArray pdf = ReportPdf(report, Paper::A4, {&charts});
  EXPECT_LT(pdf.size(), 300000) << pdf.size();
}

}  // namespace
}  // namespace hystrel
