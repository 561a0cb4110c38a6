/*
 * Lays out the Settings dialog: a delimiter list and a decimal-comma box for reading data files,
 * and three fields for the time, load and displacement unit labels. Each change of a field calls
 * Check, which frames wrong fields in red and enables OK only when all of them are right. Show
 * fills every field and then checks, and it serves both the constructor and Restore defaults, the
 * latter with default-constructed values. Format and Units read the fields back after the dialog
 * closes, the delimiter from the item data of the list rather than its position.
 */
#include "ui/SettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/FieldDelimiterNames.h"
#include "common/UnitText.h"

namespace hystrel::ui {
namespace {

// Captions by the position of their names in kFieldDelimiterNames: the loop takes one caption per
// name, so the two must keep the same order, and this array must have at least as many entries.
const char* const kDelimiterCaptions[] = {"Comma (,)", "Semicolon (;)", "Tab",
                                          "Space (any run of blanks and tabs)"};

// An empty reason clears both the red frame and the tooltip, so a field that has been put right
// loses its mark.
void MarkWrong(QWidget& field, const QString& why) {
  field.setStyleSheet(why.isEmpty() ? QString() : QStringLiteral("border: 2px solid #d00000;"));
  field.setToolTip(why);
}

}  // namespace

SettingsDialog::SettingsDialog(const TextFormat& format, const UnitLabels& units, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("settingsDialog"));
  setWindowTitle(QStringLiteral("Settings"));
  setModal(true);

  auto* files = new QGroupBox(QStringLiteral("Data files"), this);
  auto* fileForm = new QFormLayout(files);
  delimiterBox_ = new QComboBox(files);
  delimiterBox_->setObjectName(QStringLiteral("delimiter"));
  for (std::size_t k = 0; k < kFieldDelimiterNames.size(); ++k) {
    // Each item carries the delimiter's enum value as its data, so Show finds an item with
    // findData and Format reads the value back, whatever order the captions come in.
    delimiterBox_->addItem(QString::fromLatin1(kDelimiterCaptions[k]),
                           static_cast<int>(kFieldDelimiterNames[k].second));
  }
  fileForm->addRow(QStringLiteral("Fields &separated by:"), delimiterBox_);
  decimalCommaBox_ = new QCheckBox(QStringLiteral("&Decimal comma (1,5 is one and a half)"), files);
  decimalCommaBox_->setObjectName(QStringLiteral("decimalComma"));
  fileForm->addRow(QString(), decimalCommaBox_);

  auto* unitGroup = new QGroupBox(QStringLiteral("Units (for charts, tables and reports)"), this);
  auto* unitForm = new QFormLayout(unitGroup);
  // These lists run by quantity, 0 time, 1 load, 2 displacement, the same order that Show and
  // Units use for unitBoxes_.
  const char* const quantities[] = {"&Time:", "&Load:", "Dis&placement:"};
  const char* const examples[] = {"s", "kN", "mm"};
  const char* const names[] = {"timeUnit", "loadUnit", "dispUnit"};
  for (int k = 0; k < 3; ++k) {
    unitBoxes_[k] = new QLineEdit(unitGroup);
    unitBoxes_[k]->setObjectName(QString::fromLatin1(names[k]));
    unitBoxes_[k]->setPlaceholderText(QStringLiteral("for example %1").arg(examples[k]));
    unitForm->addRow(QString::fromLatin1(quantities[k]), unitBoxes_[k]);
    // Every keystroke checks again, so OK turns on or off while a label is being typed.
    connect(unitBoxes_[k], &QLineEdit::textChanged, this, [this] { Check(); });
  }
  auto* note = new QLabel(
      QStringLiteral("The result file is written as always: units only label what is shown."),
      unitGroup);
  note->setWordWrap(true);
  unitForm->addRow(note);

  auto* buttons = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
  okButton_ = buttons->button(QDialogButtonBox::Ok);
  restoreButton_ = buttons->button(QDialogButtonBox::RestoreDefaults);
  restoreButton_->setText(QStringLiteral("Restore defaults"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Empty braces make a default TextFormat and default UnitLabels, so Restore defaults resets only
  // the fields; nothing outside the dialog changes before OK.
  connect(restoreButton_, &QPushButton::clicked, this, [this] { Show({}, {}); });
  connect(delimiterBox_, &QComboBox::currentIndexChanged, this, [this] { Check(); });
  connect(decimalCommaBox_, &QCheckBox::toggled, this, [this] { Check(); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(files);
  layout->addWidget(unitGroup);
  layout->addWidget(buttons);
  // Show runs after every connection above is made, so its closing Check sets OK for the starting
  // values.
  Show(format, units);
}

void SettingsDialog::Show(const TextFormat& format, const UnitLabels& units) {
  delimiterBox_->setCurrentIndex(delimiterBox_->findData(static_cast<int>(format.Delimiter)));
  decimalCommaBox_->setChecked(format.DecimalComma);
  unitBoxes_[0]->setText(QString::fromStdString(units.Time));
  unitBoxes_[1]->setText(QString::fromStdString(units.Load));
  unitBoxes_[2]->setText(QString::fromStdString(units.Disp));
  Check();
}

TextFormat SettingsDialog::Format() const {
  return {static_cast<FieldDelimiter>(delimiterBox_->currentData().toInt()),
          decimalCommaBox_->isChecked()};
}

UnitLabels SettingsDialog::Units() const {
  // Labels are trimmed as Check trims them, so blanks around a label never reach the settings.
  const auto label = [this](int k) { return unitBoxes_[k]->text().trimmed().toStdString(); };
  return {label(0), label(1), label(2)};
}

void SettingsDialog::Check() {
  // Every field is checked each time, not just the one that changed, so OK reflects all of them
  // together.
  bool right = IsReadable(Format());
  MarkWrong(*decimalCommaBox_,
            right ? QString()
                  : QStringLiteral("With the decimal comma, the fields cannot be separated by "
                                   "commas: choose the semicolon, tab or space."));
  for (QLineEdit* box : unitBoxes_) {
    const bool label = IsUnitLabel(box->text().trimmed().toStdString());
    MarkWrong(*box, label ? QString()
                          : QStringLiteral("A unit label has at most 16 characters and no comma "
                                           "or double quote."));
    // The loop does not stop at the first wrong box, so each wrong box gets its own frame and
    // tooltip.
    right = right && label;
  }
  okButton_->setEnabled(right);
}

}  // namespace hystrel::ui
