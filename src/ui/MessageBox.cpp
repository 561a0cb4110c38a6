/*
 * Shows the program's modal message boxes: each builds a QMessageBox with one OK button on the
 * stack and blocks in exec() until the user closes it.
 */
#include "ui/MessageBox.h"

#include <QMessageBox>

namespace hystrel::ui {

void ShowExclamation(QWidget* parent, const QString& text, const QString& caption,
                     const QString& detail) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
  if (!detail.isEmpty()) box.setInformativeText(detail);
  box.exec();
}

void ShowInformation(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace hystrel::ui
