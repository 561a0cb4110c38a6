#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "signoff/ReportInfo.h"
#include "signoff/TestReport.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QWidget;

namespace hystrel::ui {

// File > Export report's dialog: where the report goes and on what paper,
// and what it says of the test (the laboratory, the report number, the
// customer, the item, the method, the dates and who signs), which it reads
// from and writes to a report information file, the file hystrel-cli
// --report-info reads. Each field is named after its key in the file
// ("laboratory.name"), the signatures' table "signatures".
class ReportDialog final : public QDialog {
 public:
  ReportDialog(QWidget* parent, const QString& reportPath, const QString& infoPath);

  QString ReportPath() const;
  QString InfoPath() const;
  Paper PaperSize() const;
  ReportInfo Info() const;
  void SetInfo(const ReportInfo& info);
  // Fills the fields from an information file; false with the reason when
  // it cannot be read.
  bool LoadInfo(const QString& path, QString& error);

 private:
  void ChooseReport();
  void ChooseInfo();

  QLineEdit* report_;
  QComboBox* paper_;
  QLineEdit* info_;
  std::vector<QWidget*> fields_;  // in the order of ReportInfoFields
  QTableWidget* signatures_;
};

}  // namespace hystrel::ui
