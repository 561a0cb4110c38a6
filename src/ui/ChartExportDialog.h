#pragma once

#include <QDialog>
#include <QStringList>

#include "charts/qt/PictureFiles.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hystrel::ui {

// Asks how to export charts: PNG and/or SVG, the PNG's scale (1x as on
// screen, 2x, 4x for reports), and the folder, with the names of the files
// it will write in view. Export checks the choice: at least one format, a
// folder that is there, and files that are there already replaced only
// when the user says so. Every control has a mnemonic; Enter exports and
// Escape cancels.
class ChartExportDialog final : public QDialog {
 public:
  // `stems`: the name of each picture's files without the extension.
  ChartExportDialog(QWidget* parent, const QString& heading, const QStringList& stems,
                    const QString& folder);

  // What the user chose; Overwrite is set when existing files may be replaced.
  PictureExport Choice() const;
  // The paths the choice writes.
  QStringList Paths() const;

  void accept() override;

 private:
  void Browse();
  void ShowFiles();

  QStringList stems_;
  bool overwrite_ = false;
  QCheckBox* png_;
  QCheckBox* svg_;
  QComboBox* scale_;
  QLineEdit* folder_;
  QPushButton* browse_;
  QLabel* files_;
  QPushButton* export_;
};

}  // namespace hystrel::ui
