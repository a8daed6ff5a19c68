// The main of every widget test executable: GoogleTest on a QApplication.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (CTest's discovery) needs no window system at all.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  // Widget tests never need a display; a desktop theme plugin does not load
  // on the offscreen platform and would end the process.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qgetenv("QT_QPA_PLATFORM") == "offscreen") qunsetenv("QT_QPA_PLATFORMTHEME");

  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
