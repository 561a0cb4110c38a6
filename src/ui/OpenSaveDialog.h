#pragma once

#include <QDialog>
#include <functional>

#include "common/AnalysisSettings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace hystrel::ui {

class DriveListBox;
class FileListBox;
class FolderListBox;

// The caption the main window gives the dialog; a choice made under it
// also fills the main window's preview.
inline constexpr const char* kDataFileOpenCaption = "Data File Open";

// The program's own file dialog (frmOpenSave): a drive list, a folder list,
// a file list and a file-name box. It moves the process's current directory
// as the user navigates, so each opening starts where the last one ended.
// A file is chosen by double-clicking it: that sets InputPath, runs the
// preview loader and closes the dialog.
class OpenSaveDialog final : public QDialog {
 public:
  OpenSaveDialog(AnalysisSettings& settings, std::function<void()> loadPreview,
                 QWidget* parent = nullptr);

  // The open mode: caption "Data File Open", the pattern "*.csv" in the
  // file-name box and selected. Show it with exec().
  void PrepareOpenMode();

 private:
  void OnDriveChosen(const QString& root);
  void OnFolderChange(const QString& path);
  void OnFilePathChange();
  void FollowFileList();
  void OnFileNameChange(const QString& text);
  void OnButtonClick(int index);
  void OkProcedure();
  void ChooseFile(const QString& name);

  AnalysisSettings& settings_;
  std::function<void()> loadPreview_;
  QLineEdit* fileName_;
  FileListBox* fileList_;
  DriveListBox* driveList_;
  FolderListBox* folderList_;
  QLabel* folderPath_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;
};

}  // namespace hystrel::ui
