// The main of the test executables of windows: a QApplication (offscreen unless the
// caller chose a platform), so windows, timers and sockets work in tests.
#include <gtest/gtest.h>

#include <QApplication>

#include "support/Harness.h"
#include "support/ui/ModalWindows.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  testing_support::TestApplication<QApplication> app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // A modal window nobody answers fails its test instead of hanging the run.
  testing_support::UnansweredModalGuard guard;
  return RUN_ALL_TESTS();
}
