// Times the test report of a data file, stage by stage: the data file's
// digest, the report's texts, its charts recorded from the run, the layout
// and the painting into the PDF; prints the median of each and the PDF's
// size. The analysis runs once, as hystrel-cli --report runs it.
//   report_bench FILE [SKIP_LINES=1] [RUNS=5]
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "files/FileDigest.h"
#include "report/ReportPdf.h"

namespace {

// Reports nothing and draws nothing, so the timed analysis spends no time showing progress. Charts
// hands out the one do-nothing surface for all three slots, so whatever the run draws into its
// charts is dropped.
class QuietView final : public hystrel::RunView {
 public:
  void SetStatus(const std::string&) override {}
  void ShowPaths(const std::string&, const std::string&) override {}
  void ShowResult(hystrel::ResultIndex, const std::string&) override {}
  void Yield() override {}
  hystrel::ChartSet Charts() override { return {&chart_, &chart_, &chart_}; }

 private:
  // Every drawing call is an empty override; the single member chart_ stands for all three charts.
  struct Nothing final : hystrel::ChartSurface {
    void Clear() override {}
    void SetWindow(double, double, double, double) override {}
    void Point(double, double, hystrel::Colour) override {}
    void LineTo(double, double, hystrel::Colour) override {}
    void Segment(double, double, double, double, hystrel::Colour) override {}
    void Polyline(const double*, const double*, std::size_t, hystrel::Colour) override {}
    void Bars(const double*, const double*, std::size_t, hystrel::Colour) override {}
  } chart_;
};

// Reads the clock itself and returns the time since since, in milliseconds, as a double. Each
// stage below resets start just before it begins, so the figures measure only that stage.
double Milliseconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

// Sorts a copy and takes the element at size / 2. For an even count this is the upper of the two
// middle values: 3, 1, 4, 2 sorts to 1, 2, 3, 4 and gives 3. It needs at least one value, which
// runs >= 1 guarantees.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: report_bench FILE [SKIP_LINES=1] [RUNS=5]\n");
    return 2;
  }
  // Static, because Qt keeps using argc and argv while the application lives. Qt gets only
  // "-platform offscreen", so no display is needed and the bench's own arguments never reach Qt.
  static int qtArgc = 3;
  static char name[] = "report_bench", platform[] = "-platform", offscreen[] = "offscreen";
  static char* qtArgv[] = {name, platform, offscreen, nullptr};
  QGuiApplication application(qtArgc, qtArgv);
  const std::string path = argv[1];
  // atoi gives 0 for a text that is not a number, and max lifts that to 1, so at least one run is
  // made.
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  hystrel::AnalysisSettings settings;
  settings.InputPath = path;
  settings.SkipLines = static_cast<std::int16_t>(argc > 2 ? std::atoi(argv[2]) : 1);
  // The data file's state is taken once, before the analysis; every run's digest is formed from
  // this one state.
  const auto state = hystrel::StateOf(path);
  QuietView view;
  // The analysis is timed once, outside the loop; only the report's stages are repeated.
  const auto analysed = std::chrono::steady_clock::now();
  const hystrel::RunOutcome outcome = hystrel::AnalysisRun(settings, view).Run();
  const double analysis = Milliseconds(analysed);
  // A failed analysis or a state that could not be taken ends the bench with status 1.
  if (!outcome.Completed || !state) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), outcome.Message.c_str());
    return 1;
  }
  const hystrel::ReportInfo info;
  std::vector<double> digest, content, charts, layout, paint, whole;
  std::size_t bytes = 0, pages = 0;
  // Each run repeats every stage from the digest to the PDF. whole is timed from begun, so it also
  // covers the clock reads between the stages.
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    const auto begun = start;
    hystrel::ReportSource source;
    source.Outcome = &outcome;
    source.Settings = &settings;
    source.Info = &info;
    source.Data = hystrel::DigestOf(path, *state);
    source.Program = "report_bench";
    source.Today = hystrel::LocalDate(std::time(nullptr));
    digest.push_back(Milliseconds(start));
    start = std::chrono::steady_clock::now();
    const hystrel::TestReport report = hystrel::MakeTestReport(source);
    content.push_back(Milliseconds(start));
    start = std::chrono::steady_clock::now();
    // Building the fonts is timed as part of the charts stage.
    const hystrel::ReportFonts fonts;
    const hystrel::ReportCharts pictures(outcome, *outcome.Drawing);
    charts.push_back(Milliseconds(start));
    start = std::chrono::steady_clock::now();
    // Layout and painting ask this callback for each chart. It ignores its first argument and
    // returns the picture recorded in pictures, so both stages draw the same recorded charts.
    const hystrel::ReportPictures drawn = [&pictures](std::size_t, hystrel::ReportChart chart) {
      return pictures.Picture(chart);
    };
    const auto laidOut = hystrel::LayOutReport(report, hystrel::Paper::A4, fonts, drawn);
    layout.push_back(Milliseconds(start));
    start = std::chrono::steady_clock::now();
    const QByteArray pdf = hystrel::PaintReport(report, laidOut, hystrel::Paper::A4, fonts, drawn);
    paint.push_back(Milliseconds(start));
    whole.push_back(Milliseconds(begun));
    // Only the last run's size and page count are kept and printed.
    bytes = static_cast<std::size_t>(pdf.size());
    pages = laidOut.size();
  }
  std::printf("%s: %zu samples, %zu cycles; analysis %.0f ms (once)\n", path.c_str(),
              outcome.SampleCount, outcome.CycleCount, analysis);
  std::printf(
      "report, medians of %d: digest %.0f ms, texts %.0f ms, charts %.0f ms, layout %.0f "
      "ms, painting %.0f ms; in all %.0f ms\n",
      runs, Median(digest), Median(content), Median(charts), Median(layout), Median(paint),
      Median(whole));
  // Megabytes here are 10^6 bytes.
  std::printf("PDF: %zu pages, %.2f MB\n", pages, static_cast<double>(bytes) / 1e6);
  return 0;
}
