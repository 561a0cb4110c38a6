#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace hystrel::ui {

class DriveListBox;
class FileListBox;
class FolderListBox;

// The caption the main window gives the dialog when it opens a data file.
inline constexpr const char* kDataFileOpenCaption = "Data File Open";

// The program's own file dialog (frmOpenSave): a drive list, a folder list,
// a file list and a file-name box. It moves the process's current directory
// as the user navigates, so each opening starts where the last one ended.
// A file is chosen by double-clicking it: that closes the dialog, which then
// returns the file's path; what the path is for is the caller's business.
class OpenSaveDialog final : public QDialog {
 public:
  explicit OpenSaveDialog(QWidget* parent = nullptr);

  // The open mode: caption "Data File Open", the pattern "*.csv" in the
  // file-name box and selected. Show it with exec().
  void PrepareOpenMode();

  // The path of the file chosen, empty when the dialog closed without one.
  const QString& ChosenPath() const { return chosenPath_; }

 private:
  void OnDriveChosen(const QString& root);
  void OnFolderChange(const QString& path);
  void OnFilePathChange();
  void FollowFileList();
  void OnFileNameChange(const QString& text);
  void OnButtonClick(int index);
  void OkProcedure();
  void ChooseFile(const QString& name);

  QString chosenPath_;
  QLineEdit* fileName_;
  FileListBox* fileList_;
  DriveListBox* driveList_;
  FolderListBox* folderList_;
  QLabel* folderPath_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

}  // namespace hystrel::ui
