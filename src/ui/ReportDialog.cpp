/*
 * Builds the report export dialog and moves data between its widgets and a ReportInfo. The
 * constructor makes one widget for each entry of ReportInfoFields, in that order, and keeps it in
 * fields_. Info and SetInfo walk ReportInfoFields by the same index, so the two lists must stay
 * parallel. A field with Lines set gets a QPlainTextEdit, any other a QLineEdit, and the methods
 * tell them apart with qobject_cast. Paths are shown with native separators and handed out with
 * '/'.
 */
#include "ui/ReportDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/MessageBox.h"

namespace hystrel::ui {
namespace {

// The signature table starts with this many empty rows and never shows fewer; SetInfo adds rows
// when there are more signatories.
constexpr int kSignatureRows = 3;

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// A path box with a button beside it.
QHBoxLayout* PathRow(QLineEdit* box, QPushButton* button) {
  auto* row = new QHBoxLayout;
  // Stretch 1 gives the box all the spare width and leaves the button at its own size.
  row->addWidget(box, 1);
  row->addWidget(button);
  return row;
}

}  // namespace

ReportDialog::ReportDialog(QWidget* parent, const QString& reportPath, const QString& infoPath)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ReportDialog"));
  setWindowTitle(QStringLiteral("Export report"));
  setModal(true);

  report_ = new QLineEdit(QDir::toNativeSeparators(reportPath), this);
  report_->setObjectName(QStringLiteral("reportPath"));
  report_->setMinimumWidth(420);
  auto* chooseReport = new QPushButton(QStringLiteral("&Browse..."), this);
  // Not auto-default, so that focus on this button does not make it the default; Enter keeps
  // pressing Write report.
  chooseReport->setAutoDefault(false);
  paper_ = new QComboBox(this);
  paper_->setObjectName(QStringLiteral("paper"));
  paper_->addItem(QStringLiteral("A4"));
  paper_->addItem(QStringLiteral("Letter"));
  info_ = new QLineEdit(QDir::toNativeSeparators(infoPath), this);
  info_->setObjectName(QStringLiteral("infoPath"));
  auto* chooseInfo = new QPushButton(QStringLiteral("&Open..."), this);
  chooseInfo->setAutoDefault(false);

  auto* files = new QFormLayout;
  files->addRow(QStringLiteral("Report (PDF):"), PathRow(report_, chooseReport));
  files->addRow(QStringLiteral("Paper:"), paper_);
  files->addRow(QStringLiteral("Information file:"), PathRow(info_, chooseInfo));
  auto* note = new QLabel(
      QStringLiteral("What the report says of the test. A field left empty stays blank in the "
                     "report, under its label. The information is saved in the information "
                     "file, which hystrel-cli --report-info reads too."),
      this);
  note->setWordWrap(true);

  auto* form = new QFormLayout;
  for (const ReportInfoField& field : ReportInfoFields()) {
    QWidget* box = nullptr;
    if (field.Lines) {
      auto* lines = new QPlainTextEdit(this);
      lines->setTabChangesFocus(true);
      // Three lines of the font's line spacing plus 12 pixels: with a spacing of 16 that is 60
      // pixels.
      lines->setFixedHeight(lines->fontMetrics().lineSpacing() * 3 + 12);
      box = lines;
    } else {
      auto* line = new QLineEdit(this);
      // a hint of the form a date takes, never a date the report would give
      if (field.Date) line->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
      box = line;
    }
    box->setObjectName(
        QStringLiteral("%1.%2").arg(QLatin1String(field.Table), QLatin1String(field.Key)));
    // the date of issue, when left empty, is the day the report is written
    if (field.Member == &ReportInfo::IssueDate) {
      static_cast<QLineEdit*>(box)->setPlaceholderText(QStringLiteral("the day it is written"));
    }
    form->addRow(QStringLiteral("%1:").arg(QLatin1String(field.Label)), box);
    fields_.push_back(box);
  }

