// Times the window from the press of Start until "Finish" on a data file,
// the whole run with its charts, on the offscreen platform.
//
//   hystrel-window-bench DATA_FILE SKIP_LINES [RUNS]
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "WindowDriver.h"
#include "common/LargeBlock.h"
#include "ui/FontSetup.h"
#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s DATA_FILE SKIP_LINES [RUNS]\n", argv[0]);
    return 2;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  hystrel::KeepMediumBlocksForReuse();  // as the program does
  QApplication application(argc, argv);
  hystrel::ui::InstallFontSubstitutions();
  const QString data = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  const int runs = argc == 4 ? std::max(1, std::atoi(argv[3])) : 3;
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    hystrel::ui::MainWindow window;
    window.show();
    seconds.push_back(hystrel::testing::RunThroughWindow(window, data, std::atoi(argv[2])));
    const QString status = window.findChild<QLineEdit*>(QStringLiteral("Text1"))->text();
    if (status != QLatin1String("Finish")) {
      std::fprintf(stderr, "the run ended with the status \"%s\"\n", qPrintable(status));
      return 1;
    }
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%s: Start to Finish, median of %d: %.3f s (min %.3f, max %.3f)\n", argv[1], runs,
              seconds[seconds.size() / 2], seconds.front(), seconds.back());
  return 0;
}
