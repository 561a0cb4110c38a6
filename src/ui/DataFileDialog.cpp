#include "ui/DataFileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "ui/OpenSaveDialog.h"

namespace hystrel::ui {

QString ChooseDataFile(QWidget* parent, const QString& folder) {
  QFileDialog dialog(parent, QString::fromLatin1(kDataFileOpenCaption), folder);
  dialog.setObjectName(QStringLiteral("dataFileDialog"));
  // Qt's own widgets rather than the desktop's dialog: on Linux that one
  // may be another program's window (a portal), which the window cannot
  // place and the tests cannot reach; Qt's is the same on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(
      {QString::fromLatin1(kCsvFilesFilter), QString::fromLatin1(kAllFilesFilter)});
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : QFileInfo(chosen.front()).absoluteFilePath();
}

QString DataFileDialogFolder(const QString& lastDataFolder) {
  if (!lastDataFolder.isEmpty() && QFileInfo(lastDataFolder).isDir()) return lastDataFolder;
  return QDir::currentPath();
}

}  // namespace hystrel::ui
