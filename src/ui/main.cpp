#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QTextStream>
#include <csignal>
#include <cstdio>

#include "common/LargeBlock.h"
#include "ui/CommandLine.h"
#include "ui/FontSetup.h"
#include "ui/MainWindow.h"

namespace {

int Answer(const hystrel::ui::ProgramRequest& request) {
  std::fputs(request.Output.toLocal8Bit().constData(), stdout);
  std::fputs(request.Error.toLocal8Bit().constData(), stderr);
  return *request.ExitWith;
}

QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int k = 0; k < argc; ++k) arguments << QString::fromLocal8Bit(argv[k]);
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  // a file-size limit must end in "disk full", not kill the program
  std::signal(SIGXFSZ, SIG_IGN);
  hystrel::KeepMediumBlocksForReuse();
  QCoreApplication::setApplicationName(QStringLiteral("hystrel"));
  // --help and --version answer before any window, so without a display too
  const auto early = hystrel::ui::ReadCommandLine(Arguments(argc, argv), false);
  if (early.ExitWith) return Answer(early);

  QApplication application(argc, argv);
  const auto request = hystrel::ui::ReadCommandLine(QApplication::arguments(), true);
  if (request.ExitWith) return Answer(request);
  // the window moves the current directory to the folder it remembers, so a
  // file named relative to the shell's is resolved first
  const QString dataFile =
      request.DataFile.isEmpty() ? QString() : QFileInfo(request.DataFile).absoluteFilePath();
  hystrel::ui::InstallFontSubstitutions();
  // remembered in the user's config folder, ~/.config/Hystrel/hystrel.conf
  hystrel::ui::MainWindow window(
      nullptr, std::make_unique<QSettings>(QStringLiteral("Hystrel"), QStringLiteral("hystrel")));
  window.show();
  if (!dataFile.isEmpty()) window.OpenFile(dataFile);
  return application.exec();
}
