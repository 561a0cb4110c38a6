#include "ui/MessageBox.h"

#include <QMessageBox>

namespace hystrel::ui {

void ShowExclamation(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace hystrel::ui
