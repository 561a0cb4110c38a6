/*
 * Puts a data file through a shown main window with the mouse and keyboard and times the run.
 */
#include "WindowDriver.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>

#include "ModalAction.h"
#include "UiDriving.h"
#include "ui/MainWindow.h"

namespace hystrel::testing {

double RunThroughWindow(ui::MainWindow& window, const QString& dataFile, int skipLines) {
  auto* skip = window.findChild<QLineEdit*>(QStringLiteral("Text10"));
  skip->clear();
  QTest::keyClicks(skip, QString::number(skipLines));

  const QFileInfo file(dataFile);
  // The open dialog lists the current directory, so it is moved to the data file's folder; callers
  // restore it.
  QDir::setCurrent(file.absolutePath());
  {
    // When Command2 opens the dialog, the file's item is double-clicked; the action ends with this
    // scope.
    ModalAction choose("frmOpenSave", [&](QWidget& dialog) {
      DoubleClickItem(*dialog.findChild<QListWidget*>(QStringLiteral("filOpenSave")),
                      file.fileName());
    });
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
  }
  // The clock starts after the file is chosen, so only the Start click's span is measured.
  const auto start = std::chrono::steady_clock::now();
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace hystrel::testing
