/*
 * Runs the program's own file dialog, where choosing a drive, folder or pattern moves the other
 * lists along and also moves the process's current directory. The drive list leads the folder
 * list, the folder list leads the file list and the path label, and the file list's changes lead
 * back; a per-process map keeps the last folder seen on each drive. A file is chosen only by
 * double-clicking it, while OK hands the typed text to the file list.
 */
#include "ui/OpenSaveDialog.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <map>

#include "ui/DriveListBox.h"
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"
#include "ui/FormBuilder.h"
#include "ui/MessageBox.h"
#include "ui/OpenSaveLayout.h"
#include "ui/WindowPlacement.h"

namespace hystrel::ui {
namespace {

constexpr QRgb kLightGrey = qRgb(192, 192, 192);

// The folder last visited on each drive in this process, where choosing the
// drive again returns to.
std::map<QString, QString>& FolderOnDrive() {
  // The map is a function-local static, so it lives for the whole process and every dialog opened
  // shares it.
  static std::map<QString, QString> folders;
  return folders;
}

// Falls back in three steps: the remembered folder if it still exists, then the current directory
// if it lies on that drive, then the drive's root itself.
QString CurrentFolderOn(const QString& root) {
  const auto found = FolderOnDrive().find(root);
  if (found != FolderOnDrive().end() && QDir(found->second).exists()) return found->second;
  if (DriveOf(QDir::currentPath()) == root) return QDir::currentPath();
  return root;
}

}  // namespace

OpenSaveDialog::OpenSaveDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOpenSave"));
  setWindowTitle(QStringLiteral("File"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(kLightGrey));
  setPalette(palette);
  setAutoFillBackground(true);

  // Controls are looked up by the names OpenSaveTable gives them; the label with index 2 is the
  // one that shows the current folder.
  const FormControls controls = BuildForm(*this, OpenSaveTable());
  fileName_ = controls.Get<QLineEdit>("txtOpenSave");
  fileList_ = controls.Get<FileListBox>("filOpenSave");
  driveList_ = controls.Get<DriveListBox>("drvOpenSave");
  folderList_ = controls.Get<FolderListBox>("dirOpenSave");
  folderPath_ = controls.Get<QLabel>(ArrayMember("lblOpenSave", 2));
  okButton_ = controls.Get<QPushButton>(ArrayMember("cmdOpenSave", 0));
  cancelButton_ = controls.Get<QPushButton>(ArrayMember("cmdOpenSave", 1));
  fileList_->SetPattern(QStringLiteral("*.csv"));

  setTabOrder(fileList_, folderList_);
  setTabOrder(folderList_, fileName_);
  setTabOrder(fileName_, driveList_);
  setTabOrder(driveList_, okButton_);
  setTabOrder(okButton_, cancelButton_);

  connect(driveList_, &DriveListBox::DriveChosen, this, &OpenSaveDialog::OnDriveChosen);
  connect(folderList_, &FolderListBox::PathChanged, this, &OpenSaveDialog::OnFolderChange);
  connect(fileList_, &FileListBox::PathChanged, this, &OpenSaveDialog::OnFilePathChange);
  connect(fileList_, &FileListBox::PatternChanged, this, &OpenSaveDialog::FollowFileList);
  // A single click only copies the name into the box; a double click chooses the file and closes
  // the dialog.
  connect(fileList_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { fileName_->setText(item->text()); });
  connect(fileList_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { ChooseFile(item->text()); });
  connect(fileName_, &QLineEdit::textChanged, this, &OpenSaveDialog::OnFileNameChange);
  // one handler for the button array, told apart by index
  connect(okButton_, &QPushButton::clicked, this, [this] { OnButtonClick(0); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { OnButtonClick(1); });

  // The load event: centred, the lists at the process's current directory.
  PlaceFixedForm(*this, kOpenSaveWidth, kOpenSaveHeight);
  // All three lists start at the process's current directory, which earlier dialogs may have
  // moved.
  const QString current = QDir::currentPath();
  driveList_->ShowDriveOf(current);
  folderList_->SetPath(current);
  fileList_->SetPath(current);
  folderPath_->setText(QDir::toNativeSeparators(folderList_->Path()));
  fileList_->setFocus();
}

void OpenSaveDialog::PrepareOpenMode() {
  setWindowTitle(QString::fromLatin1(kDataFileOpenCaption));
  fileName_->setText(QStringLiteral("*.csv"));
  // Selects the five characters of "*.csv", so typing replaces the pattern.
  fileName_->setSelection(0, 5);
  fileList_->setFocus();
}

void OpenSaveDialog::OnDriveChosen(const QString& root) {
  // On a drive that is not ready, the drive list is set back to the drive of the folder list,
  // which has not moved.
  if (!IsDriveReady(root)) {
    // the folder list cannot follow: stay where we are
    ShowExclamation(
        this, QStringLiteral("The drive %1 is not ready.").arg(QDir::toNativeSeparators(root)),
        QString::fromLatin1(kProgramTitle));
    driveList_->ShowDriveOf(folderList_->Path());
    return;
  }
  const QString folder = CurrentFolderOn(root);
  folderList_->SetPath(folder);
  QDir::setCurrent(folder);
}

void OpenSaveDialog::OnFolderChange(const QString& path) {
  fileList_->SetPath(path);
  folderPath_->setText(QDir::toNativeSeparators(path));
  QDir::setCurrent(path);
  // Records this folder as the one to return to when its drive is chosen again.
  FolderOnDrive()[DriveOf(path)] = path;
}

void OpenSaveDialog::OnFilePathChange() {
  // Putting the pattern back counts as a change of the box even when it
  // already shows it: moving to another folder enables OK.
  const QString pattern = fileList_->Pattern();
  // QLineEdit::setText emits textChanged only when the text differs, so with the same text the
  // handler is called directly.
  if (fileName_->text() == pattern) {
    OnFileNameChange(pattern);
  } else {
    fileName_->setText(pattern);
  }
  FollowFileList();
}

void OpenSaveDialog::FollowFileList() {
  driveList_->ShowDriveOf(fileList_->Path());
  folderList_->SetPath(fileList_->Path());
}

void OpenSaveDialog::OnFileNameChange(const QString& text) {
  // Any text except "*.prn" enables OK; nothing here disables it again.
  if (text != QLatin1String("*.prn")) okButton_->setEnabled(true);
}

void OpenSaveDialog::OnButtonClick(int index) {
  if (index == 0) {
    OkProcedure();
  } else {
    reject();
  }
}

void OpenSaveDialog::OkProcedure() {
  // OK never chooses a file: it moves the file list to a folder or pattern.
  const QString text = fileName_->text();
  if (fileList_->AssignFileName(text)) return;
  QString error;
  // No value means the check failed and error says why; false shows the no-such-file message; true
  // leaves the dialog as it is.
  const std::optional<bool> exists = MatchingFileExists(fileList_->Path(), text, error);
  if (!exists) {
    ShowExclamation(this, error, QString::fromLatin1(kProgramTitle));
  } else if (!*exists) {
    ShowExclamation(this, QStringLiteral("ファイルが存在しません。"),
                    QString::fromLatin1(kProgramTitle));
  }
}

void OpenSaveDialog::ChooseFile(const QString& name) {
  // The path joins the file list's folder with the clicked name; accept() then ends exec() with
  // the dialog accepted.
  chosenPath_ = JoinPath(fileList_->Path(), name);
  accept();
}

}  // namespace hystrel::ui
