#include <gtest/gtest.h>

#include <QApplication>

#include "ui/FontSetup.h"

// The widget tests need an application object; they run on the offscreen
// platform that the test registration sets.
int main(int argc, char* argv[]) {
  ::testing::InitGoogleTest(&argc, argv);
  // also when the test list is read at build time, without a display
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  hystrel::ui::InstallFontSubstitutions();
  return RUN_ALL_TESTS();
}
