#pragma once

#include <QDialog>

#include "common/AnalysisSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace hystrel::ui {

// How data files are read and which unit labels the values carry: the
// delimiter, the decimal comma, and the labels of time, load and
// displacement. The dialog changes nothing until OK; "Restore defaults"
// puts its own fields back to the program's defaults.
class SettingsDialog final : public QDialog {
 public:
  SettingsDialog(const TextFormat& format, const UnitLabels& units, QWidget* parent = nullptr);

  // What the fields say now; valid when OK is enabled.
  TextFormat Format() const;
  UnitLabels Units() const;

  QComboBox* DelimiterBox() const { return delimiterBox_; }
  QCheckBox* DecimalCommaBox() const { return decimalCommaBox_; }
  QLineEdit* UnitBox(int quantity) const { return unitBoxes_[quantity]; }
  QPushButton* OkButton() const { return okButton_; }
  QPushButton* RestoreButton() const { return restoreButton_; }

 private:
  void Show(const TextFormat& format, const UnitLabels& units);
  // The decimal comma needs another delimiter; a unit label must be short
  // and free of commas and quotes. A field that is wrong is framed in red
  // and says why, and OK waits until all are right.
  void Check();

  QComboBox* delimiterBox_;
  QCheckBox* decimalCommaBox_;
  QLineEdit* unitBoxes_[3];
  QPushButton* okButton_;
  QPushButton* restoreButton_;
};

}  // namespace hystrel::ui
