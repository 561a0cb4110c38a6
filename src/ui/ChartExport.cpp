/*
 * Connects the window's charts to the export dialog and the picture writer. Each entry point (one
 * plot's context menu, several plots of a page, or the run's three recorded charts) turns its
 * charts into NamedPicture values with a file stem, builds a heading and passes them to
 * ExportWithDialog. ExportWithDialog runs ChartExportDialog, plans the files, writes them and
 * reports a failure. Each NamedPicture holds a pointer to its picture, so every caller keeps the
 * pictures alive until that call returns.
 */
#include "ui/ChartExport.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <memory>

#include "files/FileIdentity.h"
#include "ui/PlotWidget.h"

#include "ui/ChartExportDialog.h"
#include "ui/MessageBox.h"

namespace hystrel::ui {

bool ExportWithDialog(QWidget* parent, const QString& heading,
                      const std::vector<NamedPicture>& pictures, const QString& folder,
                      const std::string& dataFile) {
  QStringList stems;
  for (const NamedPicture& picture : pictures) stems << picture.Stem;
  ChartExportDialog dialog(parent, heading, stems, folder);
  if (dialog.exec() != QDialog::Accepted) return false;
  PictureExport choice = dialog.Choice();
  // When KeptFileAt yields an entry for the data file, it is added to choice.Kept, which goes with
  // the plan to WritePictureFiles; this is how the data file is kept from being written over.
  if (auto kept = KeptFileAt(dataFile)) choice.Kept.push_back(std::move(*kept));
  const auto failure = WritePictureFiles(PlanPictureFiles(pictures, choice), choice);
  if (!failure) return true;
  ShowExclamation(parent,
                  QStringLiteral("The chart %1 could not be written; the file is as it was.")
                      .arg(QDir::toNativeSeparators(failure->Path)),
                  QString::fromLatin1(kProgramTitle), failure->Reason);
  return false;
}

bool ExportPlots(QWidget* parent, const std::vector<NamedPlot>& plots, const QString& folder) {
  // Each picture sits on the heap behind a unique_ptr, so the raw pointers stored in named stay
  // valid while this vector grows and moves its elements.
  std::vector<std::unique_ptr<PlotPicture>> pictures;
  std::vector<NamedPicture> named;
  QStringList titles;
  for (const NamedPlot& plot : plots) {
    pictures.push_back(std::make_unique<PlotPicture>(plot.Plot->Picture()));
    named.push_back({pictures.back().get(), plot.Stem});
    titles << plot.Plot->Title();
  }
  // titles[0] and plots.front() are read, so at least one plot is expected. With several plots the
  // heading gives their count, for example "The 3 charts of this page", and the first plot's data
  // file stands for all of them.
  const QString heading =
      plots.size() == 1
          ? QStringLiteral("The chart \"%1\", as on screen.").arg(titles[0])
          : QStringLiteral("The %1 charts of this page, as on screen.").arg(plots.size());
  return ExportWithDialog(parent, heading, named, folder, plots.front().DataFile);
}

void AddExportMenu(PlotWidget* plot, std::function<std::optional<NamedPlot>()> named,
                   std::function<QString()> folder) {
  auto* action = new QAction(QStringLiteral("Export chart..."), plot);
  action->setObjectName(QStringLiteral("exportChart"));
  plot->addAction(action);
  plot->setContextMenuPolicy(Qt::ActionsContextMenu);
  // named and folder are captured by value and called only when the item is chosen; the dialog's
  // parent is the plot's top-level window.
  QObject::connect(action, &QAction::triggered, plot, [plot, named, folder] {
    if (const auto chosen = named()) ExportPlots(plot->window(), {*chosen}, folder());
  });
}

void ExportRunCharts(QWidget* parent, const std::shared_future<RecordedRun>& charts,
                     const AnalysisSettings& run) {
  if (!charts.valid()) {
    ShowInformation(parent, QStringLiteral("There are no charts to export yet: start a run first."),
                    QString::fromLatin1(kProgramTitle));
    return;
  }
  // the pictures draw from the charts' recordings, which a lack of memory
  // may have left unmade
  std::unique_ptr<const RunChartPictures> made;
  try {
    // charts.get() waits for the recording and rethrows anything stored in it, so a throw from the
    // wait or from the constructor reaches the handler below.
    made = std::make_unique<const RunChartPictures>(charts.get(), run.InputPath, run.Units);
  } catch (const std::exception& failure) {
    ShowExclamation(parent,
                    QStringLiteral("The charts could not be prepared for export, most likely for "
                                   "want of memory. Close other programs, start the run again "
                                   "and export then."),
                    QString::fromLatin1(kProgramTitle), QString::fromLocal8Bit(failure.what()));
    return;
  }
  // made lives until ExportWithDialog returns, since the pictures that Named() lists are drawn
  // from it.
  const RunChartPictures& pictures = *made;
  const QFileInfo data(QString::fromStdString(run.InputPath));
  ExportWithDialog(parent,
                   QStringLiteral("The three charts of %1: load against displacement, load and "
                                  "displacement against time.")
                       .arg(data.fileName()),
                   pictures.Named(), data.absolutePath(), run.InputPath);
}

}  // namespace hystrel::ui
