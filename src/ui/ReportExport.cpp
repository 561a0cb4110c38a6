/*
 * Runs File > Export report for a finished run. ExportRunReport proposes a report path beside the
 * data file and an information file, shows ReportDialog, and calls WriteReport on each acceptance
 * until one succeeds or the dialog is cancelled. WriteReport checks and saves the information file
 * first. It then asks before replacing an existing report, builds the request from the run and
 * writes the PDF. Each failure is shown and returns false, which brings the dialog back with what
 * was typed.
 */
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

// Gives the path in the local 8-bit file-name encoding, for the std::string file functions.
std::string Local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// Writes the report once the dialog has been accepted; false, after saying
// why, when it could not be written.
bool WriteReport(QWidget* parent, const ReportedRun& run, const ReportDialog& dialog) {
  const QString title = QString::fromLatin1(kProgramTitle);
  const std::string& dataPath = run.Outcome->InputPath;
  // neither the information nor the report is ever written over the data
  // or the criteria file
  std::vector<KeptFile> kept;
  // The data file and the criteria file, when there is one, become kept files that are passed to
  // each write below; an empty path, or one KeptFileAt gives nothing for, is left out.
  for (const std::string& path :
       {dataPath, run.Criteria != nullptr ? run.Criteria->Path : std::string()}) {
    if (auto file = path.empty() ? std::nullopt : KeptFileAt(path))
      kept.push_back(std::move(*file));
  }
  const ReportInfo info = dialog.Info();
  const QString reportPath = dialog.ReportPath();
  if (!dialog.InfoPath().isEmpty()) {
    const auto infoFile = IdentityOf(Local(dialog.InfoPath()));
    // The two are compared through IdentityOf, and only when the information file's identity could
    // be taken.
    if (infoFile && infoFile == IdentityOf(Local(reportPath))) {
      ShowExclamation(parent,
                      QStringLiteral("The information file and the report are both %1. Give "
                                     "them names of their own.")
                          .arg(Native(reportPath)),
                      title);
      return false;
    }
    // only an information file is replaced by one
    if (QFileInfo::exists(dialog.InfoPath())) {
      try {
        // Reading here is only a test and its result is dropped; a failure stops before any file
        // is touched.
        ReadReportInfo(Local(dialog.InfoPath()));
      } catch (const ReportInfoError& refusal) {
        ShowExclamation(parent,
                        QStringLiteral("%1 is not a report information file, so it was left as "
                                       "it is and the report was not written. Name another "
                                       "information file, or leave its box empty to save none.")
                            .arg(Native(dialog.InfoPath())),
                        title, QString::fromStdString(refusal.what()));
        return false;
      }
    }
    try {
      // This step comes before the report is even asked about; with an empty information box it is
      // skipped and nothing is saved.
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
  // Any answer but Yes returns false, which shows the dialog again rather than closing it.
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
  // Points at the local info, which lives until this function returns, after the report is
  // written.
  request.Source.Info = &info;
  request.Source.Program = "hystrel";
  request.Source.Criteria = run.Criteria;
  request.Source.Judged = run.Judged;
  request.Source.Today = LocalDate(std::time(nullptr));
  // The busy cursor is restored after the try, so each caught failure also reaches the restore.
  QApplication::setOverrideCursor(Qt::BusyCursor);
  std::string failure;
  try {
    // A run whose data-file state was not recorded cannot be digested, so it takes the same path
    // as a changed file.
    if (!run.DataState)
      throw FileChanged("The data file could not be examined when the run began.");
    request.Source.Data = DigestOf(dataPath, *run.DataState);
    // An empty string from WriteReportFile means success; otherwise it is the reason, shown below
    // like the caught errors.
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
  // Only a completed run with a drawing and settings can be reported.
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
  // The report is named from the data file's chart stem plus .pdf, in the data file's folder.
  const QString reportPath =
      folder.filePath(QString::fromStdString(ChartFileStem(run.Outcome->InputPath)) + ".pdf");
  const QString proposedInfo =
      infoPath.isEmpty() ? folder.filePath(QString::fromLatin1(kReportInfoName)) : infoPath;
  // a file of that name that is no information file (a template of the
  // lab's with a typo, say) is not proposed, so that it is not written over
  std::optional<ReportInfo> loaded;
  QString startInfo = proposedInfo;
  if (QFileInfo::exists(proposedInfo)) {
    try {
      loaded = ReadReportInfo(Local(proposedInfo));
    } catch (const ReportInfoError& refusal) {
      // An unreadable file empties the path box, so it is not written over unless the user names
      // it again.
      startInfo.clear();
      ShowExclamation(parent,
                      QStringLiteral("%1 is not a report information file, so the fields start "
                                     "empty and the file is left as it is.")
                          .arg(Native(proposedInfo)),
                      QString::fromLatin1(kProgramTitle), QString::fromStdString(refusal.what()));
    }
  }
  ReportDialog dialog(parent, reportPath, startInfo);
  if (loaded) dialog.SetInfo(*loaded);
  // asked again after a failure, with what was typed
  while (dialog.exec() == QDialog::Accepted) {
    if (WriteReport(parent, run, dialog)) {
      // (one that was refused is not proposed again)
      if (!dialog.InfoPath().isEmpty()) infoPath = dialog.InfoPath();
      return;
    }
  }
}

}  // namespace hystrel::ui
