#include <gtest/gtest.h>

#include <QGuiApplication>

// The report needs an application object for its fonts and PDF writer, not
// widgets; the tests run on the offscreen platform.
int main(int argc, char* argv[]) {
  ::testing::InitGoogleTest(&argc, argv);
  // also when the test list is read at build time, without a display
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
