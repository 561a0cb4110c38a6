#pragma once

#include <QString>
#include <functional>
#include <future>
#include <optional>
#include <vector>

#include "charts/qt/PictureFiles.h"
#include "charts/qt/RunChartFiles.h"
#include "common/AnalysisSettings.h"

class QWidget;

namespace hystrel {
class PlotWidget;
}

namespace hystrel::ui {

// Asks in the export dialog how to write the pictures, writes them and
// tells of a failure in a message box that names the file and the system's
// reason. Returns whether every file was written; the data file the
// pictures show is never written over.
bool ExportWithDialog(QWidget* parent, const QString& heading,
                      const std::vector<NamedPicture>& pictures, const QString& folder,
                      const std::string& dataFile);

// Exports plots of the Cycles window as they are on screen, each named
// `stem` (the data file's stem and the chart's name).
struct NamedPlot {
  const PlotWidget* Plot = nullptr;
  QString Stem;
  std::string DataFile;  // the data file the plot shows
};
bool ExportPlots(QWidget* parent, const std::vector<NamedPlot>& plots, const QString& folder);

// Gives a plot the context menu item "Export chart...", which exports it
// with the stem and folder that `named` and `folder` give at that moment (nothing when
// there is nothing to export).
void AddExportMenu(PlotWidget* plot, std::function<std::optional<NamedPlot>()> named,
                   std::function<QString()> folder);

// File > Export charts: the three charts that the window's last run drew,
// titled with its data file and units, into the data file's folder unless
// the user chooses another.
// `charts` are the run's charts recorded for export (nothing before a run
// has drawn any), waited for here.
void ExportRunCharts(QWidget* parent, const std::shared_future<RecordedRun>& charts,
                     const AnalysisSettings& run);

}  // namespace hystrel::ui
