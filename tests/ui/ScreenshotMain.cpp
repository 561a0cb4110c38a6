// Makes the README's pictures: a run on a data file, then the window as it
// shows the results and, when asked, the Cycles window and its Levels page;
// or the File menu and the Settings dialog as a user sees them.
//
//   hystrel-screenshot DATA_FILE SKIP_LINES OUTPUT.png [CYCLES.png [LEVELS.png]]
//   hystrel-screenshot --menus FILE_MENU.png SETTINGS.png
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>
#include <cstdlib>

#include "WindowDriver.h"
#include "ui/CyclesWindow.h"
#include "ui/FontSetup.h"
#include "ui/MainWindow.h"
#include "ui/SettingsDialog.h"

namespace {

bool Save(QWidget& widget, const char* path) {
  QApplication::processEvents();
  if (widget.grab().save(QFileInfo(QString::fromLocal8Bit(path)).absoluteFilePath(), "PNG"))
    return true;
  std::fprintf(stderr, "cannot write %s\n", path);
  return false;
}

// The File menu open below the menu bar, and the Settings dialog with the
// choices for a lab's semicolon export.
int MenusAndSettings(const char* menuPath, const char* settingsPath) {
  hystrel::ui::MainWindow window;
  window.show();
  auto* file = window.findChild<QMenuBar*>(QStringLiteral("menuBar"))->actions().front()->menu();
  file->popup(window.mapToGlobal(QPoint(0, hystrel::ui::kMenuBarHeight)));
  if (!Save(*file, menuPath)) return 1;
  file->close();
  hystrel::ui::SettingsDialog settings({hystrel::FieldDelimiter::Semicolon, true},
                                       {"s", "kN", "mm"}, &window);
  settings.show();
  return Save(settings, settingsPath) ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--menus")) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    hystrel::ui::InstallFontSubstitutions();
    return MenusAndSettings(argv[2], argv[3]);
  }
  if (argc < 4 || argc > 6) {
    std::fprintf(stderr, "usage: %s DATA_FILE SKIP_LINES OUTPUT.png [CYCLES.png [LEVELS.png]]\n",
                 argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  hystrel::ui::InstallFontSubstitutions();
  hystrel::ui::MainWindow window;
  window.show();
  const QString data = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const QString output = QFileInfo(QString::fromLocal8Bit(argv[3])).absoluteFilePath();
  hystrel::testing::RunThroughWindow(window, data, std::atoi(argv[2]));
  QApplication::processEvents();
  const QString status = window.findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
  if (status != QLatin1String("Finish")) {
    std::fprintf(stderr, "the run ended with the status \"%s\"\n", qPrintable(status));
    return 1;
  }
  if (!window.grab().save(output, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
    return 1;
  }
  // the Cycles window, on each of its pages in turn
  for (int page = 0; page + 4 < argc; ++page) {
    const QString pageOutput = QFileInfo(QString::fromLocal8Bit(argv[page + 4])).absoluteFilePath();
    window.ShowCycles();
    window.Cycles().findChild<QTabWidget*>(QStringLiteral("cyclesTabs"))->setCurrentIndex(page);
    QApplication::processEvents();
    if (!window.Cycles().grab().save(pageOutput, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(pageOutput));
      return 1;
    }
  }
  return 0;
}
