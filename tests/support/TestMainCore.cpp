// The main of the test executables of rules code: a QCoreApplication, so
// timers, sockets and the event loop work, and no window can be made.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/Harness.h"

int main(int argc, char** argv) {
  testing_support::TestApplication<QCoreApplication> app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
