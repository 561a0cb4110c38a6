#include <QApplication>

#include <csignal>

#include "ui/FontSetup.h"
#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
  // a file-size limit must end in "disk full", not kill the program
  std::signal(SIGXFSZ, SIG_IGN);
  QApplication application(argc, argv);
  hystrel::ui::InstallFontSubstitutions();
  hystrel::ui::MainWindow window;
  window.show();
  return application.exec();
}