  signatures_ = new QTableWidget(kSignatureRows, 2, this);
  signatures_->setObjectName(QStringLiteral("signatures"));
  signatures_->setHorizontalHeaderLabels({QStringLiteral("Signs as"), QStringLiteral("Name")});
  signatures_->horizontalHeader()->setStretchLastSection(true);
  signatures_->verticalHeader()->setVisible(false);
  // The height is the header, plus three rows of the default row height, plus the frame on both
  // sides. With a 25-pixel header, 30-pixel rows and a 1-pixel frame, that is 25 + 90 + 2 = 117
  // pixels.
  signatures_->setFixedHeight(signatures_->horizontalHeader()->sizeHint().height() +
                              kSignatureRows * signatures_->verticalHeader()->defaultSectionSize() +
                              2 * signatures_->frameWidth());
  form->addRow(QStringLiteral("Signatures:"), signatures_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* write =
      buttons->addButton(QStringLiteral("&Write report"), QDialogButtonBox::AcceptRole);
  write->setObjectName(QStringLiteral("writeReport"));
  write->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(files);
  layout->addWidget(note);
  layout->addLayout(form);
  layout->addWidget(buttons);

  connect(chooseReport, &QPushButton::clicked, this, [this] { ChooseReport(); });
  connect(chooseInfo, &QPushButton::clicked, this, [this] { ChooseInfo(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString ReportDialog::ReportPath() const {
  return QDir::fromNativeSeparators(report_->text().trimmed());
}

QString ReportDialog::InfoPath() const {
  return QDir::fromNativeSeparators(info_->text().trimmed());
}

Paper ReportDialog::PaperSize() const {
  // Index 1 is Letter, as added above; any other index, -1 included, gives A4.
  return paper_->currentIndex() == 1 ? Paper::Letter : Paper::A4;
}

ReportInfo ReportDialog::Info() const {
  ReportInfo info;
  const auto& fields = ReportInfoFields();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    QString text;
    // qobject_cast tells a many-line field from a one-line one; fields_ holds only these two
    // kinds.
    if (const auto* lines = qobject_cast<const QPlainTextEdit*>(fields_[k])) {
      text = lines->toPlainText();
    } else {
      text = static_cast<const QLineEdit*>(fields_[k])->text();
    }
    // Through the pointer to member, the trimmed text goes into the ReportInfo member that this
    // field stands for.
    info.*(fields[k].Member) = text.trimmed().toStdString();
  }
  for (int row = 0; row < signatures_->rowCount(); ++row) {
    const auto cell = [&](int column) {
      const QTableWidgetItem* item = signatures_->item(row, column);
      // A cell never typed in has no item, and it reads as empty.
      return item == nullptr ? std::string() : item->text().trimmed().toStdString();
    };
    Signatory signatory{cell(0), cell(1)};
    // A row with both cells empty is skipped, so unused rows add no signatory; a row with only a
    // role or only a name is kept.
    if (!signatory.Role.empty() || !signatory.Name.empty()) {
      info.Signatories.push_back(std::move(signatory));
    }
  }
  return info;
}

void ReportDialog::SetInfo(const ReportInfo& info) {
  const auto& fields = ReportInfoFields();
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const QString text = Text(info.*(fields[k].Member));
    if (auto* lines = qobject_cast<QPlainTextEdit*>(fields_[k])) {
      lines->setPlainText(text);
    } else {
      static_cast<QLineEdit*>(fields_[k])->setText(text);
    }
  }
  // At least three rows are shown; five signatories give five rows.
  const int rows = std::max<int>(kSignatureRows, static_cast<int>(info.Signatories.size()));
  // clearContents deletes the old items but keeps the rows, and setRowCount then fits the count;
  // rows past the signatories stay empty.
  signatures_->clearContents();
  signatures_->setRowCount(rows);
  for (std::size_t k = 0; k < info.Signatories.size(); ++k) {
    const int row = static_cast<int>(k);
    signatures_->setItem(row, 0, new QTableWidgetItem(Text(info.Signatories[k].Role)));
    signatures_->setItem(row, 1, new QTableWidgetItem(Text(info.Signatories[k].Name)));
  }
}

bool ReportDialog::LoadInfo(const QString& path, QString& error) {
  try {
    // encodeName gives the path in the local 8-bit encoding for the std::string reader. If reading
    // throws, SetInfo is never reached, so the fields and the path box keep what they had.
    SetInfo(ReadReportInfo(QFile::encodeName(path).toStdString()));
  } catch (const ReportInfoError& refusal) {
    error = QString::fromStdString(refusal.what());
    return false;
  }
  info_->setText(QDir::toNativeSeparators(path));
  return true;
}

void ReportDialog::ChooseReport() {
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Write the report as"), ReportPath(),
      QStringLiteral("PDF documents (*.pdf)"), nullptr, QFileDialog::DontConfirmOverwrite);
  if (!path.isEmpty()) report_->setText(QDir::toNativeSeparators(path));
}

void ReportDialog::ChooseInfo() {
  // While no information file is named, the file dialog starts in the report's folder.
  const QString start = InfoPath().isEmpty() ? QFileInfo(ReportPath()).absolutePath() : InfoPath();
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Open a report information file"), start,
                                   QStringLiteral("Report information (*.toml);;All files (*)"));
  if (path.isEmpty()) return;
  QString error;
  if (!LoadInfo(path, error)) {
    ShowExclamation(this, QStringLiteral("The file is not a report information file."),
                    QString::fromLatin1(kProgramTitle), error);
  }
}

}  // namespace hystrel::ui
