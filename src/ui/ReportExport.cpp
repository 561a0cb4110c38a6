#include "ui/ReportExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <ctime>

#include "charts/ChartNames.h"
#include "files/FileIdentity.h"
#include "files/FileReplacement.h"
#include "files/RuntimeError.h"
#include "report/ReportPdf.h"
#include "signoff/ReportInfo.h"
#include "ui/MessageBox.h"
#include "ui/ReportDialog.h"

namespace hystrel::ui {
namespace {

QString Native(const QString& path) {
  return QDir::toNativeSeparators(path);
}

std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Writes the report once the dialog has been accepted; false, after saying
// why, when it could not be written.
bool WriteReport(QWidget* parent, const ReportedRun& run, const ReportDialog& dialog) {
  const QString title = QString::fromLatin1(kProgramTitle);
  const std::string& dataPath = run.Outcome->InputPath;
  std::vector<KeptFile> kept;
  if (auto data = KeptFileAt(dataPath)) kept.push_back(std::move(*data));
  const ReportInfo info = dialog.Info();
  if (!dialog.InfoPath().isEmpty()) {
    try {
      ReplaceFileContent(Local(dialog.InfoPath()), ReportInfoToml(info), kept);
    } catch (const RuntimeError& error) {
      ShowExclamation(parent,
                      QStringLiteral("The information file %1 could not be written, so the report "
                                     "was not written either.")
                          .arg(Native(dialog.InfoPath())),
                      title, QStringLiteral("Error %1: %2").arg(error.Number()).arg(error.what()));
      return false;
    }
  }
  const QString reportPath = dialog.ReportPath();
  if (QFileInfo::exists(reportPath) &&
      QMessageBox::question(
          parent, title,
          QStringLiteral("%1 is there already. Replace it?").arg(Native(reportPath))) !=
          QMessageBox::Yes) {
    return false;
  }
  DeviceReportRequest request;
  request.Outcome = run.Outcome;
  request.Drawing = run.Drawing.get();
  request.PaperSize = dialog.PaperSize();
  request.Source.Settings = run.Settings;
  request.Source.Info = &info;
  request.Source.Program = "hystrel";
  request.Source.Criteria = run.Criteria;
  request.Source.Judged = run.Judged;
  request.Source.Today = LocalDate(std::time(nullptr));
  QApplication::setOverrideCursor(Qt::BusyCursor);
  std::string failure;
  try {
    if (!run.DataState)
      throw FileChanged("The data file could not be examined when the run began.");
    request.Source.Data = DigestOf(dataPath, *run.DataState);
    failure = WriteReportFile(Local(reportPath),
                              DeviceReportPdf(MakeDeviceReport(request), request.PaperSize), kept);
  } catch (const FileChanged& changed) {
    failure = std::string(changed.what()) + " Start the run again, then export its report.";
  } catch (const RuntimeError& error) {
    failure = "The data file's digest could not be taken (error " + std::to_string(error.Number()) +
              "): " + error.what();
  } catch (const std::bad_alloc&) {
    failure = "There is not enough memory to make the report.";
  }
  QApplication::restoreOverrideCursor();
  if (failure.empty()) return true;
  ShowExclamation(parent,
                  QStringLiteral("The report %1 could not be written; the file is as it was.")
                      .arg(Native(reportPath)),
                  title, QString::fromStdString(failure));
  return false;
}

}  // namespace

void ExportRunReport(QWidget* parent, const ReportedRun& run, QString& infoPath) {
  if (run.Outcome == nullptr || !run.Outcome->Completed || !run.Drawing ||
      run.Settings == nullptr) {
    ShowInformation(parent,
                    QStringLiteral("There is no report to write yet: a report is made of a run "
                                   "that has finished. Start a run first."),
                    QString::fromLatin1(kProgramTitle));
    return;
  }
  const QFileInfo data(QString::fromStdString(run.Outcome->InputPath));
  const QDir folder = data.absoluteDir();
  const QString reportPath =
      folder.filePath(QString::fromStdString(ChartFileStem(run.Outcome->InputPath)) + ".pdf");
  const QString proposedInfo =
      infoPath.isEmpty() ? folder.filePath(QString::fromLatin1(kReportInfoName)) : infoPath;
  ReportDialog dialog(parent, reportPath, proposedInfo);
  if (QFileInfo::exists(proposedInfo)) {
    QString error;
    if (!dialog.LoadInfo(proposedInfo, error)) {
      ShowExclamation(parent,
                      QStringLiteral("%1 is not a report information file; the fields start "
                                     "empty.")
                          .arg(Native(proposedInfo)),
                      QString::fromLatin1(kProgramTitle), error);
    }
  }
  // asked again after a failure, with what was typed
  while (dialog.exec() == QDialog::Accepted) {
    if (!dialog.InfoPath().isEmpty()) infoPath = dialog.InfoPath();
    if (WriteReport(parent, run, dialog)) return;
  }
}

}  // namespace hystrel::ui
