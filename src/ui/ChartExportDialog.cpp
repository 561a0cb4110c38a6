/*
 * Builds the export dialog's form and keeps its file list and Export button in step with the PNG
 * and SVG boxes and the folder field. Choice reads the controls afresh on every call. Paths,
 * ShowFiles, Browse and accept all go through Choice, so nothing of the choice is cached except
 * overwrite_, which only accept sets. accept checks the formats, the folder and any existing files
 * before it closes the dialog; the caller then reads Choice to learn what to write.
 */
#include "ui/ChartExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/MessageBox.h"

namespace hystrel::ui {

ChartExportDialog::ChartExportDialog(QWidget* parent, const QString& heading,
                                     const QStringList& stems, const QString& folder)
    : QDialog(parent), stems_(stems) {
  setObjectName(QStringLiteral("ChartExportDialog"));
  setWindowTitle(QStringLiteral("Export charts"));
  setModal(true);

  auto* title = new QLabel(heading, this);
  title->setWordWrap(true);
  png_ = new QCheckBox(QStringLiteral("&PNG picture"), this);
  png_->setObjectName(QStringLiteral("png"));
  png_->setChecked(true);
  svg_ = new QCheckBox(QStringLiteral("S&VG drawing (vectors, for reports)"), this);
  svg_->setObjectName(QStringLiteral("svg"));
  scale_ = new QComboBox(this);
  scale_->setObjectName(QStringLiteral("scale"));
  // Each item carries its factor as data (1, 2 or 4), which Choice reads back with
  // currentData().toInt().
  scale_->addItem(QStringLiteral("1x, as on screen"), 1);
  scale_->addItem(QStringLiteral("2x"), 2);
  scale_->addItem(QStringLiteral("4x"), 4);
  folder_ = new QLineEdit(QDir::toNativeSeparators(folder), this);
  folder_->setObjectName(QStringLiteral("folder"));
  folder_->setMinimumWidth(360);
  browse_ = new QPushButton(QStringLiteral("&Browse..."), this);
  browse_->setObjectName(QStringLiteral("browse"));
  // Without auto-default, Browse never becomes the default button on taking focus, so Enter keeps
  // pressing Export.
  browse_->setAutoDefault(false);
  files_ = new QLabel(this);
  files_->setObjectName(QStringLiteral("files"));
  files_->setWordWrap(true);
  files_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* formats = new QVBoxLayout;
  formats->addWidget(png_);
  formats->addWidget(svg_);
  auto* where = new QHBoxLayout;
  where->addWidget(folder_, 1);
  where->addWidget(browse_);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Format:"), formats);
  auto* scaleLabel = new QLabel(QStringLiteral("PNG s&cale:"), this);
  scaleLabel->setBuddy(scale_);
  form->addRow(scaleLabel, scale_);
  auto* folderLabel = new QLabel(QStringLiteral("&Folder:"), this);
  folderLabel->setBuddy(folder_);
  form->addRow(folderLabel, where);
  form->addRow(QStringLiteral("Files:"), files_);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  export_ = buttons->addButton(QStringLiteral("&Export"), QDialogButtonBox::AcceptRole);
  export_->setObjectName(QStringLiteral("export"));
  export_->setDefault(true);
  auto* page = new QVBoxLayout(this);
  page->addWidget(title);
  page->addLayout(form);
  page->addWidget(buttons);

  // The accepted signal goes to the overriding accept below, so the Export button cannot close the
  // dialog without its checks.
  connect(buttons, &QDialogButtonBox::accepted, this, &ChartExportDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &ChartExportDialog::reject);
  connect(browse_, &QPushButton::clicked, this, &ChartExportDialog::Browse);
  connect(png_, &QCheckBox::toggled, this, &ChartExportDialog::ShowFiles);
  connect(svg_, &QCheckBox::toggled, this, &ChartExportDialog::ShowFiles);
  connect(folder_, &QLineEdit::textChanged, this, &ChartExportDialog::ShowFiles);
  // the scale means something for the PNG only
  connect(png_, &QCheckBox::toggled, scale_, &QWidget::setEnabled);
  // The toggled and textChanged signals fire only on a change, so the file list and the Export
  // button's state are filled once here for the starting choice.
  ShowFiles();
  png_->setFocus();
}

PictureExport ChartExportDialog::Choice() const {
  PictureExport choice;
  choice.Png = png_->isChecked();
  choice.Svg = svg_->isChecked();
  choice.Scale = scale_->currentData().toInt();
  // The field shows native separators; Choice turns them back and trims spaces, so "C:\data "
  // gives "C:/data".
  choice.Folder = QDir::fromNativeSeparators(folder_->text().trimmed());
  choice.Overwrite = overwrite_;
  return choice;
}

QStringList ChartExportDialog::Paths() const {
  const PictureExport choice = Choice();
  const QDir folder(choice.Folder);
  QStringList paths;
  for (const QString& stem : stems_) {
    // Paths are listed stem by stem, PNG before SVG: the stems "a-loops" and "a-time" with both
    // formats give a-loops.png, a-loops.svg, a-time.png, a-time.svg.
    if (choice.Png) paths << folder.filePath(stem + QStringLiteral(".png"));
    if (choice.Svg) paths << folder.filePath(stem + QStringLiteral(".svg"));
  }
  return paths;
}

void ChartExportDialog::ShowFiles() {
  QStringList names;
  for (const QString& path : Paths()) names << QFileInfo(path).fileName();
  files_->setText(names.isEmpty() ? QStringLiteral("(choose PNG, SVG or both)")
                                  : names.join(QStringLiteral(", ")));
  // With neither format ticked the list is empty, so Export is disabled and the hint is shown.
  export_->setEnabled(!names.isEmpty());
}

void ChartExportDialog::Browse() {
  const QString chosen = QFileDialog::getExistingDirectory(
      this, QStringLiteral("The folder for the charts"), Choice().Folder);
  // An empty result means the folder dialog was cancelled, and the field keeps its text.
  if (!chosen.isEmpty()) folder_->setText(QDir::toNativeSeparators(chosen));
}

void ChartExportDialog::accept() {
  const PictureExport choice = Choice();
  // This guards against reaching accept with neither format; the dialog stays open.
  if (!choice.Png && !choice.Svg) return;
  const QFileInfo folder(choice.Folder);
  if (choice.Folder.isEmpty() || !folder.isDir()) {
    ShowExclamation(this,
                    QStringLiteral("The folder %1 is not there. Choose a folder that is.")
                        .arg(QDir::toNativeSeparators(choice.Folder)),
                    QString::fromLatin1(kProgramTitle));
    return;
  }
  QStringList existing;
  for (const QString& path : Paths()) {
    if (QFileInfo::exists(path)) existing << QDir::toNativeSeparators(path);
  }
  // overwrite_ is cleared on every attempt, so it is true only when files exist now and the user
  // agreed to replace them.
  overwrite_ = false;
  if (!existing.isEmpty()) {
    QMessageBox question(QMessageBox::Question, QStringLiteral("Replace files?"),
                         existing.size() == 1
                             ? QStringLiteral("This file is there already. Replace it?")
                             : QStringLiteral("These %1 files are there already. Replace them?")
                                   .arg(existing.size()),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setInformativeText(existing.join(QLatin1Char('\n')));
    // No is the default, and any answer but Yes leaves the dialog open so that another folder can
    // be chosen.
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) return;
    overwrite_ = true;
  }
  QDialog::accept();
}

}  // namespace hystrel::ui
