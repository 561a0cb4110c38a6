/*
 * Checks that the charts a run draws in the main window are written out as PNG and SVG files that
 * match what the window shows, and that a failed write leaves an existing file as it was. The
 * fixture shows a MainWindow, copies the cycles fixture into a temporary folder and runs it
 * through the window, so each test starts with recorded charts. ExportRunCharts and
 * RunChartPictures read those recorded charts together with the data path and the units. SvgTexts
 * and FilesIn turn the written files into string lists the tests can compare. The last test
 * instead builds a CyclesWindow from a batch run and writes its plots through PlanPictureFiles and
 * WritePictureFiles.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <csignal>
#include <filesystem>

#include "ModalAction.h"
#include "UiDriving.h"
#include "WindowDriver.h"
#include "charts/qt/ChartSizes.h"
#include "charts/qt/RunChartFiles.h"
#include "cli/BatchView.h"
#include "support/TempDir.h"
#include "ui/ChartWidget.h"
#include "ui/CyclesWindow.h"
#include "ui/MainWindow.h"
#include "ui/PlotWidget.h"

namespace hystrel::ui {
namespace {

using namespace hystrel::testing;

// Time, load and displacement units, in that order, as the expected axis titles ("Time (s)", "Load
// (kN)", "Displacement (mm)") show.
const UnitLabels kUnits{"s", "kN", "mm"};

// Every text of an SVG file, which must be well-formed XML.
QStringList SvgTexts(const QString& path, QString& error) {
  QFile file(path);
  // If the file cannot be opened, error is set and an empty list is returned, so callers check
  // both error and texts.
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot open");
    return {};
  }
  QXmlStreamReader xml(&file);
  QStringList texts;
  while (!xml.atEnd()) {
    xml.readNext();
    // Only non-whitespace character data is kept, trimmed, so a test can look for a whole label
    // with an exact match.
    if (xml.isCharacters() && !xml.isWhitespace()) texts << xml.text().toString().trimmed();
  }
  // A parse error makes atEnd true and ends the loop; its message goes to error, and the texts
  // read up to that point are still returned.
  if (xml.hasError()) error = xml.errorString();
  return texts;
}

QStringList FilesIn(const std::filesystem::path& folder) {
  QStringList names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names << QString::fromStdString(entry.path().filename().string());
  }
  // Sorted, because directory iteration order is unspecified and the tests compare against a fixed
  // list.
  names.sort();
  return names;
}

// A window after a run on a copy of the fixture (four cycles).
class ChartExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    // The data is copied into the temporary folder before the run, so the files the window and the
    // export write beside it land there too.
    data = dir.Write("cycles.csv", ReadFile(HYSTREL_UI_FIXTURES "/cycles.csv"));
    RunThroughWindow(window, QString::fromStdString(data), 1);
  }
  ChartWidget* Chart(const char* name) const {
    return window.findChild<ChartWidget*>(QString::fromLatin1(name));
  }
  const RecordedRun& Recorded() const { return window.RecordedCharts().get(); }
  // A fresh folder under the test's own.
  QString Folder(const std::string& name) const {
    // create_directory returns false and does nothing when the folder already exists, so a
    // repeated name gives back the same folder.
    std::filesystem::create_directory(dir.Path() / name);
    return QString::fromStdString((dir.Path() / name).string());
  }

  // Members are destroyed in reverse order: the window first, then the temporary folder, and the
  // guard, which restores the working directory, last.
  CurrentDirectoryGuard guard;
  TempDir dir;
  std::string data;
  MainWindow window;
};

TEST_F(ChartExportTest, TheWindowsChartsHaveTheSizesTheBatchToolDrawsAt) {
  // The window's charts must be drawn at the batch tool's sizes, so that an export from either one
  // has the same pixels.
  EXPECT_EQ(Chart("Picture1")->Image().size(), kLoadDispChartSize);
  EXPECT_EQ(Chart("Picture2")->Image().size(), kHistoryChartSize);
  EXPECT_EQ(Chart("Picture3")->Image().size(), kHistoryChartSize);
}

TEST_F(ChartExportTest, PngAtEachScaleAndAt1xTheChartAsOnScreen) {
  // The pictures give the expected size and plot area of each chart; index 0, 1 and 2 match the
  // three file names below.
  const RunChartPictures pictures(Recorded(), data, kUnits);
  for (const int scale : kPictureScales) {
    SCOPED_TRACE(scale);
    const QString folder = Folder(std::to_string(scale) + "x");
    // The fields are PNG on, SVG off, the scale, the folder and no overwriting; each scale gets
    // its own folder, so no file already exists.
    const PictureExport options{true, false, scale, folder, false, {}};
    // ExportRunCharts returns an empty value on success, so a failure stops this scale at once.
    ASSERT_FALSE(ExportRunCharts(Recorded(), data, kUnits, options));
    const char* names[] = {"cycles-load-disp.png", "cycles-load.png", "cycles-disp.png"};
    for (std::size_t k = 0; k < 3; ++k) {
      const QImage image(QDir(folder).filePath(QString::fromLatin1(names[k])));
      ASSERT_EQ(image.size(), pictures.Picture(k).Size() * scale) << names[k];
      // Pixel equality with the window is only checked at 1x; the other scales check only the
      // size.
      if (scale != 1) continue;
      // the plot area is the window's chart, pixel for pixel
      const QImage shown = Recorded()[k].Image.convertToFormat(QImage::Format_RGB32);
      const QImage plot =
          image.copy(pictures.Picture(k).PlotArea()).convertToFormat(QImage::Format_RGB32);
      // Both images are converted to RGB32 first, so a difference in image format alone does not
      // fail the comparison.
      EXPECT_EQ(plot, shown) << names[k];
      // and the labels lie around it, not on it
      EXPECT_GT(image.width(), shown.width() + 30);
      EXPECT_GT(image.height(), shown.height() + 30);
    }
  }
}

// Each SVG must parse as XML and contain its title (file name, dash, chart name), both axis titles
// with their units, and every tick label exactly as TickLabel formats the picture's ticks.
// QSvgRenderer must also accept the file.
TEST_F(ChartExportTest, SvgIsWellFormedWithTitlesUnitsTickLabelsAndTheFileName) {
  const QString folder = Folder("svg");
  ASSERT_FALSE(ExportRunCharts(Recorded(), data, kUnits, {false, true, 1, folder, false, {}}));
  const RunChartPictures pictures(Recorded(), data, kUnits);
  const struct {
    const char* file;
    std::size_t chart;
    QStringList titles;
  } cases[] = {
      {"cycles-load-disp.svg",
       0,
       {"cycles.csv \u2014 Load against displacement", "Displacement (mm)", "Load (kN)"}},
      {"cycles-load.svg", 1, {"cycles.csv \u2014 Load against time", "Time (s)", "Load (kN)"}},
      {"cycles-disp.svg",
       2,
       {"cycles.csv \u2014 Displacement against time", "Time (s)", "Displacement (mm)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = QDir(folder).filePath(QString::fromLatin1(c.file));
    QString error;
    const QStringList texts = SvgTexts(path, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (const QString& title : c.titles) EXPECT_TRUE(texts.contains(title)) << title.toStdString();
    const ChartPicture& picture = pictures.Picture(c.chart);
    // At least two ticks on each axis, so the label check below cannot pass on an empty list.
    ASSERT_GE(picture.XTicks().Values.size(), 2u);
    ASSERT_GE(picture.YTicks().Values.size(), 2u);
    for (const AxisTicks* ticks : {&picture.XTicks(), &picture.YTicks()}) {
      for (const double value : ticks->Values) {
        const QString label = QString::fromStdString(TickLabel(value, ticks->Step));
        EXPECT_TRUE(texts.contains(label)) << label.toStdString();
      }
    }
    EXPECT_TRUE(QSvgRenderer(path).isValid());
  }
}

// An existing file at the first output path must survive a failed export byte for byte in two
// cases: overwriting is off, or overwriting is on but the process's file-size limit is 100 bytes,
// so the write fails with "File too large".
TEST_F(ChartExportTest, AFailedExportLeavesTheFileThereAsItWas) {
  const QString folder = Folder("failing");
  const std::string existing = (dir.Path() / "failing" / "cycles-load-disp.png").string();
  TempDir::WriteAt(existing, "an earlier picture");
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // When a write goes past RLIMIT_FSIZE the process gets SIGXFSZ, whose default action ends it;
  // ignoring the signal makes the write fail with an error instead.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  const struct {
    const char* what;
    bool overwrite;
    rlim_t sizeLimit;
    const char* reason;
  } cases[] = {
      {"not to be replaced", false, RLIM_INFINITY, "there already"},
      {"the disk takes no more", true, 100, "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    struct rlimit limit = saved;
    limit.rlim_cur = c.sizeLimit;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const auto failure =
        ExportRunCharts(Recorded(), data, {}, {true, true, 1, folder, c.overwrite, {}});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ASSERT_TRUE(failure);
    // The load-disp PNG is the file that exists, and each case must fail on that path.
    EXPECT_EQ(failure->Path.toStdString(), existing);
    EXPECT_TRUE(failure->Reason.contains(QString::fromLatin1(c.reason)))
        << failure->Reason.toStdString();
    EXPECT_EQ(ReadFile(existing), "an earlier picture");
    // no temporary file is left beside it
    EXPECT_EQ(FilesIn(dir.Path() / "failing"), QStringList{"cycles-load-disp.png"});
  }
  std::signal(SIGXFSZ, previousHandler);
}

// Drives the File menu. The first export writes PNG and SVG beside the data file. A second export,
// with a file already there, must ask first: No keeps the earlier content and Yes replaces it.
// Opening a file again disables the action until a run draws charts.
TEST_F(ChartExportTest, FileMenuExportsThroughTheDialogAndAsksBeforeReplacing) {
  auto* action = window.findChild<QAction*>(QStringLiteral("exportCharts"));
  ASSERT_NE(action, nullptr);
  // The first menu of the menu bar is taken to be the File menu.
  auto* file = window.findChild<QMenuBar*>(QStringLiteral("menuBar"))->actions()[0]->menu();
  // Emitting aboutToShow runs the code that updates the action's enabled state, without opening
  // the menu.
  emit file->aboutToShow();
  EXPECT_TRUE(action->isEnabled());

  // PNG and SVG into the data file's folder, which the dialog proposes
  ModalAction both("ChartExportDialog", [](QWidget& dialog) {
    dialog.findChild<QCheckBox*>(QStringLiteral("svg"))->setChecked(true);
    dialog.findChild<QPushButton*>(QStringLiteral("export"))->click();
  });
  action->trigger();
  ASSERT_TRUE(both.Seen());
  const QStringList written = {"cycles-disp.png",      "cycles-disp.svg", "cycles-load-disp.png",
                               "cycles-load-disp.svg", "cycles-load.png", "cycles-load.svg",
                               "cycles.csv",           "cycles.pda"};
  // Six chart files sit beside the data file and the run's cycles.pda.
  EXPECT_EQ(FilesIn(dir.Path()), written);

  // again: the files are there, and are replaced only when the user says so
  const std::string png = dir.File("cycles-load.png");
  // Only cycles-load.png is replaced by text, and its content tells whether the export wrote over
  // it.
  TempDir::WriteAt(png, "an earlier picture");
  for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    ModalAction dialogAction("ChartExportDialog", [](QWidget& dialog) {
      dialog.findChild<QPushButton*>(QStringLiteral("export"))->click();
      if (dialog.isVisible()) dialog.close();  // the user said no: nothing was written
    });
    ModalAction question("QMessageBox", [answer](QWidget& box) {
      static_cast<QMessageBox&>(box).button(answer)->click();
    });
    action->trigger();
    ASSERT_TRUE(question.Seen());
    // The earlier text is still there exactly when the answer was No.
    EXPECT_EQ(ReadFile(png) == "an earlier picture", answer == QMessageBox::No);
  }
  // After Yes, the file is a readable image again.
  EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());

  // a new file chosen: no charts until a run draws them
  window.OpenFile(QString::fromStdString(data));
  emit file->aboutToShow();
  EXPECT_FALSE(action->isEnabled());
}

// Runs the fixture through a batch AnalysisRun, shows the outcome in a CyclesWindow and writes
// each of its three plots as PNG and SVG at scale 2, under the stems loops, keq and edc. Each PNG
// must be twice its widget's size, and each SVG must carry the axis titles built from kUnits.
TEST(CyclesWindowCharts, CarryTheUnitsAndExportAtTheirScreenSize) {
  TempDir dir;
  AnalysisSettings settings;
  settings.SkipLines = 1;
  settings.InputPath = dir.Write("cycles.csv", ReadFile(HYSTREL_UI_FIXTURES "/cycles.csv"));
  BatchView view;
  const RunOutcome outcome = AnalysisRun(settings, view).Run();
  ASSERT_TRUE(outcome.Completed);
  CyclesWindow cycles;
  cycles.ShowOutcome(outcome, kUnits);
  cycles.show();
  const struct {
    const char* chart;
    const char* stem;
    QStringList titles;
  } cases[] = {
      {"loopChart", "loops", {"Displacement (mm)", "Load (kN)"}},
      {"keqTrend", "keq", {"Cycle", "keq (kN/mm)"}},
      {"edcTrend", "edc", {"Cycle", "edc (kN\u00b7mm)"}},
  };
  // pictures owns the copies and named points into them; unique_ptr keeps those addresses stable
  // as the vector grows, and pictures must outlive the write.
  std::vector<std::unique_ptr<PlotPicture>> pictures;
  std::vector<NamedPicture> named;
  for (const auto& c : cases) {
    const auto* plot = cycles.findChild<PlotWidget*>(QString::fromLatin1(c.chart));
    ASSERT_NE(plot, nullptr);
    pictures.push_back(std::make_unique<PlotPicture>(plot->Picture()));
    named.push_back({pictures.back().get(), QString::fromLatin1(c.stem)});
  }
  const PictureExport options{true,  true, 2, QString::fromStdString(dir.Path().string()),
                              false, {}};
  // Both calls use the same options, so the files planned are the ones written.
  ASSERT_FALSE(WritePictureFiles(PlanPictureFiles(named, options), options));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].chart);
    const QString stem = QString::fromStdString(dir.File(cases[k].stem));
    EXPECT_EQ(QImage(stem + QStringLiteral(".png")).size(),
              2 * cycles.findChild<PlotWidget*>(QString::fromLatin1(cases[k].chart))->size());
    QString error;
    const QStringList texts = SvgTexts(stem + QStringLiteral(".svg"), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    for (const QString& title : cases[k].titles) {
      EXPECT_TRUE(texts.contains(title)) << title.toStdString();
    }
  }
}

}  // namespace
}  // namespace hystrel::ui
