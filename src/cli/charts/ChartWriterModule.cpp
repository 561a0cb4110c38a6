// The batch tool's chart writer: drawn with Qt on the offscreen platform,
// loaded by hystrel-cli only when --charts asks for charts.
#include <QGuiApplication>
#include <cstdio>
#include <mutex>

#include "QtDrawing.h"
#include "RunChartWriter.h"
#include "charts/qt/RecordedRun.h"
#include "charts/qt/RunChartFiles.h"

namespace hystrel {

std::mutex& QtDrawingLock() {
  static std::mutex lock;
  return lock;
}

namespace {

class ChartWriter final : public RunChartWriter {
 public:
  std::string Write(const RunDrawing& drawing, const std::string& folder,
                    const std::string& dataPath, const UnitLabels& units,
                    const std::vector<KeptFile>& kept) override {
    // drawn and recorded by each job on its own, before the lock
    const RecordedRun charts = DrawAndRecordRun(drawing);
    const std::lock_guard lock(QtDrawingLock());
    PictureExport options;
    options.Png = true;
    options.Svg = true;
    options.Scale = 1;
    options.Folder = QString::fromStdString(folder);
    options.Overwrite = true;  // as the result file is
    options.Kept = kept;
    const auto failure = ExportRunCharts(charts, dataPath, units, options);
    if (!failure) return {};
    return failure->Path.toStdString() + ": " + failure->Reason.toStdString();
  }
};

}  // namespace
}  // namespace hystrel

extern "C" {

__attribute__((visibility("default"))) void* hystrel_start_charts() {
  // the tool's stderr is for its own reports: Qt's notes about the session
  // (no runtime folder, say) stay out of it, its failures do not
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
      std::fprintf(stderr, "hystrel-cli: %s\n", qPrintable(message));
    }
  });
  // no display is needed or wanted, whatever the environment names
  static int argc = 3;
  static char name[] = "hystrel-cli";
  static char platform[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, platform, offscreen, nullptr};
  return new QGuiApplication(argc, argv);
}

__attribute__((visibility("default"))) void hystrel_finish_charts(void* started) {
  delete static_cast<QGuiApplication*>(started);
}

__attribute__((visibility("default"))) hystrel::RunChartWriter* hystrel_new_chart_writer() {
  return new hystrel::ChartWriter;
}

}  // extern "C"
